/*
 * Turns a loaded Problem into the texts and number lists the input data window shows. Group, route
 * and order lists are counted lists: slot 0 holds the count and slots 1..count hold the entries.
 * Record arrays are 1-based with slot 0 unused. The list builders bound their reads by the sizes
 * actually stored, so a released problem yields empty lists.
 */
#include "problem/input_data_view.h"

#include <algorithm>

namespace vema {

namespace {

constexpr int kMachinesPerLine = 10;

// For example, {3, 7, 9, 12} gives {7, 9, 12}.
std::vector<int> counted_entries(const CountedList& list) {
  if (list.empty()) return {};
  return std::vector<int>(list.begin() + 1, list.begin() + 1 + list[0]);
}

// Records in slots 1..n of a 1-based array.
template <class Record>
int record_count(const std::vector<Record>& records) {
  // A vector of size 4 holds 3 records.
  return records.empty() ? 0 : static_cast<int>(records.size()) - 1;
}

std::vector<int> one_to(int n) {
  // A negative n gives an empty list.
  std::vector<int> all(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) all[static_cast<size_t>(i)] = i + 1;
  return all;
}

}  // namespace

GroupFlags non_empty_groups(const Problem& problem) {
  GroupFlags flags{};
  // Groups beyond the stored lists stay unticked.
  for (int g = 1; g <= kGroups && g < static_cast<int>(problem.MG_M.size()); ++g) {
    flags[g] = !problem.MG_M[g].empty() && problem.MG_M[g][0] > 0;
  }
  return flags;
}

std::vector<std::string> machine_group_text(const Problem& problem, const GroupFlags& ticked) {
  std::vector<std::string> lines;
  lines.emplace_back("________________________________MG_M________________________________");
  for (int g = 1; g <= kGroups; ++g) {
    if (!ticked[g]) continue;
    const std::vector<int> machines = g < static_cast<int>(problem.MG_M.size())
                                          ? counted_entries(problem.MG_M[g])
                                          : std::vector<int>{};
    // A group without a stored list shows a count of 0 and no machine lines.
    lines.push_back("MG" + std::to_string(g) + " [ " + std::to_string(machines.size()) + " ] ");
    // Ten machines per line: 23 machines give lines of 10, 10 and 3.
    for (size_t i = 0; i < machines.size(); i += kMachinesPerLine) {
      std::string line = "              ->";
      for (size_t k = i; k < machines.size() && k < i + kMachinesPerLine; ++k) {
        line += "   " + std::to_string(machines[k]);
      }
      lines.push_back(std::move(line));
    }
  }
  lines.emplace_back("______________________________________________________________________");
  return lines;
}

std::vector<std::string> selector_entries(const char* prefix) {
  std::vector<std::string> entries{"All"};
  for (int g = 1; g <= kGroups; ++g) entries.push_back(item_label(prefix, g));
  return entries;
}

std::vector<int> machines_of_entry(const Problem& problem, int entry) {
  // A released problem keeps its counts but no records.
  if (entry == 0) return one_to(std::min(problem.N_Machine, record_count(problem.Machines)));
  // An entry past the stored groups lists nothing.
  if (entry < 1 || entry >= static_cast<int>(problem.MG_M.size())) return {};
  return counted_entries(problem.MG_M[entry]);
}

std::string machines_status(int count, const std::string& entry_text) {
  if (count == 0) return "No Machines in " + entry_text;
  return std::to_string(count) + " Machines in " + entry_text;
}

MachineView machine_view(const Problem& problem, int m) {
  const MACHINE& machine = problem.Machines[m];
  MachineView v;
  v.group = item_label("MG_", machine.group);
  v.start_step = item_label("TS_", machine.StartStep);
  v.end_step = item_label("TS_", machine.EndStep);
  v.speed = std::to_string(machine.Speed);
  v.engaged = std::to_string(machine.ready_time);
  v.setup_types = std::to_string(problem.N_SetupType);
  // Speed 0 marks a virtual machine, which has no calendar or setup lines to show.
  v.virtual_machine = machine.Speed == 0;
  if (v.virtual_machine) {
    v.calendar = {"Virtual machine!"};
    v.setups = {"Virtual machine!"};
    return v;
  }
  for (int k = 1; k <= machine.N_Cal && k < static_cast<int>(machine.calendar.size()); ++k) {
    v.calendar.push_back(" [ " + std::to_string(machine.calendar[k].ST) + " , " +
                         std::to_string(machine.calendar[k].ET) + " ] ");
  }
  // Bounded by the stored matrix as well as the type count. Same-type pairs are skipped, so 3
  // types give 6 entries.
  const int types = std::min(problem.N_SetupType, machine.setup_time.size());
  for (int from = 1; from <= types; ++from) {
    for (int to = 1; to <= types; ++to) {
      if (to == from) continue;
      v.setups.push_back(" from " + std::to_string(from) + " to  " + std::to_string(to) + " -> " +
                         std::to_string(machine.setup_time[from][to]));
    }
  }
  return v;
}

std::vector<int> orders_of_entry(const Problem& problem, int entry) {
  // Same scheme as machines_of_entry, using the per-execution-type order lists.
  if (entry == 0) return one_to(std::min(problem.N_Order, record_count(problem.Orders)));
  if (entry < 1 || entry >= static_cast<int>(problem.orders_of_type.size())) return {};
  return counted_entries(problem.orders_of_type[entry]);
}

std::string orders_status(int count, const std::string& entry_text) {
  if (count == 0) return " No Orders with " + entry_text + "!";
  return std::to_string(count) + " Orders with " + entry_text + "!";
}

OrderView order_view(const Problem& problem, int o) {
  const ORDER& order = problem.Orders[o];
  OrderView v;
  v.exe_type = item_label("Exe_", order.ExeType);
  v.start_step = std::to_string(order.StartStep);
  v.end_step = std::to_string(order.EndStep);
  v.setup_type = item_label("S_", order.SetupType);
  v.job_size = std::to_string(order.SJob);
  v.jobs = std::to_string(order.NJob);
  v.first_job = item_label("Job_", order.FirstJob);
  v.cst = std::to_string(order.CST);
  v.cet = std::to_string(order.CET);
  // R_feasible is read from its last entry down to the first.
  for (int i = order.R_feasible[0]; i >= 1; --i) v.routes.push_back(order.R_feasible[i]);
  for (int g = 1; g <= kGroups; ++g) v.machines[g] = counted_entries(order.allowed_machines[g]);
  return v;
}

std::string group_list_heading(int g, int count) {
  return item_label("MG_", g) + " [ " + std::to_string(count) + " ] ";
}

GroupFlags groups_of_route(int route) {
  GroupFlags flags{};
  // Entries 1..route_length of the route's row are group numbers, each ticked.
  for (int l = 1; l <= route_length(route); ++l) flags[R_MG_ex[route][l]] = true;
  return flags;
}

}  // namespace vema
