// What the "Input data" window shows of the loaded problem, as texts: the
// item labels, the machine-group text, the views of one machine and of one
// order. The window puts these texts into its controls and keeps the
// numbers behind its items; it computes nothing itself.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/labels.h"
#include "problem/problem.h"
#include "problem/route_tables.h"

namespace vema {

// One flag per machine group 1..10; slot 0 is unused.
using GroupFlags = std::array<bool, kGroups + 1>;

// ---------------------------------------------------------- Machine Groups

// The groups "Sel. not empty" ticks: those with at least one machine.
GroupFlags non_empty_groups(const Problem& problem);

// The lines of the machine-group text for the ticked groups: a heading
// line, per ticked group its count line and its machines ten to a line, and
// a closing line.
std::vector<std::string> machine_group_text(const Problem& problem, const GroupFlags& ticked);

// ---------------------------------------------------------------- Machines

// The entries of the "Machine Group" and "Exe type" selectors: "All", then
// prefix + 1..10. Entry e of the selector is index e of this list.
std::vector<std::string> selector_entries(const char* prefix);

// The machines the "Machine Group" selector's entry lists: every machine for
// entry 0 ("All"), the machines of group g for entry g. A released problem
// lists none (and no orders below).
std::vector<int> machines_of_entry(const Problem& problem, int entry);

// The machine status label: how many machines the entry (its text) lists.
std::string machines_status(int count, const std::string& entry_text);

struct MachineView {
  std::string group;                  // "Machine Group:"
  std::string start_step;             // "Start Step:"
  std::string end_step;               // "End Step:"
  std::string speed;                  // "Speed:"
  std::string engaged;                // "Engaged up to:"
  std::string setup_types;            // "Setup types:"
  std::vector<std::string> calendar;  // "Calendar:", one entry per interval
  std::vector<std::string> setups;    // "Setup:", one entry per pair of different types
  // Speed 0: both lists hold "Virtual machine!" and the machine cannot be modified.
  bool virtual_machine = false;
};

// The view of machine m (1..N_Machine).
MachineView machine_view(const Problem& problem, int m);

// ------------------------------------------------------------------ Orders

// The orders the "Exe type" selector's entry lists: every order for entry 0
// ("All"), the orders of execution type t for entry t.
std::vector<int> orders_of_entry(const Problem& problem, int entry);

// The order status label: how many orders the entry (its text) lists.
std::string orders_status(int count, const std::string& entry_text);

struct OrderView {
  std::string exe_type;    // "Exe type:"
  std::string start_step;  // "Start Step:"
  std::string end_step;    // "End Step:"
  std::string setup_type;  // "Setup Type:"
  std::string job_size;    // "Job Size:"
  std::string jobs;        // "Num. of Jobs:"
  std::string first_job;   // "First Job:"
  std::string cst;         // "Constrained Start Time:"
  std::string cet;         // "Constrained End Time:"
  // "Feasible Routes:": the feasible routes from the last to the first.
  std::vector<int> routes;
  // The machines of each group's list (the allowed machines), groups 1..10.
  std::array<std::vector<int>, kGroups + 1> machines;
};

// The view of order o (1..N_Order).
OrderView order_view(const Problem& problem, int o);

// The heading of group g's machine list holding count machines.
std::string group_list_heading(int g, int count);

// The group lists a selected route enables: the groups on the route.
GroupFlags groups_of_route(int route);

}  // namespace vema
