// Timing of a linked schedule and its objective values.
#pragma once

#include <cstddef>

#include "problem/problem.h"
#include "schedule/objectives.h"
#include "schedule/sch.h"
#include "schedule/timing_rules.h"

namespace vema {

// Per-machine, per-position timing of a search solution, used as the frozen
// reference by evaluate_with_freeze: record (m, k) for machine m, position k.
// Points into the solution's tables, which must outlive it.
struct TimingView {
  const TimingRecord* records = nullptr;
  const size_t* rows = nullptr;  // machine m's records start at rows[m]
  const TimingRecord& at(int machine, int position) const {
    return records[rows[machine] + static_cast<size_t>(position)];
  }
};

// What the rules know of task t on machine m (whose group is a start group
// or not) besides its machine predecessor, the freeze and the cursor: its
// order's data and its route predecessor's end.
inline TaskContext task_context(const SCH& schedule, const ORDER& order, const TASK& t, int m,
                                bool start_group) {
  TaskContext c;
  c.size = order.SJob;
  c.setup_type = order.SetupType;
  c.cst = order.CST;
  const TASK* first = schedule.job_first[static_cast<size_t>(t.job)];
  c.first_task = start_group || (first != nullptr && first->machine == m);
  if (!c.first_task) c.route_pred_end = t.prev_in_job != nullptr ? t.prev_in_job->EndT : -1;
  return c;
}

// Recomputes the six timing fields of every task.
void evaluate(SCH& schedule, const Problem& problem);
// The rescheduling variant: the first frozen_tasks positions of each machine
// copy the reference; every other start is raised to freeze_time.
void evaluate_with_freeze(SCH& schedule, const Problem& problem, const TimingView& reference,
                          int freeze_time);
// Fills objectives 1..9 of values from a timed schedule and writes the jobs'
// start and completion and the orders' order_start and order_end.
void compute_objectives(const SCH& schedule, OBJ_VALUE& values, Problem& problem);

}  // namespace vema
