/*
 * Runs tabu searches over a problem's job-to-machine assignment and hands the best solution back
 * as the current schedule. A run picks its start: random on the first run, otherwise the current
 * schedule if the planner asks for it and it fits. It evaluates that start, steps a TabuRun, then
 * evaluates the best solution and publishes it through J_A, M_wload and current_schedule. The
 * interactive and autostop runs differ only in their StepRules. Batch mode uses the quiet
 * run_one_search loop, which can reuse a SearchScratch's TabuRun across searches on one problem.
 * Every run checks the memory limit and opens its log before searching, and clears first_run only
 * after it completes.
 */
#include "search/tabu_search.h"

#include <cstdint>
#include <ostream>
#include <utility>

#include "schedule/timing.h"
#include "search/operators.h"
#include "search/run_log.h"
#include "search/search_memory.h"
#include "search/tabu_loop.h"

namespace vema {

// Timing has to come before compute_objectives, because the objectives are read from the timed
// schedule; with a freeze, the reference's timing and freeze time are used instead of plain
// evaluation.
OBJ_VALUE publish_current_schedule(Problem& problem, ProcessState& state,
                                   const FreezeTiming* freeze) {
  if (freeze != nullptr) {
    evaluate_with_freeze(state.current_schedule, problem, freeze->reference, freeze->freeze_time);
  } else {
    evaluate(state.current_schedule, problem);
  }
  OBJ_VALUE values;
  compute_objectives(state.current_schedule, values, problem);
  state.current_values.set_from(values, problem.N_Order, problem.N_Job, problem.N_Machine);
  return values;
}

void publish_solution(const SearchSolution& solution, Problem& problem, ProcessState& state,
                      const FreezeTiming* freeze) {
  // J_A and M_wload are filled first because build_from_assignment reads the assignment from them,
  // not from the solution.
  solution.export_arrays(problem.J_A, problem.M_wload);
  state.current_schedule.build_from_assignment(problem.N_Order, problem.N_Job, problem.N_Machine,
                                               problem.J_A, problem.M_wload);
  publish_current_schedule(problem, state, freeze);
}

namespace {

// A random starting solution, also written into J_A and M_wload.
// The run has seeded the generator at its start; the random start draws on
// from there.
SearchSolution random_start(Problem& problem, Random& rng) {
  SearchSolution s(problem);
  s.fill_random(problem, rng);
  s.export_arrays(problem.J_A, problem.M_wload);
  return s;
}

// For example, a schedule kept from a 40-job problem is rejected once a 50-job problem is loaded,
// and the caller falls back to a random start.
bool schedule_fits(const SCH& schedule, const Problem& problem) {
  return schedule.has_arrays() && schedule.n_jobs == problem.N_Job &&
         schedule.n_machines == problem.N_Machine;
}

}  // namespace

SearchSolution starting_solution(Problem& problem, ProcessState& state, UserInterface& ui,
                                 Random& rng, std::ostream* log) {
  // On the first run the planner is never asked about reloading.
  if (problem.first_run) {
    if (log != nullptr) *log << "First running: Initialize with random values\n";
    return random_start(problem, rng);
  }
  // The question comes before the fit check, so a yes on a schedule that does not fit still ends
  // in a random start.
  if (ui.ask("Would You like to reload the last Sch values?") &&
      schedule_fits(state.current_schedule, problem)) {
    if (log != nullptr) *log << "\nInitialize with last schedule!\n";
    return SearchSolution(state.current_schedule);
  }
  if (log != nullptr) *log << "Initialize with random values!\n";
  return random_start(problem, rng);
}

SearchSolution logged_starting_solution(Problem& problem, ProcessState& state, UserInterface& ui,
                                        Random& rng, std::ostream& log, OBJ_VALUE& values) {
  // Seeding before starting_solution means a random start draws from a fresh clock seed.
  rng.seed_from_clock();
  SearchSolution start = starting_solution(problem, state, ui, rng, &log);
  evaluate_into(start, problem, values);
  log << "\n Objective values of the initialized schedule:\n";
  write_values_listing(log, values);
  log << '\n';
  return start;
}

namespace {

enum class Variant { kPlain, kAutostop };

void write_search_head(std::ostream& out, Variant variant, const Problem& problem) {
  if (variant == Variant::kPlain) {
    out << kTabuSearchMethod << ".\n";
  } else {
    out << "Tabu Search with AUTOSTOP.\n";
  }
  out << "Input file :" << problem.input_file_name << '\n'
      << "Machine: " << problem.N_Machine << " Orders: " << problem.N_Order
      << " Jobs:" << problem.N_Job << '\n';
}

// The run's summary; run.neighbour_values holds the best solution's values.
void write_search_tail(std::ostream& out, int64_t seconds, const TabuRun<PlainMoves>& run) {
  // seconds is the whole-second count returned by run_interactive_steps.
  out << '\n' << elapsed_time_text(static_cast<double>(seconds)) << '\n' << '\n';
  out << "Number of evaluated schedule: " << run.evaluated << '\n';
  out << "best step: " << run.best_step << "best loop: " << run.best_loop << '\n';
  out << '\n';
  write_values_listing(out, run.neighbour_values);
  out << "\n\n";
  out << " size of TabuList: " << run.tabu.count() << '\n';
}

int run_interactive(Variant variant, Problem& problem, ProcessState& state, UserInterface& ui,
                    Random& rng) {
  // A refused run returns before the status is reset or a log opened, so the previous run's status
  // stays as it was.
  if (!search_memory_accepted(problem, state.run.tabu_size, 1, state.memory_limit, ui)) {
    return kRunRefused;
  }
  RunStatus& st = state.status;
  st = RunStatus{};
  st.title = "VEMA Solver";
  ui.run_progress(RunEvent::kStarted, st);

  RunLog log;
  // On failure kStarted has already been shown, so kLogNotOpened tells the interface the run ended
  // without searching.
  if (!open_run_log(log, state, ui)) {
    ui.run_progress(RunEvent::kLogNotOpened, st);
    return -1;
  }
  std::ostream& out = log.out();
  write_search_head(out, variant, problem);

  const RunParameters& params = state.run;
  // A plain run keeps the default rules with only the step count set; autostop may leave a step
  // early from min_loop, rejects equal moves and stops after max_steps_without_improvement steps
  // without a new best.
  StepRules rules;
  rules.steps = params.steps;
  if (variant == Variant::kAutostop) {
    rules.leave = EarlyLeave::kFromMinLoop;
    rules.min_loop = params.min_loop;
    rules.accept_equal = false;
    rules.autostop = true;
    rules.max_steps_without_improvement = params.max_steps_without_improvement;
  }
  st.steps = rules.steps;
  st.start_time = rng.clock().time_of_day();
  // The progress window shows the start and the number of steps before the
  // starting solution may ask whether to reload the last schedule.
  ui.run_progress(RunEvent::kParameters, st);

  OBJ_VALUE start_values;
  SearchSolution start = logged_starting_solution(problem, state, ui, rng, out, start_values);

  // The run takes ownership of start, so start must not be used after this move.
  TabuRun<PlainMoves> run(PlainMoves{}, std::move(start), start_values, problem, state.engine);
  const int64_t seconds = run_interactive_steps(run, rules, problem, state, ui, rng);

  // neighbour_values is overwritten with the best solution's objectives because write_search_tail
  // lists it as such.
  evaluate_into(run.best, problem, run.neighbour_values);
  write_search_tail(out, seconds, run);

  publish_solution(run.best, problem, state);
  finish_run_log(log, st, ui);
  ui.run_progress(RunEvent::kFinished, st);
  // first_run is cleared only here, so a refused run or one whose log failed still starts randomly
  // next time.
  problem.first_run = false;
  return 1;
}

}  // namespace

int run_tabu_search(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng) {
  return run_interactive(Variant::kPlain, problem, state, ui, rng);
}

int run_autostop(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng) {
  return run_interactive(Variant::kAutostop, problem, state, ui, rng);
}

SearchScratch::SearchScratch() = default;
SearchScratch::~SearchScratch() = default;

struct SearchScratchAccess {
  // The scratch's run, made anew for another problem or another layout,
  // restarted from `start` (evaluated into start_values) otherwise.
  static TabuRun<PlainMoves>& run_from(SearchScratch& scratch, const SearchSolution& start,
                                       OBJ_VALUE& start_values, Problem& problem,
                                       SearchEngine engine) {
    // Reuse needs the same Problem object and equal job and machine counts; the best is then
    // overwritten in place and the run restarted without rebuilding its tables.
    std::unique_ptr<TabuRun<PlainMoves>>& run = scratch.run_;
    if (run && scratch.problem_ == &problem && run->best.n_jobs() == start.n_jobs() &&
        run->best.n_machines() == start.n_machines()) {
      run->best.assign_from(start);
      evaluate_into(run->best, problem, start_values);
      run->restart(start_values, engine);
    } else {
      // A fresh run is built from a copy, so the caller's start is never moved from.
      SearchSolution copy(start);
      evaluate_into(copy, problem, start_values);
      run = std::make_unique<TabuRun<PlainMoves>>(PlainMoves{}, std::move(copy), start_values,
                                                  problem, engine);
      // Re-tied to this problem, so a later call with it can reuse the run.
      scratch.problem_ = &problem;
    }
    return *run;
  }
};

OneSearchResult run_one_search(int steps, int loops, int min_loop,
                               int max_steps_without_improvement, SearchSolution& solution,
                               Problem& problem, ProcessState& state, UserInterface& ui,
                               Random& rng, SearchScratch* scratch) {
  const int tabu_size = state.run.tabu_size;
  const Clock& clock = rng.clock();
  rng.seed_from_clock();
  state.stop_requested = false;
  const int64_t start_time = clock.now_seconds();

  // Without a scratch the run lives in own and is destroyed when this call returns.
  SearchScratch own;
  OBJ_VALUE start_values;
  TabuRun<PlainMoves>& run = SearchScratchAccess::run_from(
      scratch != nullptr ? *scratch : own, solution, start_values, problem, state.engine);
  OperatorCounters counters;  // counted as in the interactive runs, shown nowhere
  // Steps count from 1, the same numbering that min_loop and best_step use.
  for (int s = 1; s <= steps; ++s) {
    // The stop flag is read before process_events, so a request raised while events are handled
    // takes effect at the next step.
    if (state.stop_requested) {
      state.status.stopped = true;
      ui.message("Batch Scheduling Process stopped!");
      break;
    }
    ui.process_events();
    run.try_neighbours(may_leave_early(EarlyLeave::kAfterFirstOrFromMinLoop, s, min_loop), loops,
                       tabu_size, state.priorities, state.operator_priority, problem, rng);
    run.finish_step(counters);
    run.improve(s, false, state.priorities, counters);
    // For example, with best_step 12 and a limit of 30, the loop ends after step 43 (43 > 42).
    if (s > run.best_step + max_steps_without_improvement) break;
  }

  OneSearchResult result;
  result.elapsed = static_cast<double>(clock.now_seconds() - start_time);
  result.best_step = run.best_step;
  result.best_loop = run.best_loop;
  // The best is copied back and re-evaluated, so the caller receives a timed solution with
  // matching objectives.
  solution.assign_from(run.best);
  evaluate_into(solution, problem, result.values);
  return result;
}

int run_batch(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng) {
  if (!search_memory_accepted(problem, state.run.tabu_size, 1, state.memory_limit, ui)) {
    return kRunRefused;
  }
  RunStatus& st = state.status;
  st = RunStatus{};
  RunLog log;
  if (!open_run_log(log, state, ui)) {
    ui.message("File opening error! Process stopped.");
    return -1;
  }
  st.title = "VEMA Solver";
  st.kind = RunKind::kBatch;
  st.subtitle = "Batch scheduling mode";
  st.show_objectives = false;
  st.show_controls = false;
  ui.run_progress(RunEvent::kStarted, st);

  std::ostream& out = log.out();
  out << "Tabu Search in bacth mode.\n"
      << " Input file :" << problem.input_file_name << '\n';
  write_problem_sizes(out, problem);
  rng.seed_from_clock();
  // The batch start may still ask the planner whether to reload the last schedule.
  SearchSolution solution = starting_solution(problem, state, ui, rng, &out);

  // The parameters are copied, so the values logged are exactly those passed to the search.
  const RunParameters params = state.run;
  state.stop_requested = false;
  write_search_parameters(out, params);
  write_operator_priorities(out, state.operator_priority);
  out << "ObjF:\tLOrder\tLJob\tsumT\tmaxT\tSet\tmaxC\tRunT\tBStep\n";
  write_objective_priorities(out, state.priorities);
  // Six dash columns underline the objective priority row.
  for (int i = 0; i < 6; ++i) out << "\t------";
  out << '\n';

  OBJ_VALUE values;
  evaluate_into(solution, problem, values);
  out << "init";
  write_six(out, values);
  out << '\n';

  // No scratch is passed, so the batch search builds its tables anew.
  const OneSearchResult r =
      run_one_search(params.steps, params.loops_per_step, params.min_loop,
                     params.max_steps_without_improvement, solution, problem, state, ui, rng);
  out << "search";
  write_six(out, r.values);
  out << '\t' << batch_time_text(r.elapsed) << "\t[" << r.best_step << "]\n";

  // The solution holds the best found, so this publishes it as the current schedule without a
  // freeze.
  publish_solution(solution, problem, state);
  finish_run_log(log, st, ui);
  ui.run_progress(RunEvent::kFinished, st);
  problem.first_run = false;
  return 1;
}

}  // namespace vema
