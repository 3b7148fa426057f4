/*
 * Holds the rescheduling machinery that the tabu and greedy runs share, along with the tabu
 * rescheduling run itself. prepare_reschedule_start takes the frozen reference from the
 * rescheduler, computes its objectives under the reference shop's records and counts its setups
 * per machine. It then times the released schedule as the initial solution. evaluate_rescheduled
 * times any schedule with the freeze and computes its objectives and the deviation measures
 * against that reference. freeze_interval_check tells whether the frozen steps and machine
 * positions survived. run_reschedule plugs the frozen-aware operators into a TabuRun through
 * FrozenMoves and drives it step by step.
 */
#include "reschedule/reschedule_search.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>

#include "reschedule/frozen_operators.h"
#include "schedule/timing.h"
#include "search/operators.h"
#include "search/run_log.h"
#include "search/search_memory.h"
#include "search/tabu_loop.h"
#include "search/tabu_search.h"

namespace vema {

// Entry 0 is empty so that label k matches deviation[k] for k in 1..kDeviations.
const char* const kDeviationWindowLabels[kDeviations + 1] = {
    "",
    "Num. of jobs with diff. route",
    "Num. of jobs with diff. machine",
    "Num. of jobs with late dev.",
    "Num. of new late jobs",
    "Num. of orders with diff. route",
    "Num. of orders with diff. machine",
    "Num. of orders with late dev.",
    "Num. of new late orders",
    "Num. of machines with setup dev.",
    "Num. of machines with new setups",
};

// Same order as the window labels; write_deviation_listing prints entries 1..kDeviations.
const char* const kDeviationLogLabels[kDeviations + 1] = {
    "",
    " num. of jobs with differrent route: ",
    " num. of jobs with differrent machines: ",
    " num. of jobs with late deviation: ",
    " num. of new late jobs: ",
    " num. of orders with differrent route: ",
    " num. of orders with differrent machines: ",
    " num. of orders with late deviation: ",
    " num. of new late orders: ",
    " num. of machines with setup number deviation: ",
    " num. of machines with new setups: ",
};

const char* freeze_order_description(FreezeOrder order) {
  return order == FreezeOrder::kFreezeThenModify
             ? "First freeze released schedule then modify environment."
             : "First modify environment then freeze released schedule.";
}

void write_deviation_listing(std::ostream& out, const OBJ_VALUE& values) {
  for (int k = 1; k <= kDeviations; ++k) {
    out << kDeviationLogLabels[k] << values.deviation[k] << '\n';
  }
}

// Counts, per machine, the positions whose timing record has Setup equal to 1. Slot 0 stays 0 so
// the vector is indexed by machine number, and the solution must already be timed.
std::vector<int> setups_per_machine(const SearchSolution& solution) {
  std::vector<int> setups(static_cast<size_t>(solution.n_machines()) + 1, 0);
  for (int m = 1; m <= solution.n_machines(); ++m) {
    const TimingRecord* rec = solution.timing(m);
    for (int p = 1, n = solution.sequence(m)[0]; p <= n; ++p) setups[m] += rec[p].Setup == 1;
  }
  return setups;
}

// Measures 1..4 count jobs, 5..8 count the orders of those jobs, and 9 and 10 count machines. A
// route change also counts the job as on different machines, without comparing the machines.
// Lateness compares a job's completion with its order's CET, using the reference records for the
// reference and the current records for s.
void deviation_measures(const SearchSolution& s, OBJ_VALUE& values,
                        const std::vector<ORDER>& orders, const std::vector<JOB>& jobs,
                        const SearchSolution& reference, const std::vector<ORDER>& reference_orders,
                        const std::vector<JOB>& reference_jobs,
                        const std::vector<int>& reference_setups) {
  auto& d = values.deviation;
  d.fill(0);
  // Jobs of an order are consecutive, so remembering the last order counted
  // by a measure counts every order at most once.
  int counted_route = 0, counted_machines = 0, counted_late = 0, counted_new_late = 0;
  // Example: jobs 4, 5 and 6 of order 2 all changing route add 3 to d[1] but only 1 to d[5].
  const auto count_order = [](int& measure, int& counted, int order) {
    if (counted != order) {
      ++measure;
      counted = order;
    }
  };
  for (int j = 1; j <= s.n_jobs(); ++j) {
    const int o = jobs[j].O_ID;
    const int* a = s.assignment(j);
    const int* ra = reference.assignment(j);
    if (a[0] != ra[0]) {
      ++d[1];
      ++d[2];
      count_order(d[5], counted_route, o);
      count_order(d[6], counted_machines, o);
    } else {
      bool moved = false;
      // Same route: compares the machine of each step, stopping at the first difference.
      for (int l = 1, k = route_length(a[0]); l <= k && !moved; ++l) moved = a[l] != ra[l];
      if (moved) {
        ++d[2];
        count_order(d[6], counted_machines, o);
      }
    }
    const JOB& ref_job = reference_jobs[j];
    const bool late_ref = reference_orders[ref_job.O_ID].CET < ref_job.completion;
    const bool late_now = orders[o].CET < jobs[j].completion;
    if (late_ref != late_now) {
      ++d[3];
      count_order(d[7], counted_late, o);
    }
    // A job that was late in the reference and is now on time counts in d[3] only; d[4] counts
    // just the jobs that turned late.
    if (late_now && !late_ref) {
      ++d[4];
      count_order(d[8], counted_new_late, o);
    }
  }
  for (int m = 1; m <= s.n_machines(); ++m) {
    const TimingRecord* rec = s.timing(m);
    int setups = 0;
    for (int p = 1, n = s.sequence(m)[0]; p <= n; ++p) setups += rec[p].Setup == 1;
    // d[9] counts any change in a machine's setup count, d[10] only an increase; for example, 3
    // setups in the reference and 2 now add to d[9] only.
    if (setups != reference_setups[m]) ++d[9];
    if (setups > reference_setups[m]) ++d[10];
  }
}

// True only when every job with frozen steps keeps a route at least that long with the same
// machines on those steps. In addition, every machine with frozen tasks must hold at least that
// many tasks in both solutions, with jobs and steps matching position by position.
bool freeze_interval_check(const SearchSolution& s, const SearchSolution& reference,
                           const std::vector<JOB>& jobs, const std::vector<MACHINE>& machines) {
  for (int j = 1; j <= s.n_jobs(); ++j) {
    const int frozen = jobs[j].frozen_steps;
    if (frozen < 1) continue;
    // A route with fewer steps than are frozen cannot keep them all.
    if (route_length(s.assignment(j)[0]) < frozen) return false;
    for (int l = 1; l <= frozen; ++l) {
      const int m = reference.assignment(j)[l];
      if (s.assignment(j)[l] != m) return false;
      // A setup done in advance can let a step start before the step ahead
      // of it, so a step among the first frozen_steps may itself have
      // started after the freeze time. Such a step lies after its machine's
      // frozen tasks and keeps only its machine.
      const bool step_frozen = reference.position_of(j)[l] <= machines[m].frozen_tasks;
      if (step_frozen && s.position_of(j)[l] != reference.position_of(j)[l]) return false;
    }
  }
  for (int m = 1; m <= s.n_machines(); ++m) {
    const int frozen = machines[m].frozen_tasks;
    if (frozen < 1) continue;
    if (s.sequence(m)[0] < frozen || reference.sequence(m)[0] < frozen) return false;
    for (int p = 1; p <= frozen; ++p) {
      if (s.sequence(m)[p] != reference.sequence(m)[p] ||
          s.step_at(m)[p] != reference.step_at(m)[p]) {
        return false;
      }
    }
  }
  return true;
}

// The initial solution is the released shop's schedule. It is timed and measured only after start
// holds the reference, its shop and its setups, since evaluate_rescheduled reads all three from
// start.
RescheduleStart prepare_reschedule_start(Rescheduler& rescheduler, Problem& problem,
                                         ProcessState& state, FreezeOrder order, int freeze_time) {
  SearchSolution reference = rescheduler.prepare_initial_state(problem, state, order, freeze_time);
  SHOP& reference_shop = rescheduler.reference_shop(order);
  with_shop_records(reference_shop, problem, [&](Problem& records) {
    reference.compute_objectives(reference_shop.values, records);
  });
  std::vector<int> reference_setups = setups_per_machine(reference);
  SearchSolution initial(rescheduler.released_shop()->sch);
  RescheduleStart start{std::move(reference), &reference_shop, std::move(reference_setups),
                        std::move(initial), OBJ_VALUE{}};
  evaluate_rescheduled(start.initial, start.values, problem, start, freeze_time);
  return start;
}

// The freeze-aware timing runs first, as the setup counts of deviation_measures read the timing
// records it leaves in s.
void evaluate_rescheduled(SearchSolution& s, OBJ_VALUE& values, Problem& problem,
                          const RescheduleStart& start, int freeze_time) {
  s.evaluate_with_freeze(problem, start.reference.timing_view(), freeze_time);
  s.compute_objectives(values, problem);
  deviation_measures(s, values, problem.Orders, problem.Jobs, start.reference,
                     start.reference_shop->orders, start.reference_shop->jobs,
                     start.reference_setups);
}

namespace {

// The frozen-aware operators and the freeze-aware timing with the deviation
// measures.
struct FrozenMoves {
  // freeze and start are held by reference, so both must outlive the TabuRun that owns this
  // object; in run_reschedule they are locals declared before it.
  const FreezeContext& freeze;
  const RescheduleStart& start;
  int freeze_time = 0;
  FrozenReference reference;

  template <class Pick>
  bool apply(int k, SearchSolution& w, const Problem& problem, Random& rng,
             OperatorWorkspace& workspace, Pick&& pick) const {
    return apply_frozen_operator_picking(k, w, problem, freeze, rng, workspace,
                                         std::forward<Pick>(pick));
  }
  int pick_late_job(SearchSolution& w, Problem& problem, OBJ_VALUE& values, Random& rng) const {
    return pick_late_job_frozen(w, problem, freeze, values, rng);
  }
  void evaluate(SearchSolution& w, Problem& problem, OBJ_VALUE& values) const {
    evaluate_rescheduled(w, values, problem, start, freeze_time);
  }
  const FrozenReference* frozen() const { return &reference; }
};

void write_reschedule_head(std::ostream& out, const Problem& problem, FreezeOrder order) {
  out << ' ' << kTabuSearchMethod << '\n'
      << "Input file :" << problem.input_file_name << '\n'
      << "Machine: " << problem.N_Machine << " Orders: " << problem.N_Order
      << " Jobs:" << problem.N_Job << '\n'
      << "Initialize with the actual schedule for rescheduling!\n"
      << "Type: " << freeze_order_description(order) << "\n\n";
}

// The run's summary; run.neighbour_values holds the best solution's values.
void write_reschedule_tail(std::ostream& out, int64_t seconds, const TabuRun<FrozenMoves>& run,
                           bool frozen_part_kept) {
  out << '\n' << elapsed_time_text(static_cast<double>(seconds)) << "\n\n";
  out << "Number of evaluated schedule: " << run.evaluated << '\n';
  out << "best step: " << run.best_step << "best loop: " << run.best_loop << '\n';
  out << '\n';
  write_values_listing(out, run.neighbour_values);
  out << '\n';
  write_deviation_listing(out, run.neighbour_values);
  out << "\n\n";
  out << " size of TabuList: " << run.tabu.count() << '\n';
  out << '\n';
  out << (frozen_part_kept ? "Freeze interval OK!" : "Freeze interval Modified!") << '\n';
}

}  // namespace

// Checks memory with the tabu list size and a single search, resets the status, opens the log and
// prepares the start. It then runs the tabu steps interactively and times the best again before
// logging, checking and publishing it.
int run_reschedule(Problem& problem, ProcessState& state, Rescheduler& rescheduler,
                   UserInterface& ui, Random& rng, FreezeOrder order, int freeze_time) {
  if (!search_memory_accepted(problem, state.run.tabu_size, 1, state.memory_limit, ui)) {
    return kRunRefused;
  }
  RunStatus& st = state.status;
  st = RunStatus{};
  st.title = "VEMA Solver";
  st.show_rescheduling = true;
  ui.run_progress(RunEvent::kStarted, st);

  RunLog log;
  if (!open_run_log(log, state, ui)) {
    ui.run_progress(RunEvent::kLogNotOpened, st);
    return -1;
  }
  std::ostream& out = log.out();
  write_reschedule_head(out, problem, order);

  StepRules rules;
  rules.steps = state.run.steps;
  st.steps = rules.steps;
  st.start_time = rng.clock().time_of_day();
  rng.seed_from_clock();

  RescheduleStart start = prepare_reschedule_start(rescheduler, problem, state, order, freeze_time);
  out << " Objective values of the stopped schedule:\n";
  write_values_listing(out, start.reference_shop->values);
  out << "\n\n Objective values of the initial schedule:\n";
  write_values_listing(out, start.values);
  out << '\n';
  st.initial_values = start.values;

  const FreezeContext freeze{start.reference, freeze_time};
  const FrozenReference reference{&start.reference, freeze_time, &start.reference_shop->orders,
                                  &start.reference_shop->jobs, &start.reference_setups};
  // Only start.initial is moved out; the other members of start stay valid for freeze, reference
  // and FrozenMoves, which point to them.
  TabuRun<FrozenMoves> run(FrozenMoves{freeze, start, freeze_time, reference},
                           std::move(start.initial), start.values, problem, state.engine);
  const int64_t seconds = run_interactive_steps(run, rules, problem, state, ui, rng);

  // neighbour_values is reused for the best's values and deviation measures, so the tail listing
  // reads them from there.
  evaluate_rescheduled(run.best, run.neighbour_values, problem, start, freeze_time);
  const bool frozen_part_kept =
      freeze_interval_check(run.best, start.reference, problem.Jobs, problem.Machines);
  write_reschedule_tail(out, seconds, run, frozen_part_kept);
  st.frozen_part_kept = frozen_part_kept;

  // The frozen tasks of the new current schedule keep the reference's times.
  const FreezeTiming freeze_timing{start.reference.timing_view(), freeze_time};
  publish_solution(run.best, problem, state, &freeze_timing);
  rescheduler.set_snapshot_to_draw(start.reference_shop);

  finish_run_log(log, st, ui);
  ui.run_progress(RunEvent::kFinished, st);
  problem.first_run = false;
  return 1;
}

}  // namespace vema
