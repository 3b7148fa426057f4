// The manual editor's changes of a schedule that are more than one SCH
// operation, and the texts the editor shows about its objects: step-row
// captions, context-menu captions, copying a job's assignment and moving a
// bar of the machine chart by dragging it. The windows map clicks to these.
#pragma once

#include <string>
#include <vector>

#include "common/user_interface.h"
#include "problem/records.h"
#include "schedule/sch.h"
#include "viewer/gantt_chart.h"

namespace vema {

// Caption of the editor's row for route step s (1..4) served by machine
// group g: " [TS2-TS3]-> Machine Group 6"; step 1 reads "] -> Machine Group ".
std::string step_row_caption(int step, int group);

// The order of a job and that order's product (setup type); 0 when the job
// or its order is unknown.
int order_of_job(const std::vector<JOB>& jobs, int job);
int product_of_job(const std::vector<ORDER>& orders, const std::vector<JOB>& jobs, int job);

// The machines order `order` allows for machine group g (its counted list
// without the count); empty when there are none.
std::vector<int> allowed_machines(const std::vector<ORDER>& orders, int order, int group);

// The sequence list's context menu for a line (its text and its job's
// order): "Job_4 <-> Order_2"; "No Jobs here!" for no line (empty text).
std::string sequence_menu_caption(const std::string& line, int order);

// The "Set focus" menus of the Gantt pages' lists and charts:
// " Set focus on the Mach_3"; number 0 (no line or bar): "No Machines here!".
std::string set_focus_caption(GanttKind kind, int number);

// "Copy assignement" from the selected job (source) to the job under the
// pointer (target, 0 for none): allowed when both exist, differ and belong
// to the same order.
bool copy_assignment_allowed(const std::vector<JOB>& jobs, int source, int target);
// "Copy assignements of Job_1 to Job_2", "Invalid Job selection!" or, with
// no target, "No Jobs here!".
std::string copy_assignment_caption(const std::vector<JOB>& jobs, int source, int target);
// The target takes the source's route and machines and then follows it
// directly on every machine. False, with nothing changed, when not allowed.
bool copy_job_assignment(SCH& schedule, const std::vector<JOB>& jobs, int source, int target);

// A task of the machine chart dragged onto the row of machine `to`, with the
// middle of its bar at time `centre`, and where it would land.
struct BarDrop {
  int job = 0;
  int step = 0;
  int from = 0;       // the machine the task is on
  int to = 0;         // the machine of the row it is dropped on
  int position = 0;   // its place in to's sequence after the drop, from 0
  double marker = 0;  // where in time it lands: the end of the task before it
  bool allowed = false;
  bool changes = false;  // the drop changes the schedule
  std::string reason;    // why the drop is not allowed
};

// Plans the drop of the task of `job` at route step `step`: on its own
// machine it moves to the place among the other tasks given by their
// middles; on another machine it is allowed only when the job's order
// allows that machine for the step's machine group.
BarDrop plan_bar_drop(const SCH& schedule, const std::vector<ORDER>& orders,
                      const std::vector<JOB>& jobs, int job, int step, int to, double centre);
// The job labels of the target machine's sequence after the drop.
std::vector<std::string> labels_after_drop(const SCH& schedule, const BarDrop& drop);
// Carries out an allowed drop: moves the step to the target machine and
// writes the target's sequence. False, with nothing changed, for a drop that
// is not allowed or changes nothing.
bool apply_bar_drop(SCH& schedule, const BarDrop& drop, UserInterface& ui);

}  // namespace vema
