/*
 * Builds a first schedule in a SearchSolution by one of six numbered methods, then publishes it,
 * and keeps the Initializing window's saved copy of the current schedule. Every method starts by
 * clearing all sequences and routes and then appends jobs to machines through the solution's
 * tracked operations. The methods differ in the order the orders are walked, the route each job
 * gets and how its machines are drawn. InitializingSession compares the current schedule with its
 * saved copy to decide what saving or closing does.
 */
#include "search/starting_schedules.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "problem/route_tables.h"
#include "schedule/timing.h"
#include "search/tabu_search.h"

namespace vema {

// Indexed by method number 1..kStartingMethods, so entry 0 is never a method.
const char* const kStartingMethodNames[kStartingMethods + 1] = {
    "",
    "Order oriented assign.t and EDD seq.",
    "Order oriented assign. and rendom seq.",
    "Job oriented assign. and random seq.",
    "Job oriented assign. and bach seq.",
    "Order exe type oriented assign.",
    "Order exe type oriented assign. with jobs"};

namespace {

// Empties every machine sequence and sets every route to 0, announcing each machine so a tracked
// change set sees the reset; the assignment entries past index 0 are left as they were.
void clear(SearchSolution& s) {
  for (int m = 1; m <= s.n_machines(); ++m) {
    s.touch_machine(m);
    s.sequence(m)[0] = 0;
  }
  for (int j = 1; j <= s.n_jobs(); ++j) s.set_route(j, 0);
}

// An order with no feasible route yields route 0 from both helpers.
int first_route(const ORDER& order) { return order.R_feasible[0] > 0 ? order.R_feasible[1] : 0; }

int last_route(const ORDER& order) {
  return order.R_feasible[0] > 0 ? order.R_feasible[order.R_feasible[0]] : 0;
}

// The allowed machines of the order for the machine group that step l of the route runs on.
const CountedList& allowed_for_step(const ORDER& order, int route, int l) {
  return order.allowed_machines[R_MG_ex[route][l]];
}

// Every job of the order: its first route, the first allowed machine of each step.
void assign_order_first_choices(SearchSolution& s, const Problem& problem, int o) {
  // Every job of the order gets the same route and the same machines, so all its jobs queue behind
  // one another on each machine in job order.
  const ORDER& order = problem.Orders[o];
  const int route = first_route(order);
  const int k = route_length(route);
  for (int j = order.FirstJob; j < order.FirstJob + order.NJob; ++j) {
    s.set_route(j, route);
    for (int l = 1; l <= k; ++l) s.append_job(j, l, allowed_for_step(order, route, l)[1]);
  }
}

// Methods 1 and 2.
void order_oriented(SearchSolution& s, const Problem& problem, bool sort_by_due_time) {
  // Index 0 is unused so that orders[i] keeps the 1-based order numbering.
  std::vector<int> orders(static_cast<size_t>(problem.N_Order) + 1);
  for (int o = 1; o <= problem.N_Order; ++o) orders[o] = o;
  if (sort_by_due_time) {
    // Selection sort: the first entry with the strictly smallest CET of the
    // rest moves forward by a swap, so equal CETs may change their order.
    for (int i = 1; i < problem.N_Order; ++i) {
      int smallest = i;
      for (int k = i + 1; k <= problem.N_Order; ++k) {
        if (problem.Orders[orders[k]].CET < problem.Orders[orders[smallest]].CET) smallest = k;
      }
      std::swap(orders[i], orders[smallest]);
    }
  }
  // Appending order by order puts each order's jobs together, in this order, on every machine.
  for (int i = 1; i <= problem.N_Order; ++i) assign_order_first_choices(s, problem, orders[i]);
}

// Methods 5 and 6: orders by execution type, each on its last route.
void execution_type_oriented(SearchSolution& s, const Problem& problem, Random& rng,
                             bool draw_per_job) {
  // Types are walked 1..kGroups and orders in the listed order within a type; the random draws
  // follow this order, so a change to it changes which machines a seed gives.
  for (int t = 1; t <= kGroups; ++t) {
    const CountedList& of_type = problem.orders_of_type[t];
    if (of_type.empty()) continue;
    for (int i = 1; i <= of_type[0]; ++i) {
      const ORDER& order = problem.Orders[of_type[i]];
      const int route = last_route(order);
      const int k = route_length(route);
      // Without draw_per_job the machines drawn for the first job (n == 0) are reused for every
      // later job of the order, so the whole order shares one machine per step.
      std::array<int, kMaxRouteLen + 1> machines{};
      for (int n = 0; n < order.NJob; ++n) {
        const int j = order.FirstJob + n;
        s.set_route(j, route);
        for (int l = 1; l <= k; ++l) {
          if (n == 0 || draw_per_job) machines[l] = random_machine(order, R_MG_ex[route][l], rng);
          s.append_job(j, l, machines[l]);
        }
      }
    }
  }
}

}  // namespace

// Regroups each machine's sequence so that jobs of the same order stand together: orders keep the
// place of their first job and jobs within an order keep their relative place; for example orders
// A B A C B become A A B B C.
void group_sequences_by_order(SearchSolution& s, const Problem& problem) {
  const int J = s.n_jobs();
  std::vector<int> jobs(static_cast<size_t>(J) + 1);
  std::vector<int> steps(static_cast<size_t>(J) + 1);
  std::vector<char> placed(static_cast<size_t>(J) + 1);
  for (int m = 1; m <= s.n_machines(); ++m) {
    s.touch_machine(m);
    int* seq = s.sequence(m);
    int* step = s.step_at(m);
    const int n = seq[0];
    // Only positions 0..n are reset, which the scan below reads.
    std::fill(placed.begin(), placed.begin() + n + 1, 0);
    int next = 0;
    for (int p = 1; p <= n; ++p) {
      if (placed[p]) continue;
      const int order = problem.Jobs[seq[p]].O_ID;
      for (int q = p; q <= n; ++q) {
        if (placed[q] || problem.Jobs[seq[q]].O_ID != order) continue;
        placed[q] = 1;
        ++next;
        jobs[next] = seq[q];
        steps[next] = step[q];
      }
    }
    // The rebuilt sequence is written back with position_of updated, since each job's position on
    // this machine may have moved.
    for (int p = 1; p <= n; ++p) {
      seq[p] = jobs[p];
      step[p] = steps[p];
      s.position_of(jobs[p])[steps[p]] = p;
    }
  }
}

void build_starting_schedule(int method, SearchSolution& s, const Problem& problem, Random& rng) {
  clear(s);
  switch (method) {
    case 1:
      order_oriented(s, problem, true);
      break;
    case 2:
      order_oriented(s, problem, false);
      break;
    case 3:
      // random_assignment reseeds rng from the clock, so methods 3 and 4 do not depend on the
      // caller's seed.
      s.random_assignment(problem, rng);
      break;
    case 4:
      s.random_assignment(problem, rng);
      group_sequences_by_order(s, problem);
      break;
    case 5:
      execution_type_oriented(s, problem, rng, false);
      break;
    case 6:
      execution_type_oriented(s, problem, rng, true);
      break;
    default:
      break;  // no such method: the solution stays empty
  }
}

void generate_starting_schedule(int method, Problem& problem, ProcessState& state, Random& rng) {
  // A fresh solution sized for the problem; it is discarded once published.
  SearchSolution s(problem);
  build_starting_schedule(method, s, problem, rng);
  publish_solution(s, problem, state);
}

// ---------------------------------------------------------------------------
// The "Initializing" window's bookkeeping

InitializingSession::InitializingSession(Problem& problem, ProcessState& state, UserInterface& ui)
    : problem_(problem), state_(state), ui_(ui) {
  // The saved copy is what close restores when changes are discarded; without a current schedule
  // there is none.
  if (state_.current_schedule.has_arrays()) {
    saved_schedule_ = std::make_unique<SCH>(state_.current_schedule);
  }
}

void InitializingSession::generate(int method, Random& rng) {
  generate_starting_schedule(method, problem_, state_, rng);
  generated();
}

// Times the schedule in place and makes its objective values the current ones shown.
void InitializingSession::publish_values(SCH& schedule) {
  evaluate(schedule, problem_);
  OBJ_VALUE values;
  compute_objectives(schedule, values, problem_);
  state_.current_values.set_from(values, problem_.N_Order, problem_.N_Job, problem_.N_Machine);
}

void InitializingSession::save_changes() {
  if (!state_.current_schedule.has_arrays()) {
    ui_.message("No schedule created!");
    return;
  }
  // A return value of 1 from same_sequences means the saved and current sequences agree, so
  // nothing new is saved.
  if (saved_schedule_ && same_sequences(*saved_schedule_, state_.current_schedule) == 1) {
    ui_.message("There is no changes in the schedule!");
    return;
  }
  // The saved copy is replaced before its values are published, so the published values are those
  // of the saved schedule.
  saved_schedule_ = std::make_unique<SCH>(state_.current_schedule);
  publish_values(*saved_schedule_);
  ui_.message("The schedule has been saved succesfully!");
  save_enabled_ = false;
  problem_.first_run = false;
}

void InitializingSession::close() {
  const bool has_current = state_.current_schedule.has_arrays();
  if (!saved_schedule_ && !has_current) {
    ui_.message(" No schedule created!");
  } else if (!saved_schedule_ || same_sequences(*saved_schedule_, state_.current_schedule) != 1) {
    if (ui_.ask("The schedule has been changed. Would You like to save changes?")) {
      problem_.first_run = false;
      ui_.message("The schedule has been saved succesfully!");
    } else {
      // Discarding restores the saved copy and republishes its values, or, with no saved copy,
      // leaves an empty schedule.
      if (saved_schedule_) {
        state_.current_schedule.copy_from(*saved_schedule_);
        publish_values(state_.current_schedule);
      } else {
        state_.current_schedule = SCH{};
      }
      ui_.message("Discard changes and exit!");
    }
  }
  // The saved copy is dropped in every case, so a later session starts from the current schedule.
  saved_schedule_.reset();
  save_enabled_ = false;
}

}  // namespace vema
