/*
 * Runs the iterated greedy team as a rescheduling run. It checks the memory need, opens the run
 * log, builds the start from the rescheduler and logs the values of the reference and of the timed
 * initial schedule. Each team member is an IteratedGreedy whose placement evaluator reaches
 * evaluate_rescheduled through the one shared evaluation, and which is given the freeze time
 * through keep_frozen. Afterwards the team's best is timed and measured again and checked against
 * the freeze interval. It is then logged and published with the reference's timing, and the
 * reference shop becomes the snapshot to draw.
 */
#include "reschedule/reschedule_greedy.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>

#include "reschedule/reschedule_search.h"
#include "search/greedy_team.h"
#include "search/iterated_greedy.h"
#include "search/run_log.h"
#include "search/search_memory.h"
#include "search/tabu_search.h"

namespace vema {

int run_reschedule_greedy(Problem& problem, ProcessState& state, Rescheduler& rescheduler,
                          UserInterface& ui, Random& rng, FreezeOrder order, int freeze_time) {
  const Clock& clock = rng.clock();
  const Deadline deadline = Deadline::after(clock, state.greedy.seconds);
  // A thread setting of zero or below falls back to the hardware thread count.
  const int wanted = state.greedy.threads > 0 ? state.greedy.threads : hardware_threads();
  if (!search_memory_accepted(problem, 0, wanted, state.memory_limit, ui,
                              greedy_solutions(state.engine))) {
    // Refused before the status is reset or any progress event is sent, so the previous status
    // stays as it was.
    return kRunRefused;
  }
  RunStatus& st = state.status;
  st = RunStatus{};
  st.title = "VEMA Solver";
  st.show_rescheduling = true;
  st.show_controls = false;
  ui.run_progress(RunEvent::kStarted, st);

  RunLog log;
  if (!open_run_log(log, state, ui)) {
    ui.run_progress(RunEvent::kLogNotOpened, st);
    return -1;
  }
  std::ostream& out = log.out();
  const int iterations = state.run.steps;
  st.steps = iterations;
  st.start_time = clock.time_of_day();
  ui.run_progress(RunEvent::kParameters, st);
  rng.seed_from_clock();

  RescheduleStart start = prepare_reschedule_start(rescheduler, problem, state, order, freeze_time);
  SearchSolution solution(start.initial);
  const int searches = greedy_searches(state.greedy, state.engine, problem, solution);
  out << kIteratedGreedyMethod << ".\n"
      << "Input file :" << problem.input_file_name << '\n'
      << "Machine: " << problem.N_Machine << " Orders: " << problem.N_Order
      << " Jobs:" << problem.N_Job << '\n';
  write_greedy_parameters(out, state, searches);
  out << "Initialize with the actual schedule for rescheduling!\n"
      << "Type: " << freeze_order_description(order) << "\n\n";
  out << " Objective values of the stopped schedule:\n";
  write_values_listing(out, start.reference_shop->values);
  out << "\n\n Objective values of the initial schedule:\n";
  write_values_listing(out, start.values);
  out << '\n';
  st.initial_values = start.values;
  st.best_step = 0;
  st.best_values = start.values;
  // One entry per iteration plus slot 0 for the initial values; for example 100 steps give 101
  // entries, and a negative step count leaves only slot 0.
  st.history.assign(static_cast<size_t>(std::max(iterations, 0)) + 1, OBJ_VALUE{});
  st.improvement_list.assign(static_cast<size_t>(std::max(iterations, 0)) + 1, 0);
  ui.run_progress(RunEvent::kBest, st);

  // Every schedule timed with the freeze and measured against the reference.
  RescheduledEvaluation evaluation;
  // FrozenReference and the evaluation lambda point into start, so start must outlive the whole
  // team run, which it does as a local of this function.
  evaluation.reference =
      FrozenReference{&start.reference, freeze_time, &start.reference_shop->orders,
                      &start.reference_shop->jobs, &start.reference_setups};
  evaluation.full = [&](SearchSolution& s, OBJ_VALUE& values) {
    evaluate_rescheduled(s, values, problem, start, freeze_time);
  };
  state.stop_requested = false;
  const int64_t start_time = clock.now_seconds();
  // Called once per team member; every member gets its own IteratedGreedy, but all share solution,
  // evaluation and state.
  const SearchMaker make = [&](int) {
    auto search = std::make_unique<IteratedGreedy>(
        problem, state.greedy,
        make_placement_evaluator(problem, state.engine, solution, &evaluation));
    search->keep_frozen(freeze_time);
    return search;
  };
  TeamPlan plan;
  plan.searches = searches;
  plan.iterations = iterations;
  plan.deadline = deadline;
  GreedyProgress progress(state, ui);
  GreedyOutcome outcome = run_greedy_team(make, solution, plan, state.priorities, rng, progress);
  // The step of the team's best, not of the best a thread happened to
  // report first.
  state.status.best_step = outcome.best_iteration;
  state.status.budget_ended = outcome.out_of_time;

  // The best timed and measured again, as the tabu rescheduling run ends.
  evaluate_rescheduled(solution, outcome.values, problem, start, freeze_time);
  // False on the first frozen step or frozen machine position that differs; the result is only
  // logged and reported, and the solution is published either way.
  const bool frozen_part_kept =
      freeze_interval_check(solution, start.reference, problem.Jobs, problem.Machines);
  write_greedy_tail(out, clock.now_seconds() - start_time, outcome);
  out << '\n';
  write_deviation_listing(out, outcome.values);
  out << "\n\n";
  out << (frozen_part_kept ? "Freeze interval OK!" : "Freeze interval Modified!") << '\n';
  st.frozen_part_kept = frozen_part_kept;
  st.best_values = outcome.values;

  // The frozen tasks of the new current schedule keep the reference's times.
  const FreezeTiming freeze_timing{start.reference.timing_view(), freeze_time};
  publish_solution(solution, problem, state, &freeze_timing);
  rescheduler.set_snapshot_to_draw(start.reference_shop);

  finish_run_log(log, st, ui);
  ui.run_progress(RunEvent::kFinished, st);
  problem.first_run = false;
  return 1;
}

}  // namespace vema
