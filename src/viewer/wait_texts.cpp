/*
 * Turns the waits that wait_chain.h derives into words: keys for causes and kinds, the task
 * table's waited-for columns, a tooltip line per task, summary rows and lever lines. Objects are
 * named through item_label and amounts go through format_grouped.
 */
#include "viewer/wait_texts.h"

#include <algorithm>

#include "common/labels.h"
#include "viewer/chart_axis.h"

namespace vema {

namespace {

std::string machine_label(int m) { return item_label("Mach_", m); }

// The setup after a predecessor: all of it, or what the task could do ahead.
std::string setup_note(const TASK& task, const TaskWait& wait) {
  const int64_t set_t = task.SetT;
  if (set_t <= 0) return "";
  const std::string total = "setup " + std::to_string(set_t);
  // Only a route predecessor splits the setup; other causes show its total.
  if (wait.cause != WaitCause::kRoutePredecessor) return " (" + total + ")";
  // wait.setup is the part of the setup not done ahead. With SetT 14 and wait.setup 6 the note is
  // (setup 14, 8 of it done ahead), and wait.setup 0 gives (setup 14 done ahead).
  const int64_t ahead = std::clamp<int64_t>(set_t - wait.setup, 0, set_t);
  if (ahead == set_t) return " (" + total + " done ahead)";
  if (ahead == 0) return " (" + total + ")";
  return " (" + total + ", " + std::to_string(ahead) + " of it done ahead)";
}

}  // namespace

const char* wait_cause_key(WaitCause cause) {
  switch (cause) {
    case WaitCause::kNone:
      return "none";
    case WaitCause::kRelease:
      return "release";
    case WaitCause::kRoutePredecessor:
      return "route_predecessor";
    case WaitCause::kMachinePredecessor:
      return "machine_predecessor";
    case WaitCause::kMachineReady:
      return "machine_ready";
    case WaitCause::kFreezeTime:
      return "freeze_time";
    case WaitCause::kFrozen:
      return "frozen";
    case WaitCause::kCalendar:
      return "calendar";
  }
  return "none";
}

const char* wait_kind_key(WaitKind kind) {
  switch (kind) {
    case WaitKind::kOtherJobs:
      return "other_jobs";
    case WaitKind::kCalendar:
      return "calendar";
    case WaitKind::kRelease:
      return "release";
    case WaitKind::kMachineReady:
      return "machine_ready";
    case WaitKind::kFreezeTime:
      break;
  }
  // kFreezeTime shares this return with any value outside the enumerators.
  return "freeze_time";
}

WaitedFor waited_for(const TASK& task, const TaskWait& wait) {
  // A task whose times the rules did not rederive gets no job or machine.
  if (!wait.rederived) return {"unexplained", 0, 0};
  const WaitCause cause = wait.start_fixed_by();
  WaitedFor out{wait_cause_key(cause), 0, 0};
  // The calendar and the ready time belong to the task's own machine, so only the machine column
  // is set. Other causes name the predecessor task when there is one.
  if (cause == WaitCause::kCalendar || cause == WaitCause::kMachineReady) {
    out.machine = task.machine;
  } else if (wait.waited_for != nullptr) {
    out.job = wait.waited_for->job;
    out.machine = wait.waited_for->machine;
  }
  return out;
}

std::string wait_line(const TASK& task, const TaskWait& wait, const std::vector<JOB>& jobs,
                      bool with_lost) {
  // The lost time is shown only with with_lost and only when positive, so a zero wait reads the
  // same as without with_lost.
  const auto waited = [with_lost](int64_t lost) {
    return with_lost && lost > 0 ? "Waited " + format_grouped(lost) + " for " : "Waited for ";
  };
  const std::string calendar = "the calendar of " + machine_label(task.machine);
  std::string line;
  switch (wait.cause) {
    case WaitCause::kRoutePredecessor:
    case WaitCause::kMachinePredecessor:
      // Both predecessor causes read waited_for without a null check, so a wait with these causes
      // must carry its predecessor task.
      line = waited(wait.lost) + item_label("Job_", wait.waited_for->job) + " on " +
             machine_label(wait.waited_for->machine) + setup_note(task, wait);
      break;
    case WaitCause::kRelease: {
      const int order = static_cast<size_t>(task.job) < jobs.size()
                            ? jobs[static_cast<size_t>(task.job)].O_ID
                            : 0;
      line = waited(wait.lost) + "the earliest start of " + item_label("Order_", order) + " (CST " +
             std::to_string(wait.bound) + ")";
      break;
    }
    case WaitCause::kMachineReady:
      line = waited(wait.lost) + machine_label(task.machine) + " to be ready (engaged up to " +
             std::to_string(wait.bound) + ")";
      break;
    case WaitCause::kFreezeTime:
      line = waited(wait.lost) + "the freeze time " + std::to_string(wait.bound);
      break;
    case WaitCause::kFrozen:
      // A frozen task returns here, so it never gets a calendar tail.
      return "Frozen, kept as released";
    case WaitCause::kNone:
    case WaitCause::kCalendar:
      // Here the calendar is the only wait, so it makes the whole line and never gets the ", then"
      // tail: with with_lost and a calendar wait of 18 the line reads Waited 18 for the calendar
      // of Mach_5.
      if (wait.calendar <= 0) return "Waited for nothing";
      return waited(wait.calendar) + calendar;
  }
  // Any other cause that a calendar delay followed gains that delay as a second wait.
  if (wait.calendar > 0) {
    line += with_lost ? ", then " + format_grouped(wait.calendar) + " for " + calendar
                      : ", then for " + calendar;
  }
  return line;
}

std::vector<SummaryRow> summary_rows(const ChainSummary& summary) {
  std::vector<SummaryRow> rows;
  // Processing and total are always present; setups, frozen and unexplained appear only when
  // non-zero.
  rows.push_back({"processing", summary.processing, {}});
  if (summary.setups != 0) rows.push_back({"setups", summary.setups, {}});
  // Each wait of the summary becomes one row, in the summary's order. Only waits behind other jobs
  // carry the jobs that held the machine.
  for (const ChainWait& w : summary.waits) {
    switch (w.kind) {
      case WaitKind::kOtherJobs:
        rows.push_back({"waiting for other jobs on " + machine_label(w.object), w.time, w.jobs});
        break;
      case WaitKind::kCalendar:
        rows.push_back({"waiting for the calendar of " + machine_label(w.object), w.time, {}});
        break;
      case WaitKind::kRelease:
        rows.push_back(
            {"waiting for the earliest start of " + item_label("Order_", w.object), w.time, {}});
        break;
      case WaitKind::kMachineReady:
        rows.push_back({"waiting for " + machine_label(w.object) + " to be ready", w.time, {}});
        break;
      case WaitKind::kFreezeTime:
        rows.push_back({"waiting for the freeze time", w.time, {}});
        break;
    }
  }
  if (summary.frozen != 0) rows.push_back({"frozen, kept as released", summary.frozen, {}});
  if (summary.unexplained != 0) {
    rows.push_back({"not explained by the rules", summary.unexplained, {}});
  }
  rows.push_back({"total", summary.total(), {}});
  return rows;
}

std::string lever_line(const ScheduleLever& lever) {
  const std::string who = std::to_string(lever.late_jobs) +
                          (lever.late_jobs == 1 ? " late job waited " : " late jobs waited ") +
                          format_grouped(lever.time) + " time units ";
  switch (lever.kind) {
    case WaitKind::kOtherJobs:
      return machine_label(lever.object) + ": " + who + "behind other jobs";
    case WaitKind::kCalendar:
      return machine_label(lever.object) + ": " + who + "for its calendar";
    case WaitKind::kRelease:
      return item_label("Order_", lever.object) + ": " + who + "for its earliest start";
    case WaitKind::kMachineReady:
      return machine_label(lever.object) + ": " + who + "for it to be ready";
    case WaitKind::kFreezeTime:
      break;
  }
  return "Freeze time: " + who + "for it";
}

}  // namespace vema
