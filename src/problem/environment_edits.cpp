/*
 * Applies the planner's edits to a machine or order record. Each function checks its optional
 * value against an inclusive range, then against the record's own rule. It reports any problem
 * through ui and writes the record only when both checks pass. Calendar changes go through
 * calendar_add and calendar_delete, whose integer results choose the outcome.
 */
#include "problem/environment_edits.h"

namespace vema {

namespace {

// An empty optional fails every range, so an empty field is refused the same way as a number
// outside the bounds.
bool within(std::optional<int> value, int lo, int hi) {
  return value.has_value() && *value >= lo && *value <= hi;
}

}  // namespace

EditResult set_machine_speed(MACHINE& machine, std::optional<int> speed, UserInterface& ui) {
  if (!within(speed, kMinSpeed, kMaxSpeed)) {
    ui.message(" The value of the speed field is out of the range! It must be in [1 - 1000].");
    return EditResult::kOutOfRange;
  }
  machine.Speed = *speed;
  return EditResult::kDone;
}

EditResult add_calendar_interval(MACHINE& machine, std::optional<int> start, std::optional<int> end,
                                 UserInterface& ui) {
  if (!within(start, 0, kMaxEnvironmentTime) ||
      !within(end, kMinIntervalEnd, kMaxEnvironmentTime)) {
    ui.message(" Missing integer value(s)!");
    return EditResult::kOutOfRange;
  }
  // The result of calendar_add picks the message: 1 means added, 0 means an overlap with an
  // existing interval, and any other value means a length of zero or less, as with start 50 and
  // end 50.
  switch (calendar_add(machine, *start, *end)) {
    case 1:
      return EditResult::kDone;
    case 0:
      ui.message("Availability time intervals can not be overlapped!");
      return EditResult::kRefused;
    default:
      ui.message("Length of an availability time interval can not be zero or smaller!");
      return EditResult::kRefused;
  }
}

EditResult delete_calendar_interval(MACHINE& machine, std::optional<int> k, UserInterface& ui) {
  if (!k.has_value() || *k < 1 || *k > machine.N_Cal) {
    ui.message("There is no selected item!");
    return EditResult::kOutOfRange;
  }
  // This function never deletes a machine's only interval; the refusal comes before
  // calendar_delete is called.
  if (machine.N_Cal == 1) {
    ui.message("Machine has only one calendar element. It can not be deleted!");
    return EditResult::kRefused;
  }
  // A failure of calendar_delete becomes kRefused with no message from this function.
  return calendar_delete(machine, *k) == 1 ? EditResult::kDone : EditResult::kRefused;
}

EditResult set_order_start(ORDER& order, std::optional<int> time, UserInterface& ui) {
  if (!within(time, 0, kMaxEnvironmentTime)) {
    ui.message(
        " The value of the start time field is out of the range! It must be in [0 - 32000].");
    return EditResult::kOutOfRange;
  }
  // CST must stay strictly below CET. With CET 100, a start of 100 is refused and 99 is taken;
  // set_order_end keeps the mirror rule.
  if (*time >= order.CET) {
    ui.message(" The Constraint Start Time has to be smaller then Constraint End Time.");
    return EditResult::kRefused;
  }
  order.CST = *time;
  return EditResult::kDone;
}

EditResult set_order_end(ORDER& order, std::optional<int> time, UserInterface& ui) {
  if (!within(time, 0, kMaxEnvironmentTime)) {
    ui.message(" The value of the end time field is out of the range! It must be in [0 - 32000].");
    return EditResult::kOutOfRange;
  }
  if (*time <= order.CST) {
    ui.message(" The Constraint End Time has to be larger than Constraint Start Time.");
    return EditResult::kRefused;
  }
  order.CET = *time;
  return EditResult::kDone;
}

}  // namespace vema
