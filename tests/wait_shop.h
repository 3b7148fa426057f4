// A small timed shop where each cause of a wait appears once (see
// wait_chain.h), for the wait and task table tests.
#pragma once

#include <vector>

#include "problem/problem.h"
#include "schedule/sch.h"
#include "schedule/timing.h"
#include "test_problems.h"

namespace vema::testing {

// Two jobs on two steps, one cause of each kind:
//   Job_1 (Order_1, CST 10): step 1 on Mach_1 waits for its order's
//     earliest start; step 2 on Mach_2 waits for step 1 with its setup of 5
//     done ahead.
//   Job_2 (Order_2, CST 0, due 30): step 1 on Mach_3 waits for nothing;
//     step 2 on Mach_2 waits for Job_1 there, then its setup of 4 and its
//     processing of 6 overrun Mach_2's first interval [0, 40], so the
//     calendar moves it to 50.
inline constexpr const char* kShop =
    "001|3|2|2\n"
    "100|0|1|0|0\n110|0|1\n120|0|0|1000\n130|0|1\n140|0|0|1|2\n"
    "100|1|1|1|1\n110|1|2\n120|1|0|40\n120|1|50|1000\n130|1|2\n140|1|0|1|5\n140|1|1|0|4\n"
    "100|2|1|0|0\n110|2|1\n120|2|0|1000\n130|2|1\n140|2|0|0|0\n"
    "200|0|100|10|1|10|0|1|1\n210|0|2\n220|0|0|0|0\n220|0|1|1|1\n"
    "200|1|30|0|1|6|0|1|0\n210|1|2\n220|1|0|0|2\n220|1|1|1|1\n";

struct Shop {
  Problem problem;
  SCH schedule;
};

inline void build_shop(Shop& s) {
  s.problem = testing::problem_from_text(kShop);
  std::vector<JobAssignment> J_A(3, JobAssignment{});
  J_A[1] = {17, 1, 2, 0, 0};
  J_A[2] = {17, 3, 2, 0, 0};
  std::vector<CountedList> M_wload(4, CountedList(3, 0));
  M_wload[1] = {1, 1, 0};
  M_wload[2] = {2, 1, 2};
  M_wload[3] = {1, 2, 0};
  s.schedule.build_from_assignment(2, 2, 3, J_A, M_wload);
  evaluate(s.schedule, s.problem);
}

inline const TASK& task(const SCH& schedule, int job, int step) {
  const TASK* t = schedule.job_first[job];
  while (t->step != step) t = t->next_in_job;
  return *t;
}

}  // namespace vema::testing
