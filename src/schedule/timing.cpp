/*
 * Recomputes the timing fields of every task by walking each machine's linked sequence, taking
 * machines group by group in group_order, then derives the objectives from the timed tasks. Each
 * machine carries its predecessor's record, setup type and calendar cursor from task to task.
 * compute_objectives reads StartT, EndT and Setup, so it is meaningful only after evaluate or
 * evaluate_with_freeze.
 */
#include "schedule/timing.h"

#include <algorithm>

namespace vema {

namespace {

void store(TASK& t, const TimingRecord& r) {
  t.Setup = r.Setup;
  t.StartT = r.StartT;
  t.SetT = r.SetT;
  t.ProcT = r.ProcT;
  t.EndT = r.EndT;
  t.M_Calendar_OK = r.M_Calendar_OK;
}

void reset(TASK& t) { t.Setup = t.StartT = t.SetT = t.ProcT = t.EndT = t.M_Calendar_OK = -1; }

// Times machine m's sequence in order. With a reference, the first
// frozen_tasks positions copy it and every other start is raised to
// freeze_time.
void time_machine(SCH& schedule, const Problem& problem, int m, bool start_group,
                  const TimingView* reference, int freeze_time) {
  const MachineView machine(problem.Machines[m]);
  // Without a reference nothing is frozen, so reference is never dereferenced.
  const int frozen = reference != nullptr ? problem.Machines[m].frozen_tasks : 0;
  TimingRecord prev;
  // Unused at position 1: task_durations then charges setup from state 1.
  int prev_setup_type = 0;
  // One cursor per machine, since its tasks start in sequence order.
  CalendarCursor cursor;
  int k = 0;
  for (TASK* t = schedule.machine_first[m]; t != nullptr; t = t->next_on_machine) {
    ++k;
    const ORDER& order = problem.Orders[problem.Jobs[t->job].O_ID];
    TimingRecord rec;
    if (k <= frozen) {
      // A frozen record is stored and becomes prev like a computed one, so the first unfrozen task
      // follows its end.
      rec = reference->at(m, k);
    } else {
      reset(*t);
      TaskContext c = task_context(schedule, order, *t, m, start_group);
      c.prev = k > 1 ? &prev : nullptr;
      c.prev_setup_type = prev_setup_type;
      c.freeze = reference != nullptr;
      c.freeze_time = freeze_time;
      c.cursor = &cursor;
      time_task(machine, c, rec);
    }
    store(*t, rec);
    prev = rec;
    prev_setup_type = order.SetupType;
  }
}

void time_schedule(SCH& schedule, const Problem& problem, const TimingView* reference,
                   int freeze_time) {
  if (!schedule.has_arrays()) return;
  for (int gi = 1; gi <= kGroups; ++gi) {
    const int g = group_order[gi];
    // Groups without an MG_M entry, empty lists and machine numbers outside the schedule are
    // skipped.
    if (static_cast<size_t>(g) >= problem.MG_M.size()) continue;
    const CountedList& machines = problem.MG_M[g];
    if (machines.empty()) continue;
    // machines[0] holds the count; members are at 1..count.
    for (int i = 1; i <= machines[0]; ++i) {
      const int m = machines[i];
      if (m < 1 || m > schedule.n_machines) continue;
      time_machine(schedule, problem, m, is_start_group(g), reference, freeze_time);
    }
  }
}

}  // namespace

void evaluate(SCH& schedule, const Problem& problem) {
  time_schedule(schedule, problem, nullptr, 0);
}

void evaluate_with_freeze(SCH& schedule, const Problem& problem, const TimingView& reference,
                          int freeze_time) {
  time_schedule(schedule, problem, &reference, freeze_time);
}

void compute_objectives(const SCH& schedule, OBJ_VALUE& values, Problem& problem) {
  ObjectiveTally tally;
  if (!schedule.job_first.empty() && !schedule.job_route.empty()) {
    for (int j = 1; j <= schedule.n_jobs; ++j) {
      const TASK* first = schedule.job_first[j];
      if (first == nullptr) continue;
      JOB& job = problem.Jobs[j];
      // Job start is the smallest StartT over its tasks: starts 40, 25, 60 give 25.
      int s = first->StartT;
      for (const TASK* t = first->next_in_job; t != nullptr; t = t->next_in_job) {
        s = std::min(s, t->StartT);
      }
      // Completion is the EndT of job_last, not the maximum over the job's tasks.
      tally.add_job(j, job, problem.Orders[job.O_ID], schedule.job_last[j]->EndT, s);
    }
  }
  if (!schedule.machine_first.empty()) {
    int64_t setups = 0;
    for (int m = 1; m <= schedule.n_machines; ++m) {
      if (schedule.machine_first[m] == nullptr || schedule.machine_count[m] == 0) continue;
      for (const TASK* t = schedule.machine_first[m]; t != nullptr; t = t->next_on_machine) {
        // The first task of a machine with nonzero speed always has Setup 1, so it always counts.
        if (t->Setup == 1) ++setups;
      }
    }
    tally.add_setups(setups);
  }
  tally.store(values);
}

}  // namespace vema
