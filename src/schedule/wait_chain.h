// Why a timed schedule's tasks start when they do. For every task: which
// constraint fixed its start (its order's earliest start, its job's previous
// step, the task before it on its machine, its machine's calendar, ...), the
// task it waited for and the time each cause cost. From a job's last task
// these links lead back to the start of time: the job's chain of waits,
// whose pieces add up exactly to the job's completion.
//
// The causes are found after the timing, with the timing's own rules
// (timing_rules.h): the timing itself records nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "problem/problem.h"
#include "problem/records.h"
#include "schedule/sch.h"

namespace vema {

// What held a task back.
enum class WaitCause : uint8_t {
  kNone,                // nothing: it could start at time 0
  kRelease,             // its order's earliest start (CST)
  kRoutePredecessor,    // its job's previous step; the setup is done ahead where it can be
  kMachinePredecessor,  // the task before it on its machine; then its setup
  kMachineReady,        // its machine's ready time
  kFreezeTime,          // a rescheduled plan: no unfrozen task starts before the freeze time
  kFrozen,              // a rescheduled plan: started by the freeze time, kept as released
  kCalendar,  // its start was pushed to a later availability interval (start_fixed_by only)
};

// The wait of one task. Its pieces cover [bound, EndT] exactly:
// bound + calendar + setup + processing = EndT.
struct TaskWait {
  // What held the task back before the calendar was consulted (never
  // kCalendar).
  WaitCause cause = WaitCause::kNone;
  // The predecessor waited for (the two predecessor causes), else null.
  const TASK* waited_for = nullptr;
  // When the cause let the task go: the predecessor's EndT, the CST, the
  // ready time or the freeze time; the kept StartT of a frozen task; 0 for
  // kNone.
  int64_t bound = 0;
  // How much later the cause made the start than the next constraint of the
  // rules would have (0 when another one held it as long).
  int64_t lost = 0;
  // How far the calendar pushed the start (0 when it did not).
  int64_t calendar = 0;
  // Setup time after `bound`: the task's SetT less what was done ahead,
  // while its job was still at its previous step.
  int64_t setup = 0;
  // EndT - StartT - SetT.
  int64_t processing = 0;
  // False when the rules, applied to these records, time the task otherwise
  // than the schedule holds (a schedule timed with other data, or a frozen
  // plan explained without its freeze time). The pieces still add up.
  bool rederived = true;

  // What fixed the start: the calendar when it pushed the task, else cause.
  WaitCause start_fixed_by() const { return calendar > 0 ? WaitCause::kCalendar : cause; }
};

// What a job's chain waited for, summed per kind and object.
enum class WaitKind : uint8_t {
  kOtherJobs,     // other jobs' setups and processing on a machine: object is the machine
  kCalendar,      // gaps in a machine's calendar: object is the machine
  kRelease,       // an order's earliest start: object is the order
  kMachineReady,  // a machine's ready time: object is the machine
  kFreezeTime,    // the freeze time: object 0
};

struct ChainWait {
  WaitKind kind = WaitKind::kOtherJobs;
  int object = 0;
  int64_t time = 0;
  // kOtherJobs: the jobs that held the machine, latest first.
  std::vector<int> jobs;
};

// A chain's time split by what it was spent on: processing + setups +
// frozen + unexplained + the times of all waits = completion. The job's own
// setups and processing count as such. Other jobs' setups and processing
// count as waiting for other jobs on their machine, and so does another
// job's earliest start where the chain begins; calendar gaps, ready times
// and the freeze time as waiting for them, whichever job's task they held.
// Time before the job's own earliest start counts as waiting for it: the
// job could not have started earlier whatever the others did.
struct ChainSummary {
  int64_t completion = 0;  // EndT of the job's last task
  int64_t processing = 0;  // the job's own processing on the chain
  int64_t setups = 0;      // the job's own setups on the chain, less what was done ahead
  // Non-zero waits, largest first (ties: kind, then object).
  std::vector<ChainWait> waits;
  int64_t frozen = 0;       // before the start of a frozen task kept as released
  int64_t unexplained = 0;  // a start the rules do not explain (see TaskWait::rederived)

  int64_t total() const;
  // The sum of the waits of a kind.
  int64_t waited(WaitKind kind) const;
  // The largest wait, the lever: the place to look first. Null when the
  // job waited for nothing.
  const ChainWait* lever() const {
    return waits.empty() || waits[0].time <= 0 ? nullptr : &waits[0];
  }
};

struct ChainLink {
  const TASK* task = nullptr;
  const TaskWait* wait = nullptr;  // owned by the ScheduleWaits the chain came from
};

struct JobChain {
  int job = 0;
  int order = 0;
  int due = 0;  // the order's CET
  // From the job's last task back to where the chain begins; empty for a
  // job without tasks.
  std::vector<ChainLink> links;
  ChainSummary summary;

  int64_t tardiness() const;
  // The tasks of the chain (bars to highlight), latest first.
  std::vector<const TASK*> tasks() const;
};

// The waits of every task of one timed schedule. The schedule and the
// records must outlive it and stay unchanged; a changed schedule needs a new
// ScheduleWaits.
class ScheduleWaits {
 public:
  // The schedule was timed with these records: by evaluate when freeze_time
  // is empty; by evaluate_with_freeze (the machines' frozen_tasks and that
  // freeze time) otherwise.
  ScheduleWaits(const SCH& schedule, const std::vector<ORDER>& orders, const std::vector<JOB>& jobs,
                const std::vector<MACHINE>& machines,
                std::optional<int> freeze_time = std::nullopt);
  ScheduleWaits(const SCH& schedule, const Problem& problem,
                std::optional<int> freeze_time = std::nullopt)
      : ScheduleWaits(schedule, problem.Orders, problem.Jobs, problem.Machines, freeze_time) {}

  // The wait of a task of the schedule.
  const TaskWait& of(const TASK& task) const;
  // True when the rules reproduce every task's times.
  bool all_rederived() const { return all_rederived_; }

  // The job's chain of waits and its summary.
  JobChain chain(int job) const;

  const SCH& schedule() const { return schedule_; }

 private:
  void explain_machine(int m, std::optional<int> freeze_time);
  static size_t index(const TASK& t);

  const SCH& schedule_;
  const std::vector<ORDER>& orders_;
  const std::vector<JOB>& jobs_;
  const std::vector<MACHINE>& machines_;
  std::vector<TaskWait> waits_;  // kMaxRouteLen per job, by route step
  bool all_rederived_ = true;
};

// The late jobs of a timed schedule, worst first: by tardiness (EndT of the
// last task after the order's CET, or an untimed last task), then by number.
std::vector<int> late_jobs_worst_first(const SCH& schedule, const std::vector<ORDER>& orders,
                                       const std::vector<JOB>& jobs);

// Where the late jobs waited most: their levers summed per kind and object.
struct ScheduleLever {
  WaitKind kind = WaitKind::kOtherJobs;
  int object = 0;
  int late_jobs = 0;  // late jobs whose lever this is
  int64_t time = 0;   // the sum of their lever waits
};

// The `count` largest levers of the chains (by time, then late jobs, kind
// and object). Chains without a lever count nowhere.
std::vector<ScheduleLever> top_levers(const std::vector<JobChain>& chains, size_t count = 3);

}  // namespace vema
