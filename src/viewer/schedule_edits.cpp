/*
 * Supports editing a schedule from the viewer. It builds menu captions, checks and performs
 * copying one job's assignment to another job of the same order, and drops a task bar onto a
 * machine row. A drop runs in two phases. plan_bar_drop checks the target and computes the
 * insertion position and a marker time without changing anything. apply_bar_drop then rebuilds the
 * target machine's label sequence through labels_after_drop and passes it to the schedule.
 */
#include "viewer/schedule_edits.h"

#include <algorithm>

#include "common/labels.h"
#include "problem/route_tables.h"

namespace vema {

namespace {

// Converts a 1-based object number into a vector index.
constexpr size_t slot(int k) { return static_cast<size_t>(k); }

std::string job_label(int job) { return item_label("Job_", job); }
std::string machine_label(int machine) { return item_label("Mach_", machine); }

// The machines listed after "allows" in a refusal; a long list is cut.
std::string machine_list_text(const std::vector<int>& machines) {
  constexpr size_t kShown = 8;
  std::string text;
  // Lists at most 8 machines and then adds ", ..."; e.g. 10 allowed machines show the first 8.
  for (size_t k = 0; k < machines.size() && k < kShown; ++k) {
    if (k > 0) text += ", ";
    text += machine_label(machines[k]);
  }
  if (machines.size() > kShown) text += ", ...";
  return text;
}

}  // namespace

std::string step_row_caption(int step, int group) {
  // Only the step 1 caption keeps a space before "->".
  return " [TS" + std::to_string(first_group_step(group)) + "-TS" +
         std::to_string(last_group_step(group)) +
         (step == 1 ? "] -> Machine Group " : "]-> Machine Group ") + std::to_string(group);
}

int order_of_job(const std::vector<JOB>& jobs, int job) {
  // A job outside the records gives order 0, which the callers treat as no order.
  return job >= 1 && slot(job) < jobs.size() ? jobs[slot(job)].O_ID : 0;
}

int product_of_job(const std::vector<ORDER>& orders, const std::vector<JOB>& jobs, int job) {
  const int order = order_of_job(jobs, job);
  return order >= 1 && slot(order) < orders.size() ? orders[slot(order)].SetupType : 0;
}

std::vector<int> allowed_machines(const std::vector<ORDER>& orders, int order, int group) {
  if (order < 1 || slot(order) >= orders.size() || group < 1 || group > kGroups) return {};
  const CountedList& list = orders[slot(order)].allowed_machines[slot(group)];
  if (list.empty()) return {};
  // Slot 0 holds the count and the machines follow; the count is clamped to the entries present,
  // so {3, 4, 7} gives {4, 7} and a negative count gives nothing.
  const int count = std::min(list[0], static_cast<int>(list.size()) - 1);
  return std::vector<int>(list.begin() + 1, list.begin() + 1 + std::max(0, count));
}

std::string sequence_menu_caption(const std::string& line, int order) {
  if (line.empty()) return "No Jobs here!";
  return line + " <-> Order_" + std::to_string(order);
}

std::string set_focus_caption(GanttKind kind, int number) {
  switch (kind) {
    case GanttKind::kOrder:
      return number > 0 ? " Set focus on the Order_" + std::to_string(number) : "No Orders here!";
    case GanttKind::kMachine:
      return number > 0 ? " Set focus on the Mach_" + std::to_string(number) : "No Machines here!";
    case GanttKind::kJob:
      return number > 0 ? " Set focus on the Job_" + std::to_string(number) : "No Jobs here!";
  }
  return {};
}

bool copy_assignment_allowed(const std::vector<JOB>& jobs, int source, int target) {
  const int order = order_of_job(jobs, source);
  // Both jobs must belong to the same known order, and a job is never copied onto itself.
  return order > 0 && target != source && order_of_job(jobs, target) == order;
}

std::string copy_assignment_caption(const std::vector<JOB>& jobs, int source, int target) {
  if (target <= 0) return "No Jobs here!";
  if (!copy_assignment_allowed(jobs, source, target)) return "Invalid Job selection!";
  return "Copy assignements of Job_" + std::to_string(source) + " to Job_" + std::to_string(target);
}

bool copy_job_assignment(SCH& schedule, const std::vector<JOB>& jobs, int source, int target) {
  if (!copy_assignment_allowed(jobs, source, target)) return false;
  // The job numbers are also checked against the schedule, because the records may hold more jobs
  // than it does.
  if (source > schedule.n_jobs || target > schedule.n_jobs || !schedule.has_arrays()) return false;
  JobAssignment assignment{};
  const int steps = schedule.read_job_assignment(source, assignment);
  schedule.set_job_assignment(steps, assignment, target);
  schedule.follow_job(target, source);
  return true;
}

BarDrop plan_bar_drop(const SCH& schedule, const std::vector<ORDER>& orders,
                      const std::vector<JOB>& jobs, int job, int step, int to, double centre) {
  BarDrop drop;
  drop.job = job;
  drop.step = step;
  drop.to = to;
  if (!schedule.has_arrays() || job < 1 || job > schedule.n_jobs) {
    drop.reason = "There is no such task.";
    return drop;
  }
  const TASK* task = schedule.job_first[slot(job)];
  // Walks to the step-th task of the job's chain; a step past the end leaves task null.
  for (int s = 1; s < step && task != nullptr; ++s) task = task->next_in_job;
  if (step < 1 || task == nullptr) {
    drop.reason = "There is no such task.";
    return drop;
  }
  drop.from = task->machine;
  if (to < 1 || to > schedule.n_machines) {
    drop.reason = "There is no machine here.";
    return drop;
  }
  // Resequencing on the task's own machine needs no permission check.
  if (to != drop.from) {
    const int order = order_of_job(jobs, job);
    const int route = schedule.job_route[slot(job)];
    // A step beyond the route gives group 0, for which allowed_machines returns nothing, so the
    // drop is refused.
    const int group = step <= route_length(route) ? R_MG_ex[slot(route)][slot(step)] : 0;
    const std::vector<int> allowed = allowed_machines(orders, order, group);
    if (std::find(allowed.begin(), allowed.end(), to) == allowed.end()) {
      drop.reason = machine_label(to) + " is not allowed for step " + std::to_string(step) +
                    " of " + job_label(job) + ": Order_" + std::to_string(order) +
                    (allowed.empty() ? " allows no machine there."
                                     : " allows " + machine_list_text(allowed) + " there.");
      return drop;
    }
  }
  drop.allowed = true;
  // The place among the other tasks of the target: after every task whose
  // middle lies before the dropped bar's middle.
  int position = 0;
  int own_place = 0;
  const TASK* before = nullptr;
  const TASK* after = nullptr;
  int k = 0;
  for (const TASK* t = schedule.machine_first[slot(to)]; t != nullptr; t = t->next_on_machine) {
    // The dragged task is skipped, and own_place counts the other tasks before it, so dropping it
    // back in its own place counts as no change.
    if (t == task) {
      own_place = k;
      continue;
    }
    ++k;
    // Compares middles; e.g. tasks 0..10 and 20..30 with centre 18 give position 1, before the
    // first task and after the second.
    if ((t->StartT + t->EndT) / 2.0 < centre) {
      position = k;
      before = t;
    } else if (after == nullptr) {
      after = t;
    }
  }
  drop.position = position;
  drop.changes = to != drop.from || position != own_place;
  // The marker is the end of the last task before the drop, else the start of the first task after
  // it, else the drop centre itself.
  if (before != nullptr) {
    drop.marker = before->EndT;
  } else if (after != nullptr) {
    drop.marker = after->StartT;
  } else {
    drop.marker = centre;
  }
  return drop;
}

std::vector<std::string> labels_after_drop(const SCH& schedule, const BarDrop& drop) {
  std::vector<std::string> labels;
  schedule.machine_job_labels(drop.to, labels);
  const std::string own = job_label(drop.job);
  if (drop.to == drop.from)
    labels.erase(std::remove(labels.begin(), labels.end(), own), labels.end());
  // A position past the end appends the label.
  const size_t at = std::min(slot(std::max(0, drop.position)), labels.size());
  labels.insert(labels.begin() + static_cast<std::ptrdiff_t>(at), own);
  return labels;
}

bool apply_bar_drop(SCH& schedule, const BarDrop& drop, UserInterface& ui) {
  // A refused or unchanged drop leaves the schedule untouched.
  if (!drop.allowed || !drop.changes) return false;
  // The labels are computed before the move, from the current sequence of the target machine.
  const std::vector<std::string> labels = labels_after_drop(schedule, drop);
  if (drop.to != drop.from) schedule.move_step_to_machine(drop.to, drop.step, drop.job);
  return schedule.set_machine_sequence_from_labels(labels, drop.to, ui);
}

}  // namespace vema
