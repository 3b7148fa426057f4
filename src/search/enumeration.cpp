/*
 * Exhaustive search for small problems: every job's route-and-machine choice is enumerated as a
 * 1-based index, and for each full assignment every order of each machine's tasks is tried by
 * permuting its sequence. run_enumeration drives two odometers, the jobs' assignment indexes
 * outside and the machines' permutation indexes inside, with the last job and the last machine
 * varying fastest. Each schedule is evaluated and compared with the best so far under the
 * priorities. set_combination decodes an index into a route and machines, next_permutation_of
 * steps a 1-based permutation, and factorial sizes each machine's share. Results go to the run
 * log, the published solution and an optional summary.
 */
#include "search/enumeration.h"

#include <algorithm>
#include <array>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "problem/route_tables.h"
#include "search/operators.h"
#include "search/run_log.h"
#include "search/tabu_search.h"

namespace vema {

const char* const kEnumerationTooLargeMessage =
    "Too large problem for enumerating all cases!\n It may causes floating point overflow "
    "exception!\n Enumeration stopped!";

bool too_large_for_enumeration(const Problem& problem) {
  return problem.N_Machine > kEnumerationMaxMachines || problem.N_Job > kEnumerationMaxJobs;
}

// The warning is shown only when the problem is too large, and callers go on only on true.
bool enumeration_size_accepted(const Problem& problem, UserInterface& ui) {
  if (!too_large_for_enumeration(problem)) return true;
  ui.message(kEnumerationTooLargeMessage);
  return false;
}

namespace {

const ORDER& order_of(const Problem& problem, int job) {
  return problem.Orders[problem.Jobs[job].O_ID];
}

// Number of machine choices of one route of the order.
int64_t route_choices(const ORDER& order, int route) {
  // Product of the allowed machine counts over the route's steps; e.g. two steps allowing 2 and 3
  // machines give 6 choices.
  int64_t n = 1;
  for (int l = 1, k = route_length(route); l <= k; ++l) {
    n *= order.allowed_machines[R_MG_ex[route][l]][0];
  }
  return n;
}

}  // namespace

int64_t combination_count(const Problem& problem, int job) {
  const ORDER& order = order_of(problem, job);
  int64_t n = 0;
  for (int i = 1; i <= order.R_feasible[0]; ++i) n += route_choices(order, order.R_feasible[i]);
  // Choices are summed route by route, so indexes 1..n run through the first feasible route's
  // choices, then the next route's; the result is at least 1, so the job's odometer digit always
  // has a value.
  return std::max<int64_t>(n, 1);
}

void set_combination(SearchSolution& s, const Problem& problem, int job, int64_t k) {
  // The job is first taken off its machines so the appends below place it afresh; k is 1-based
  // across the feasible routes in their listed order, each route taking a run of indexes as long
  // as its choices.
  remove_job(s, job);
  const ORDER& order = order_of(problem, job);
  for (int i = 1; i <= order.R_feasible[0]; ++i) {
    const int route = order.R_feasible[i];
    const int64_t choices = route_choices(order, route);
    if (k > choices) {
      k -= choices;
      continue;
    }
    // k - 1 in mixed radix, the last step the lowest digit.
    const int n = route_length(route);
    std::array<int, kMaxRouteLen + 1> machines{};
    // E.g. k = 5 on a route whose steps allow 2 and 3 machines: rest 4 picks allowed[4 % 3 + 1] =
    // allowed[2] for step 2 and leaves rest 1, which picks allowed[1 % 2 + 1] = allowed[2] for
    // step 1.
    int64_t rest = k - 1;
    for (int l = n; l >= 1; --l) {
      const CountedList& allowed = order.allowed_machines[R_MG_ex[route][l]];
      machines[l] = allowed[static_cast<size_t>(rest % allowed[0]) + 1];
      rest /= allowed[0];
    }
    s.set_route(job, route);
    for (int l = 1; l <= n; ++l) s.append_job(job, l, machines[l]);
    return;
  }
}

// Advances p[1..n] to the next permutation in lexicographic order and returns false, leaving p
// unchanged, when p is already descending; e.g. 1 3 2: i = 1, g = 3, the swap gives 2 3 1, and
// reversing the tail gives 2 1 3.
bool next_permutation_of(int* p, int n) {
  int i = n - 1;
  while (i >= 1 && p[i] >= p[i + 1]) --i;
  if (i < 1) return false;
  // The smallest value of p[i+1..n] above p[i]; the tail is descending.
  int g = n;
  while (p[g] <= p[i]) --g;
  std::swap(p[i], p[g]);
  std::reverse(p + i + 1, p + n + 1);
  return true;
}

uint64_t factorial(int n) {
  uint64_t f = 1;
  for (int i = 2; i <= n; ++i) {
    const auto k = static_cast<uint64_t>(i);
    // The product saturates at the largest uint64_t instead of wrapping, so a machine with many
    // tasks gets a huge count rather than a small wrong one.
    if (f > std::numeric_limits<uint64_t>::max() / k) return std::numeric_limits<uint64_t>::max();
    f *= k;
  }
  return f;
}

namespace {

std::string general_format(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

int clamp_to_int(uint64_t value) {
  // The progress fields are int, so larger counts show as the int maximum.
  return static_cast<int>(std::min<uint64_t>(value, std::numeric_limits<int>::max()));
}

}  // namespace

int run_enumeration(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng,
                    EnumerationSummary* summary) {
  RunStatus& st = state.status;
  st = RunStatus{};
  st.kind = RunKind::kEnumeration;
  st.title = "VEMA Solver";
  st.show_objectives = false;
  st.show_controls = false;
  ui.run_progress(RunEvent::kStarted, st);

  RunLog log;
  // Without a log, the run stops before any search and returns -1.
  if (!open_run_log(log, state, ui)) {
    ui.run_progress(RunEvent::kLogNotOpened, st);
    return -1;
  }
  std::ostream& out = log.out();
  out << " Enumeration for small size problems\n"
      << "Input file :" << problem.input_file_name << '\n'
      << "Machine: " << problem.N_Machine << " Orders: " << problem.N_Order
      << " Jobs:" << problem.N_Job << '\n';
  const Clock& clock = rng.clock();
  const int64_t start_time = clock.now_seconds();
  st.start_time = clock.time_of_day();
  ui.run_progress(RunEvent::kParameters, st);

  rng.seed_from_clock();
  // The starting solution's values are the first best, so an enumerated schedule must beat or tie
  // it to be counted.
  SearchSolution working = starting_solution(problem, state, ui, rng, nullptr);
  OBJ_VALUE neighbour_values, best_values;
  evaluate_into(working, problem, best_values);
  SearchSolution best(working);
  state.stop_requested = false;

  const int J = problem.N_Job;
  const int M = problem.N_Machine;
  std::vector<int64_t> combinations(static_cast<size_t>(J) + 1, 1);
  // Each job's current 1-based combination; all begin at 1, the first combination of the first
  // route.
  std::vector<int64_t> assignment_index(static_cast<size_t>(J) + 1, 1);
  // A double, since the product of the jobs' counts can outgrow the integer types; it only feeds
  // progress and the summary.
  double total_assignments = 1;
  for (int j = 1; j <= J; ++j) {
    combinations[j] = combination_count(problem, j);
    total_assignments *= static_cast<double>(combinations[j]);
  }
  st.steps = static_cast<int>(std::min<double>(total_assignments, std::numeric_limits<int>::max()));
  st.steps_text = general_format(total_assignments);
  out << "Assignment permutation for jobs:\n";
  for (int j = 1; j <= J; ++j) out << ' ' << j << ". job-->" << combinations[j] << '\n';
  out << "\n\n";

  std::vector<uint64_t> permutation_count(static_cast<size_t>(M) + 1, 1);
  std::vector<uint64_t> permutation_index(static_cast<size_t>(M) + 1, 1);
  // permutation[m][1..n(m)]
  std::vector<std::vector<int>> permutation(static_cast<size_t>(M) + 1,
                                            std::vector<int>(static_cast<size_t>(J) + 1, 0));
  const auto identity = [&](int m, int n) {
    for (int i = 1; i <= n; ++i) permutation[m][i] = i;
  };

  SearchSolution base(working);
  uint64_t assignments = 0;
  uint64_t evaluated = 0;
  uint64_t best_solution = 0;
  uint64_t optimal_count = 0;
  bool stopped = false;

  for (;;) {
    ++assignments;
    st.step = clamp_to_int(assignments);
    ui.run_progress(RunEvent::kStep, st);
    // Every job is placed again for each assignment, and base keeps that placement as the source
    // every permutation reads from.
    for (int j = 1; j <= J; ++j) set_combination(working, problem, j, assignment_index[j]);
    base.assign_from(working);
    for (int m = 1; m <= M; ++m) {
      const int n = base.sequence(m)[0];
      // A machine has n! orders to try, and one when it has 0 or 1 tasks.
      permutation_count[m] = factorial(n);
      permutation_index[m] = 1;
      identity(m, n);
    }
    // Machines from `reorder_from` on differ from `working` since the last
    // evaluation (the last machine varies fastest).
    int reorder_from = M + 1;

    for (;;) {
      // A schedule takes about a microsecond: pending input is handled now
      // and then, as the interface finds worth it, not for each.
      if (stop_confirmed(state, ui, EventPace::kNowAndThen)) {
        stopped = true;
        break;
      }

      for (int m = reorder_from; m <= M; ++m) {
        working.touch_machine(m);
        const int* from_seq = base.sequence(m);
        const int* from_steps = base.step_at(m);
        int* seq = working.sequence(m);
        int* steps = working.step_at(m);
        const int* p = permutation[m].data();
        // Position i takes base's task at p[i] along with its route step, and position_of is
        // updated so that the job's step points to its new place.
        for (int i = 1, n = from_seq[0]; i <= n; ++i) {
          seq[i] = from_seq[p[i]];
          steps[i] = from_steps[p[i]];
          working.position_of(seq[i])[steps[i]] = i;
        }
      }

      evaluate_into(working, problem, neighbour_values);
      ++evaluated;
      // A strict improvement resets the tie count to 1 and records which evaluation it was; an
      // equal schedule only adds to the count.
      if (better_than(neighbour_values, best_values, state.priorities)) {
        optimal_count = 1;
        best_solution = evaluated;
        best_values.take_values(neighbour_values);
        best.assign_from(working);
      } else if (equal_to(neighbour_values, best_values, state.priorities)) {
        ++optimal_count;
      }

      // Odometer over machines: the last machine with permutations left advances, and every
      // machine after it goes back to identity; e.g. two machines with 2 tasks each give 4
      // evaluations per assignment.
      int m = M;
      for (; m >= 1; --m) {
        if (permutation_index[m] < permutation_count[m]) {
          next_permutation_of(permutation[m].data(), base.sequence(m)[0]);
          ++permutation_index[m];
          break;
        }
        identity(m, base.sequence(m)[0]);
        permutation_index[m] = 1;
      }
      // No machine had permutations left, so every order of this assignment has been tried.
      if (m < 1) break;
      reorder_from = m;
    }
    if (stopped) break;

    // The same odometer over jobs, the last job fastest; when every job wraps, the enumeration is
    // complete.
    int j = J;
    for (; j >= 1; --j) {
      if (assignment_index[j] < combinations[j]) {
        ++assignment_index[j];
        break;
      }
      assignment_index[j] = 1;
    }
    if (j < 1) break;
  }

  const int64_t end_time = clock.now_seconds();
  // The best schedule is evaluated again so neighbour_values holds its objectives for the table
  // written below.
  evaluate_into(best, problem, neighbour_values);
  out << '\n';
  // The priority entries are 1-based and are printed as 0 to 5.
  for (int k = 0; k < 6; ++k) {
    out << "Priority of objective funciton  " << k << " : " << state.priorities.objective[k + 1]
        << '\n';
  }
  out << "\n\n";
  out << elapsed_time_text(static_cast<double>(end_time - start_time)) << "\n\n";
  out << "Number of evaluated schedule: " << evaluated << '\n'
      << "best solution: " << best_solution << '\n'
      << "number of optimal solution: " << optimal_count << '\n'
      << '\n'
      << "ObjFunc:\tLOrder\tLJob\tsumT\tmaxT\tSet\tmaxC\n";
  write_six(out, neighbour_values);
  out << "\n\n\n";

  publish_solution(best, problem, state);
  finish_run_log(log, st, ui);
  ui.run_progress(RunEvent::kFinished, st);
  problem.first_run = false;

  // The summary is optional and is filled only when the caller passes one.
  if (summary != nullptr) {
    summary->total_assignments = total_assignments;
    summary->assignments = assignments;
    summary->evaluated = evaluated;
    summary->best_solution = best_solution;
    summary->optimal_count = optimal_count;
    summary->stopped = stopped;
  }
  return 1;
}

}  // namespace vema
