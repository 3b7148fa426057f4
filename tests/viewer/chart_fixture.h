// A small timed shop for the chart tests, built in code with every timing
// field set by hand:
//   machine 1 (calendar [0, 20]):        job 1 step 1 (setup 0-5, 5-15), job 2 (15-30)
//   machine 2 (calendar [0, 50] [60, 200]): job 1 step 2 (setup 15-18, 18-38)
//   machine 3 (no calendar):             job 4 (zero setup at 5, 5-15)
//   order 1 (CST 0, CET 30): jobs 1 and 2; order 2 (CST 5, CET 100): jobs 3
//   and 4; job 3 has no tasks. Job 1 ends late (38 > 30), job 2 exactly at
//   its due time.
#pragma once

#include <vector>

#include "problem/problem.h"
#include "schedule/sch.h"

namespace vema::testing {

struct ChartShop {
  std::vector<ORDER> orders;
  std::vector<JOB> jobs;
  std::vector<MACHINE> machines;
  SCH schedule;

  ChartShop() {
    orders.resize(3);
    orders[1].ID = 1;
    orders[1].CST = 0;
    orders[1].CET = 30;
    orders[1].FirstJob = 1;
    orders[1].NJob = 2;
    orders[1].order_start = 0;
    orders[1].order_end = 38;
    orders[2].ID = 2;
    orders[2].CST = 5;
    orders[2].CET = 100;
    orders[2].FirstJob = 3;
    orders[2].NJob = 2;
    orders[2].order_start = 0;
    orders[2].order_end = 15;

    jobs.resize(5);
    const int order_of[] = {0, 1, 1, 2, 2};
    const int start[] = {0, 0, 15, 0, 5};
    const int completion[] = {0, 38, 30, 0, 15};
    for (int j = 1; j <= 4; ++j) {
      jobs[j].Job_ID = j;
      jobs[j].O_ID = order_of[j];
      jobs[j].start = start[j];
      jobs[j].completion = completion[j];
    }

    machines.resize(4);
    for (int m = 1; m <= 3; ++m) machines[m].ID = m;
    set_calendar(machines[1], {{0, 20}});
    set_calendar(machines[2], {{0, 50}, {60, 200}});
    set_calendar(machines[3], {});

    // Routes: 17 (groups 1, 2) for job 1, 23 (group 1) for jobs 2 and 4.
    std::vector<JobAssignment> J_A(5, JobAssignment{});
    J_A[1] = {17, 1, 2, 0, 0};
    J_A[2] = {23, 1, 0, 0, 0};
    J_A[4] = {23, 3, 0, 0, 0};
    std::vector<CountedList> M_wload(4, CountedList(5, 0));
    M_wload[1] = {2, 1, 2, 0, 0};
    M_wload[2] = {1, 1, 0, 0, 0};
    M_wload[3] = {1, 4, 0, 0, 0};
    schedule.build_from_assignment(2, 4, 3, J_A, M_wload);

    TASK* j1 = schedule.job_first[1];
    time(*j1, 1, 0, 5, 10, 15);
    time(*j1->next_in_job, 1, 15, 3, 20, 38);
    time(*schedule.job_first[2], 0, 15, 0, 15, 30);
    time(*schedule.job_first[4], 1, 5, 0, 10, 15);
  }

  static void set_calendar(MACHINE& m, const std::vector<CAL_INTERVAL>& intervals) {
    m.N_Cal = static_cast<int>(intervals.size());
    m.calendar.assign(1, CAL_INTERVAL{});
    m.calendar.insert(m.calendar.end(), intervals.begin(), intervals.end());
  }

  static void time(TASK& t, int setup, int start, int set_t, int proc_t, int end) {
    t.Setup = setup;
    t.StartT = start;
    t.SetT = set_t;
    t.ProcT = proc_t;
    t.EndT = end;
    t.M_Calendar_OK = 1;
  }
};

}  // namespace vema::testing
