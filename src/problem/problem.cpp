/*
 * Builds the derived tables of a Problem from its machine and order records, and frees them again.
 * derive runs the steps in a fixed order because each step reads what earlier ones wrote. Step
 * groups feed the allowed machines, which feasible routes and task counts read, and the job count
 * sizes the workspace. Counted lists are filled by counting first, sizing each list to count + 1
 * and then appending with element 0 as the running count.
 */
#include "problem/problem.h"

#include <algorithm>

namespace vema {

void Problem::release_problem() {
  // shrink_to_fit hands the memory back too. The counts keep their values, and loaded() turns
  // false because Machines is empty.
  M_wload.clear();
  M_wload.shrink_to_fit();
  J_A.clear();
  J_A.shrink_to_fit();
  Jobs.clear();
  Jobs.shrink_to_fit();
  orders_of_type.clear();
  orders_of_type.shrink_to_fit();
  MG_M.clear();
  MG_M.shrink_to_fit();
  Machines.clear();
  Machines.shrink_to_fit();
  Orders.clear();
  Orders.shrink_to_fit();
}

void Problem::derive() {
  derive_machine_groups();
  derive_execution_types();
  derive_allowed_machines();
  derive_feasible_routes();
  derive_orders_per_type();
  derive_jobs();
  derive_assignment_workspace();
}

void Problem::derive_machine_groups() {
  std::array<int, kGroups + 1> per_group{};
  for (int m = 1; m <= N_Machine; ++m) {
    MACHINE& machine = Machines[m];
    machine.group = group_code(machine.StartStep, machine.EndStep);
    machine.ready_time = 0;
    ++per_group[machine.group];
  }
  MG_M.assign(kGroups + 1, CountedList{});
  for (int g = 1; g <= kGroups; ++g) {
    MG_M[g].assign(per_group[g] + 1, 0);
  }
  for (int m = 1; m <= N_Machine; ++m) {
    CountedList& list = MG_M[Machines[m].group];
    // Machines are appended in ascending number, so each group's list comes out sorted.
    list[++list[0]] = m;
  }
}

void Problem::derive_execution_types() {
  for (int o = 1; o <= N_Order; ++o) {
    ORDER& order = Orders[o];
    order.ExeType = group_code(order.StartStep, order.EndStep);
    for (int k = 1; k <= order.N_Step; ++k) {
      ORDER_STEP& step = order.steps[k];
      step.group = group_code(step.SS, step.ES);
    }
  }
}

void Problem::derive_allowed_machines() {
  for (int o = 1; o <= N_Order; ++o) {
    ORDER& order = Orders[o];
    std::array<int, kGroups + 1> per_group{};
    for (int k = 1; k <= order.N_Step; ++k) ++per_group[order.steps[k].group];
    for (int g = 1; g <= kGroups; ++g) order.allowed_machines[g].assign(per_group[g] + 1, 0);
    for (int k = 1; k <= order.N_Step; ++k) {
      CountedList& list = order.allowed_machines[order.steps[k].group];
      list[++list[0]] = order.steps[k].M_ID;
    }
  }
}

void Problem::derive_feasible_routes() {
  for (int o = 1; o <= N_Order; ++o) {
    ORDER& order = Orders[o];
    order.R_feasible.fill(0);
    const auto& routes = Exe_R[order.ExeType];
    for (int i = 1; i <= routes[0]; ++i) {
      const int r = routes[i];
      bool feasible = true;
      for (int l = 1; l <= R_MG_ex[r][0]; ++l) {
        // A route is kept only when every group it lists has at least one machine allowed for this
        // order.
        if (order.allowed_machines[R_MG_ex[r][l]][0] == 0) {
          feasible = false;
          break;
        }
      }
      if (feasible) order.R_feasible[++order.R_feasible[0]] = r;
    }
  }
}

void Problem::derive_orders_per_type() {
  std::array<int, kGroups + 1> per_type{};
  for (int o = 1; o <= N_Order; ++o) ++per_type[Orders[o].ExeType];
  orders_of_type.assign(kGroups + 1, CountedList{});
  for (int t = 1; t <= kGroups; ++t) orders_of_type[t].assign(per_type[t] + 1, 0);
  for (int o = 1; o <= N_Order; ++o) {
    CountedList& list = orders_of_type[Orders[o].ExeType];
    list[++list[0]] = o;
  }
}

void Problem::derive_jobs() {
  long long total = 0;
  for (int o = 1; o <= N_Order; ++o) total += Orders[o].NJob;
  N_Job = static_cast<int>(total);
  Jobs.assign(static_cast<size_t>(N_Job) + 1, JOB{});
  int next = 1;
  for (int o = 1; o <= N_Order; ++o) {
    ORDER& order = Orders[o];
    // Orders take consecutive job numbers. With NJob 2 and 3, order 1 gets jobs 1–2 (FirstJob 1)
    // and order 2 gets jobs 3–5 (FirstJob 3).
    order.FirstJob = next;
    for (int i = 1; i <= order.NJob; ++i, ++next) {
      JOB& job = Jobs[next];
      job.Job_ID = next;
      job.O_ID = o;
      job.O_i = i;
    }
  }
}

std::vector<int64_t> Problem::possible_tasks() const {
  std::vector<int64_t> room(static_cast<size_t>(std::max(N_Machine, 0)) + 1, 0);
  std::vector<int> seen(room.size(), 0);
  int stamp = 0;
  // Bounded by Orders' size as well, so a released problem, whose counts remain, gives all zeros.
  for (int o = 1; o <= N_Order && static_cast<size_t>(o) < Orders.size(); ++o) {
    const ORDER& order = Orders[o];
    for (int g = 1; g <= kGroups; ++g) {
      const CountedList& allowed = order.allowed_machines[g];
      if (allowed.empty()) continue;
      // A new stamp per order and group makes a machine named twice in one group count once.
      // Another group counts it again: an order of 4 jobs naming machine 2 for groups 1 and 3 adds
      // 8.
      ++stamp;
      for (int i = 1; i <= allowed[0]; ++i) {
        const int m = allowed[i];
        if (m < 1 || m > N_Machine || seen[m] == stamp) continue;
        seen[m] = stamp;
        room[m] += order.NJob;
      }
    }
  }
  return room;
}

void Problem::derive_assignment_workspace() {
  const std::vector<int64_t> room = possible_tasks();
  M_wload.assign(static_cast<size_t>(N_Machine) + 1, CountedList(1, 0));
  for (int m = 1; m <= N_Machine; ++m) {
    // Element 0 is the count and starts at 0. Room is capped at N_Job, so room 8 with 5 jobs gives
    // 6 slots.
    M_wload[m].assign(static_cast<size_t>(std::min<int64_t>(room[m], N_Job)) + 1, 0);
  }
  J_A.assign(static_cast<size_t>(N_Job) + 1, JobAssignment{});
}

}  // namespace vema
