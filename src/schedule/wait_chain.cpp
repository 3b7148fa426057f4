#include "schedule/wait_chain.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "problem/route_tables.h"
#include "schedule/timing.h"
#include "schedule/timing_rules.h"

namespace vema {

namespace {

TimingRecord record_of(const TASK& t) {
  return {t.Setup, t.StartT, t.SetT, t.ProcT, t.EndT, t.M_Calendar_OK};
}

bool same_times(const TASK& t, const TimingRecord& r) {
  return t.Setup == r.Setup && t.StartT == r.StartT && t.SetT == r.SetT && t.ProcT == r.ProcT &&
         t.EndT == r.EndT && t.M_Calendar_OK == r.M_Calendar_OK;
}

// One constraint the start rule weighs: the earliest setup start it allows,
// and when its cause lets the task go (a route predecessor allows the setup
// to start before its end).
struct Candidate {
  WaitCause cause;
  int64_t start;
  int64_t bound;
  const TASK* task;
};

bool before(const ChainWait& a, const ChainWait& b) {
  return std::tuple(-a.time, a.kind, a.object) < std::tuple(-b.time, b.kind, b.object);
}

}  // namespace

int64_t ChainSummary::total() const {
  int64_t sum = processing + setups + frozen + unexplained;
  for (const ChainWait& w : waits) sum += w.time;
  return sum;
}

int64_t ChainSummary::waited(WaitKind kind) const {
  int64_t sum = 0;
  for (const ChainWait& w : waits) {
    if (w.kind == kind) sum += w.time;
  }
  return sum;
}

int64_t JobChain::tardiness() const { return std::max<int64_t>(0, summary.completion - due); }

std::vector<const TASK*> JobChain::tasks() const {
  std::vector<const TASK*> out;
  out.reserve(links.size());
  for (const ChainLink& l : links) out.push_back(l.task);
  return out;
}

ScheduleWaits::ScheduleWaits(const SCH& schedule, const std::vector<ORDER>& orders,
                             const std::vector<JOB>& jobs, const std::vector<MACHINE>& machines,
                             std::optional<int> freeze_time)
    : schedule_(schedule), orders_(orders), jobs_(jobs), machines_(machines) {
  if (!schedule.has_arrays()) return;
  waits_.resize((static_cast<size_t>(schedule.n_jobs) + 1) * kMaxRouteLen);
  for (int m = 1; m <= schedule.n_machines && static_cast<size_t>(m) < machines.size(); ++m) {
    explain_machine(m, freeze_time);
  }
}

size_t ScheduleWaits::index(const TASK& t) {
  return static_cast<size_t>(t.job) * kMaxRouteLen + static_cast<size_t>(t.step - 1);
}

const TaskWait& ScheduleWaits::of(const TASK& task) const {
  if (task.step < 1 || task.step > kMaxRouteLen || index(task) >= waits_.size()) {
    throw std::logic_error("ScheduleWaits: a task of another schedule");
  }
  return waits_[index(task)];
}

// Walks the machine's sequence as the timing does, applies the rules to
// every task again and keeps which of the constraints the rules weigh gave
// its start. The pieces come from the times the schedule holds, so that
// they add up to them exactly.
void ScheduleWaits::explain_machine(int m, std::optional<int> freeze_time) {
  const MACHINE& machine = machines_[static_cast<size_t>(m)];
  const MachineView view(machine);
  const bool start_group = is_start_group(machine.group);
  const int frozen = freeze_time ? machine.frozen_tasks : 0;
  const auto order_of = [this](const TASK& t) -> const ORDER& {
    return orders_[static_cast<size_t>(jobs_[static_cast<size_t>(t.job)].O_ID)];
  };
  CalendarCursor cursor;
  TimingRecord prev;
  int k = 0;
  for (const TASK* t = schedule_.machine_first[static_cast<size_t>(m)]; t != nullptr;
       t = t->next_on_machine) {
    ++k;
    TaskWait& w = waits_.at(index(*t));
    w = TaskWait{};
    int64_t released;  // the start the rules allow before the calendar
    if (k <= frozen) {
      w.cause = WaitCause::kFrozen;
      w.bound = released = t->StartT;
    } else {
      TaskContext c = task_context(schedule_, order_of(*t), *t, m, start_group);
      c.prev = k > 1 ? &prev : nullptr;
      c.prev_setup_type = k > 1 ? order_of(*t->prev_on_machine).SetupType : 0;
      c.freeze = freeze_time.has_value();
      c.freeze_time = freeze_time.value_or(0);
      c.cursor = &cursor;
      TimingRecord again;
      time_task(view, c, again);
      w.rederived = same_times(*t, again);

      const int64_t set_t = again.SetT;
      const int64_t planned = rule_start(view, c, set_t);
      Candidate candidates[4];
      int n = 0;
      if (!c.first_task && t->prev_in_job != nullptr) {
        candidates[n++] = {WaitCause::kRoutePredecessor, c.route_pred_end - set_t, c.route_pred_end,
                           t->prev_in_job};
      }
      if (c.prev != nullptr) {
        candidates[n++] = {WaitCause::kMachinePredecessor, c.prev->EndT, c.prev->EndT,
                           t->prev_on_machine};
      }
      candidates[n++] = {WaitCause::kRelease, c.cst, c.cst, nullptr};
      if (c.prev == nullptr) {
        candidates[n++] = {WaitCause::kMachineReady, view.ready_time, view.ready_time, nullptr};
      }
      // The first candidate the rules' start equals (ties go to the job's own
      // previous step, then to the machine); how far it is ahead of the rest
      // is the time it cost.
      const Candidate* binding = nullptr;
      int64_t runner_up = c.freeze ? c.freeze_time : INT64_MIN;
      for (int i = 0; i < n; ++i) {
        if (binding == nullptr && candidates[i].start == planned) {
          binding = &candidates[i];
        } else {
          runner_up = std::max(runner_up, candidates[i].start);
        }
      }
      if (binding != nullptr) {
        w.cause = binding->cause;
        w.bound = binding->bound;
        w.waited_for = binding->task;
        w.lost = std::max<int64_t>(0, planned - runner_up);
      } else {
        w.bound = planned;  // no constraint explains it: kept as unexplained
        w.rederived = false;
      }
      released = freeze_raised(c, planned);
      if (released > planned) {
        w.cause = WaitCause::kFreezeTime;
        w.bound = released;
        w.waited_for = nullptr;
        w.lost = released - planned;
      }
      const bool waits_for_a_time = w.cause == WaitCause::kRelease ||
                                    w.cause == WaitCause::kMachineReady ||
                                    w.cause == WaitCause::kFreezeTime;
      if (waits_for_a_time && w.bound == 0) {
        w.cause = WaitCause::kNone;
        w.lost = 0;
      }
    }
    w.calendar = t->StartT - released;
    w.setup = released + t->SetT - w.bound;
    w.processing = static_cast<int64_t>(t->EndT) - t->StartT - t->SetT;
    if (!w.rederived) all_rederived_ = false;
    prev = record_of(*t);
  }
}

JobChain ScheduleWaits::chain(int job) const {
  JobChain out;
  out.job = job;
  if (!schedule_.has_arrays() || job < 1 || job > schedule_.n_jobs) return out;
  if (static_cast<size_t>(job) < jobs_.size()) out.order = jobs_[static_cast<size_t>(job)].O_ID;
  if (out.order >= 1 && static_cast<size_t>(out.order) < orders_.size()) {
    out.due = orders_[static_cast<size_t>(out.order)].CET;
  }
  const TASK* t = schedule_.job_last[static_cast<size_t>(job)];
  if (t == nullptr) return out;
  ChainSummary& s = out.summary;
  s.completion = t->EndT;
  // The wait of the kind and object, made when new. Chains pass a few
  // machines and orders only, so a scan finds it soon.
  const auto wait = [&s](WaitKind kind, int object) -> ChainWait& {
    for (ChainWait& w : s.waits) {
      if (w.kind == kind && w.object == object) return w;
    }
    return s.waits.emplace_back(ChainWait{kind, object, 0, {}});
  };
  // The job could not have started before its order's earliest start,
  // whatever the others did: the part of the waits before it counts as
  // waiting for it. (The job's own tasks lie after it anyway.)
  const int64_t own_start =
      std::max<int64_t>(0, out.order >= 1 && static_cast<size_t>(out.order) < orders_.size()
                               ? orders_[static_cast<size_t>(out.order)].CST
                               : 0);
  // Adds [from, from + length) to the wait; returns it.
  const auto add = [&](WaitKind kind, int object, int64_t from, int64_t length) -> ChainWait& {
    const int64_t before = std::clamp<int64_t>(own_start - from, 0, std::max<int64_t>(0, length));
    if (before != 0) wait(WaitKind::kRelease, out.order).time += before;
    ChainWait& w = wait(kind, object);
    w.time += length - before;
    return w;
  };
  // Every link goes to a task timed earlier, so a chain never visits a task
  // twice; the bound only guards against a schedule that breaks that.
  for (size_t left = waits_.size(); t != nullptr && left > 0; --left) {
    const TaskWait& w = of(*t);
    const int m = t->machine;
    out.links.push_back({t, &w});
    if (w.calendar != 0) add(WaitKind::kCalendar, m, w.bound, w.calendar);
    if (t->job == job) {
      s.processing += w.processing;
      s.setups += w.setup;
    } else {
      // A job has one task on a machine at most: each job is named once.
      add(WaitKind::kOtherJobs, m, w.bound + w.calendar, w.setup + w.processing)
          .jobs.push_back(t->job);
    }
    if (w.waited_for == nullptr) {
      // Where the chain begins: [0, bound].
      switch (w.cause) {
        case WaitCause::kRelease:
          if (t->job == job) {
            add(WaitKind::kRelease, out.order, 0, w.bound);
          } else {
            add(WaitKind::kOtherJobs, m, 0, w.bound);
          }
          break;
        case WaitCause::kMachineReady:
          add(WaitKind::kMachineReady, m, 0, w.bound);
          break;
        case WaitCause::kFreezeTime:
          add(WaitKind::kFreezeTime, 0, 0, w.bound);
          break;
        case WaitCause::kFrozen:
          s.frozen += w.bound;  // the past, not a wait
          break;
        default:
          s.unexplained += w.bound;
      }
    }
    t = w.waited_for;
  }
  std::erase_if(s.waits, [](const ChainWait& w) { return w.time == 0; });
  std::sort(s.waits.begin(), s.waits.end(), before);
  return out;
}

std::vector<int> late_jobs_worst_first(const SCH& schedule, const std::vector<ORDER>& orders,
                                       const std::vector<JOB>& jobs) {
  std::vector<std::pair<int64_t, int>> late;  // (-tardiness, job)
  if (!schedule.has_arrays()) return {};
  for (int j = 1; j <= schedule.n_jobs && static_cast<size_t>(j) < jobs.size(); ++j) {
    const TASK* last = schedule.job_last[static_cast<size_t>(j)];
    const int o = jobs[static_cast<size_t>(j)].O_ID;
    if (last == nullptr || o < 1 || static_cast<size_t>(o) >= orders.size()) continue;
    const int64_t tardiness =
        std::max<int64_t>(0, static_cast<int64_t>(last->EndT) - orders[static_cast<size_t>(o)].CET);
    if (tardiness > 0 || last->EndT == -1) late.emplace_back(-tardiness, j);
  }
  std::sort(late.begin(), late.end());
  std::vector<int> out;
  out.reserve(late.size());
  for (const auto& [minus_tardiness, j] : late) out.push_back(j);
  return out;
}

std::vector<ScheduleLever> top_levers(const std::vector<JobChain>& chains, size_t count) {
  std::vector<ScheduleLever> levers;
  for (const JobChain& chain : chains) {
    const ChainWait* lever = chain.summary.lever();
    if (lever == nullptr) continue;
    auto it = std::find_if(levers.begin(), levers.end(), [lever](const ScheduleLever& l) {
      return l.kind == lever->kind && l.object == lever->object;
    });
    if (it == levers.end()) it = levers.insert(levers.end(), {lever->kind, lever->object, 0, 0});
    ++it->late_jobs;
    it->time += lever->time;
  }
  std::sort(levers.begin(), levers.end(), [](const ScheduleLever& a, const ScheduleLever& b) {
    return std::tuple(-a.time, -a.late_jobs, a.kind, a.object) <
           std::tuple(-b.time, -b.late_jobs, b.kind, b.object);
  });
  if (levers.size() > count) levers.resize(count);
  return levers;
}

}  // namespace vema
