// The changes a planner makes to the loaded shop before rescheduling: a
// machine's new speed, availability intervals added or deleted, an order's
// new constrained start or end time. They are the modification actions of
// the input data window, and the command line's reschedule applies the same
// ones. Each checks its input, tells the planner what is wrong, and changes
// nothing when it refuses. A value given as none stands for an empty edit
// field; the edit fields' own filters empty any value outside their range,
// so such a value counts as none as well.
#pragma once

#include <optional>

#include "common/user_interface.h"
#include "problem/records.h"

namespace vema {

// Ranges of the modification edits.
inline constexpr int kMinSpeed = 1;
inline constexpr int kMaxSpeed = 1000;
inline constexpr int kMinIntervalEnd = 1;
inline constexpr int kMaxEnvironmentTime = 32000;

// What became of a modification.
enum class EditResult {
  kDone,        // the record took the value
  kOutOfRange,  // a value is missing or outside its range
  kRefused,     // the value does not fit the record (overlap, order of the times, ...)
};

// "New speed": 1..1000.
EditResult set_machine_speed(MACHINE& machine, std::optional<int> speed, UserInterface& ui);
// "Add": a new availability interval [start, end], start 0..32000, end 1..32000.
EditResult add_calendar_interval(MACHINE& machine, std::optional<int> start, std::optional<int> end,
                                 UserInterface& ui);
// "Delete": interval k (1-based, the position in the calendar list); none
// when no interval is selected.
EditResult delete_calendar_interval(MACHINE& machine, std::optional<int> k, UserInterface& ui);
// "New Time", start: 0..32000 and smaller than the order's CET.
EditResult set_order_start(ORDER& order, std::optional<int> time, UserInterface& ui);
// "New Time", end: 0..32000 and larger than the order's CST.
EditResult set_order_end(ORDER& order, std::optional<int> time, UserInterface& ui);

}  // namespace vema
