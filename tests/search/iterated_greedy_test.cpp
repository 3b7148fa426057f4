// The iterated greedy: the insertion search it is built on, the search
// itself (never worse than its start, the enumerated optimum on tiny
// problems, repeatable, stoppable) and the interactive run (log, progress,
// stop question, starting solution, publishing).
#include "search/iterated_greedy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fixed_clock.h"
#include "generator/generator.h"
#include "log_listings.h"
#include "problem/input_reader.h"
#include "schedule/schedule_file.h"
#include "scripted_ui.h"
#include "search/enumeration.h"
#include "search/greedy_team.h"
#include "search/insertion_search.h"
#include "search/move_evaluator.h"
#include "search/operators.h"
#include "search/process_state.h"
#include "search/search_memory.h"
#include "search/solution_invariants.h"
#include "search/tabu_search.h"
#include "temp_dir.h"
#include "test_problems.h"
#include "text_files.h"

namespace vema {
namespace {

using testing::file_text;
using testing::FixedClock;
using testing::ScriptedUi;
using testing::solution_invariants;
using testing::TempDir;
using testing::values_listing;

// A problem from the generator with a fixed seed, read as the scheduler
// reads it. With `keep` > 0 only that many orders, spread over the
// execution types, are kept.
Problem generated(const GeneratorParameters& parameters, GenerationMethod method, uint64_t seed,
                  int keep = 0) {
  FixedClock clock;
  Random rng(clock);
  rng.set_fixed_seed(seed);
  GeneratedProblem g = generate_problem(parameters, method, rng);
  if (keep > 0) {
    std::vector<ORDER> kept(1);
    const int stride = std::max(1, g.N_Order / keep);
    for (int o = 1; o <= g.N_Order && static_cast<int>(kept.size()) <= keep; o += stride) {
      kept.push_back(g.Orders[static_cast<size_t>(o)]);
      kept.back().ID = static_cast<int>(kept.size()) - 1;
    }
    g.Orders = kept;
    g.N_Order = keep;
  }
  Problem p = testing::problem_from_text(input_file_text(g));
  p.first_run = true;
  p.input_file_name = "generated";
  return p;
}

// Two machines of step 1, six one-job orders with setups and due dates
// tight enough for some to be late.
Problem one_stage_tiny(uint64_t seed) {
  GeneratorParameters p;
  p.machines_average = 2;
  p.machines_deviation = 0;
  p.orders_average = 6;
  p.jobs_average = 1;
  p.jobs_deviation = 0;
  p.calendar_count = 3;
  p.availability_average = 300;
  p.window_average = 150;
  p.machine_requirements = 1;
  return generated(p, GenerationMethod::kOneStage, seed);
}

// One machine per group and five one-job orders with routes over several
// groups.
Problem multi_stage_tiny(uint64_t seed) {
  GeneratorParameters p;
  p.machines_average = 1;
  p.machines_deviation = 0;
  p.orders_average = 1;
  p.orders_deviation = 0;
  p.jobs_average = 1;
  p.jobs_deviation = 0;
  p.calendar_count = 3;
  p.availability_average = 300;
  p.window_average = 300;
  p.machine_requirements = 1;
  return generated(p, GenerationMethod::kBasic, seed, 5);
}

// A few hundred jobs on several machines per group: large enough for the
// ranked insertion.
Problem medium(uint64_t seed) {
  GeneratorParameters p;
  p.machines_average = 3;
  p.orders_average = 3;
  p.jobs_average = 6;
  return generated(p, GenerationMethod::kBasic, seed);
}

SearchSolution random_solution(const Problem& problem, uint64_t seed) {
  FixedClock clock;
  Random rng(clock);
  rng.set_fixed_seed(seed);
  SearchSolution s(problem.N_Order, problem.N_Job, problem.N_Machine);
  s.random_assignment(problem, rng);
  return s;
}

OBJ_VALUE values_of(const SearchSolution& solution, Problem& problem) {
  SearchSolution s(solution);
  OBJ_VALUE v;
  evaluate_into(s, problem, v);
  return v;
}

void expect_same_objectives(const OBJ_VALUE& a, const OBJ_VALUE& b) {
  for (int i = 1; i <= kObjectives; ++i) {
    EXPECT_EQ(a.objective(i), b.objective(i)) << "objective " << i;
  }
  EXPECT_EQ(a.n_of_Scheduled_Jobs, b.n_of_Scheduled_Jobs);
}

bool same_tables(const SearchSolution& a, const SearchSolution& b) {
  for (int m = 1; m <= a.n_machines(); ++m) {
    for (int p = 0; p <= a.sequence(m)[0]; ++p) {
      if (a.sequence(m)[p] != b.sequence(m)[p]) return false;
      if (p > 0 && a.step_at(m)[p] != b.step_at(m)[p]) return false;
    }
  }
  for (int j = 1; j <= a.n_jobs(); ++j) {
    for (int l = 0; l <= route_length(a.assignment(j)[0]); ++l) {
      if (a.assignment(j)[l] != b.assignment(j)[l]) return false;
      if (l > 0 && a.position_of(j)[l] != b.position_of(j)[l]) return false;
    }
  }
  return true;
}

// ------------------------------------------------------ insertion search

TEST(InsertionSearch, AJobPutBackAtItsPlacementRestoresTheSolution) {
  Problem problem = medium(3);
  const SearchSolution start = random_solution(problem, 5);
  for (int j = 1; j <= problem.N_Job; j += 7) {
    SearchSolution s(start);
    const Placement p = placement_of(s, j);
    remove_job(s, j);
    make_placement(s, p);
    ASSERT_TRUE(same_tables(s, start)) << "job " << j;
  }
}

// The evaluator keeps a twin of its current solution to try placements on;
// after removals, trials and placements both must still be the solution
// they stand for.
TEST(InsertionSearch, EvaluatorValuesFollowRemovalsTrialsAndPlacements) {
  Problem problem = medium(4);
  std::unique_ptr<PlacementEvaluator> ev = make_full_evaluator(problem);
  ev->reset(random_solution(problem, 6));
  InsertionSearch search(problem);
  FixedClock clock;
  Random rng(clock);
  const Priorities priorities;
  for (int j = 1; j <= problem.N_Job; j += 11) {
    const OBJ_VALUE before = ev->current_values();
    const Placement old = placement_of(ev->current(), j);
    ev->remove(j);
    expect_same_objectives(ev->current_values(), values_of(ev->current(), problem));
    EXPECT_EQ(ev->current_values().n_of_Scheduled_Jobs, problem.N_Job - 1);
    OBJ_VALUE old_values;
    ev->try_placement(old, old_values);
    expect_same_objectives(old_values, before);
    Placement p;
    OBJ_VALUE v;
    ASSERT_TRUE(search.best(j, 1, *ev, priorities, &rng, &old, p, v));
    EXPECT_TRUE(not_worse_than(v, before, priorities)) << "job " << j;
    ev->place(p);
    ASSERT_TRUE(solution_invariants(ev->current(), problem));
    expect_same_objectives(ev->current_values(), v);
    expect_same_objectives(ev->current_values(), values_of(ev->current(), problem));
  }
}

// With few placements every one is tried: no placement of the job, tried
// one by one, is better than the one found.
TEST(InsertionSearch, ASmallProblemsBestInsertionBeatsEveryPlacement) {
  int tried = 0;
  for (const uint64_t seed : {1, 2, 3}) {
    Problem problem = multi_stage_tiny(seed);
    std::unique_ptr<PlacementEvaluator> ev = make_full_evaluator(problem);
    const SearchSolution start = random_solution(problem, seed);
    InsertionOptions every;
    every.exhaustive_limit = 1 << 20;
    InsertionSearch search(problem, every);
    const Priorities priorities;
    for (int j = 1; j <= problem.N_Job; ++j) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " job " << j);
      ev->reset(start);
      ev->remove(j);
      Placement found;
      OBJ_VALUE found_values;
      ASSERT_TRUE(search.best(j, 1, *ev, priorities, nullptr, nullptr, found, found_values));
      const ORDER& order = problem.Orders[problem.Jobs[j].O_ID];
      for (int r = 1; r <= order.R_feasible[0]; ++r) {
        const int route = order.R_feasible[r];
        // Every machine and position of every step (routes of up to four
        // steps over one machine per group).
        Placement p;
        p.job = j;
        p.route = route;
        const int k = route_length(route);
        std::vector<int> counts(static_cast<size_t>(k) + 1);
        for (int l = 1; l <= k; ++l) {
          p.machine[l] = order.allowed_machines[R_MG_ex[route][l]][1];
          counts[l] = ev->current().sequence(p.machine[l])[0] + 1;
          p.position[l] = 1;
        }
        for (;;) {
          OBJ_VALUE v;
          ev->try_placement(p, v);
          ++tried;
          EXPECT_FALSE(better_than(v, found_values, priorities));
          int l = k;
          while (l >= 1 && p.position[l] == counts[l]) p.position[l--] = 1;
          if (l < 1) break;
          ++p.position[l];
        }
      }
    }
  }
  EXPECT_GT(tried, 30);
}

TEST(InsertionSearch, ABlockStandsTogetherOnEveryMachineOfItsRoute) {
  Problem problem = medium(5);
  std::unique_ptr<PlacementEvaluator> ev = make_full_evaluator(problem);
  ev->reset(random_solution(problem, 2));
  InsertionSearch search(problem);
  const Priorities priorities;
  int blocks = 0;
  for (int o = 1; o <= problem.N_Order; ++o) {
    const ORDER& order = problem.Orders[o];
    if (order.NJob < 2) continue;
    ++blocks;
    std::vector<int> jobs;
    for (int j = order.FirstJob; j < order.FirstJob + order.NJob; ++j) jobs.push_back(j);
    ev->remove(jobs.data(), order.NJob);
    Placement p;
    OBJ_VALUE v;
    ASSERT_TRUE(search.best(order.FirstJob, order.NJob, *ev, priorities, nullptr, nullptr, p, v));
    ev->place(p);
    expect_same_objectives(ev->current_values(), v);
    const SearchSolution& s = ev->current();
    ASSERT_TRUE(solution_invariants(s, problem));
    for (int l = 1; l <= route_length(p.route); ++l) {
      for (int i = 0; i < order.NJob; ++i) {
        EXPECT_EQ(s.sequence(p.machine[l])[p.position[l] + i], order.FirstJob + i);
      }
    }
  }
  EXPECT_GT(blocks, 0);
}

struct Shop {
  const char* name;
  Problem (*make)(uint64_t);
};

Problem busy_shop(uint64_t) { return testing::example_problem("busy_shop.sif"); }

const Shop kShops[] = {{"busy shop", busy_shop},
                       {"one stage", one_stage_tiny},
                       {"multi-stage", multi_stage_tiny},
                       {"medium", medium}};

// Every removal, trial and placement of jobs and whole orders that the
// insertion search makes on random shops, evaluated incrementally and in
// full side by side (the checked evaluator throws at the first difference).
TEST(InsertionSearch, IncrementalEvaluationEqualsTheFullOne) {
  Priorities only_setups;
  only_setups.objective = {0, 0, 0, 0, 0, 10, 0, 0, 0, 0};
  for (const Shop& shop : kShops) {
    for (const uint64_t seed : {3, 4}) {
      SCOPED_TRACE(::testing::Message() << shop.name << " seed " << seed);
      Problem problem = shop.make(seed);
      const SearchSolution start = random_solution(problem, seed);
      ASSERT_TRUE(evaluates_incrementally(problem, start));
      std::unique_ptr<PlacementEvaluator> ev = make_checked_evaluator(problem);
      InsertionSearch search(problem);
      FixedClock clock;
      Random rng(clock);
      rng.seed(seed);
      EXPECT_NO_THROW({
        ev->reset(start);
        for (int round = 0; round < 40; ++round) {
          const ORDER& order = problem.Orders[rng.mod(problem.N_Order) + 1];
          // A job of the order alone, or the whole order as one block.
          const bool whole = round % 2 == 1;
          const int first = whole ? order.FirstJob : order.FirstJob + rng.mod(order.NJob);
          const int count = whole ? order.NJob : 1;
          std::vector<int> jobs;
          for (int j = first; j < first + count; ++j) jobs.push_back(j);
          ev->remove(jobs.data(), count);
          Placement p;
          OBJ_VALUE v;
          if (search.best(first, count, *ev, round % 3 == 0 ? only_setups : Priorities{}, &rng,
                          nullptr, p, v)) {
            ev->place(p);
          }
        }
      });
      ASSERT_TRUE(solution_invariants(ev->current(), problem));
      expect_same_objectives(ev->current_values(), values_of(ev->current(), problem));
    }
  }
}

// The search decides by the values alone, so both evaluations lead a run
// with the same seed to the same schedule.
TEST(IteratedGreedy, IncrementalAndFullEvaluationGiveTheSameRun) {
  for (const Shop& shop : kShops) {
    SCOPED_TRACE(shop.name);
    Problem problem = shop.make(5);
    const SearchSolution start = random_solution(problem, 5);
    SearchSolution results[2] = {SearchSolution(start), SearchSolution(start)};
    GreedyOutcome outcomes[2];
    for (int i = 0; i < 2; ++i) {
      FixedClock clock;
      Random rng(clock);
      rng.seed(11);
      GreedyObserver quiet;
      IteratedGreedy search(
          problem, GreedyParameters{},
          i == 0 ? make_full_evaluator(problem) : make_incremental_evaluator(problem));
      outcomes[i] = search.run(results[i], 5, Priorities{}, rng, quiet);
    }
    EXPECT_TRUE(same_tables(results[0], results[1]));
    expect_same_objectives(outcomes[0].values, outcomes[1].values);
    EXPECT_EQ(outcomes[0].evaluated, outcomes[1].evaluated);
  }
}

// A run from a solution the incremental evaluation cannot reproduce (a job
// of a feasible order without a route) is evaluated in full and still ends
// with every value right.
TEST(IteratedGreedy, AStartWithAnUnplacedJobIsEvaluatedInFull) {
  Problem problem = medium(6);
  SearchSolution s = random_solution(problem, 6);
  remove_job(s, 1);
  ASSERT_FALSE(evaluates_incrementally(problem, s));
  FixedClock clock;
  Random rng(clock);
  GreedyObserver quiet;
  const GreedyOutcome outcome =
      IteratedGreedy(problem, GreedyParameters{}).run(s, 2, Priorities{}, rng, quiet);
  ASSERT_TRUE(solution_invariants(s, problem));
  expect_same_objectives(outcome.values, values_of(s, problem));
}

// Machine 1 (step 1) holds order 1's single job, route [1], and the first
// steps of order 2's `others` jobs, route [1, 2] with machine 2 (step 2):
// order 1's job, taken out, has others + 1 placements, none of them on a
// machine whose tasks are all last steps.
Problem one_job_beside(int others) {
  std::ostringstream t;
  t << "001|2|2|1\n";
  for (int m = 0; m < 2; ++m) {
    t << "100|" << m << "|1|" << m << '|' << m << "\n110|" << m << "|1\n120|" << m
      << "|0|100000\n130|" << m << "|1\n140|" << m << "|0|0|0\n";
  }
  t << "200|0|5000|0|1|5|0|0|0\n210|0|1\n220|0|0|0|0\n";
  t << "200|1|5000|0|" << others << "|5|0|1|0\n210|1|2\n220|1|0|0|0\n220|1|1|1|1\n";
  return testing::problem_from_text(t.str());
}

// Guards the boundary of the exhaustive search: a job with exactly
// exhaustive_limit placements has every one tried, one more and only the
// best ranked are.
TEST(InsertionSearch, EveryPlacementIsTriedUpToTheLimitAndOnlyTheRankedBeyond) {
  const InsertionOptions options;  // every placement up to 16, else 8 ranked
  const struct {
    int others;
    int64_t tried;
  } cases[] = {{options.exhaustive_limit - 1, options.exhaustive_limit},
               {options.exhaustive_limit, options.candidates}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.others);
    Problem problem = one_job_beside(c.others);
    std::unique_ptr<PlacementEvaluator> ev = make_incremental_evaluator(problem);
    ev->reset(random_solution(problem, 4));
    ev->remove(1);
    InsertionSearch search(problem, options);
    Placement p;
    OBJ_VALUE v;
    const int64_t before = ev->tried();
    ASSERT_TRUE(search.best(1, 1, *ev, Priorities{}, nullptr, nullptr, p, v));
    EXPECT_EQ(ev->tried() - before, c.tried);
  }
}

// Guards the tie rule: without a random generator the first of equally good
// placements is kept (all are equally good with every priority 0), on every
// path of the search: every placement tried, every position swept, the best
// ranked tried.
TEST(InsertionSearch, WithoutAGeneratorTheFirstOfEquallyGoodPlacementsIsKept) {
  Priorities none;
  none.objective = {};
  const struct {
    const char* path;
    Problem problem;
    int job;
  } cases[] = {{"every placement", one_job_beside(6), 1},
               {"swept", one_stage_tiny(2), 3},
               {"ranked", one_job_beside(30), 1},
               {"ranked, multi-stage", medium(3), 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Problem problem = c.problem;
    const SearchSolution start = random_solution(problem, 8);
    std::unique_ptr<PlacementEvaluator> ev = make_incremental_evaluator(problem);
    InsertionSearch search(problem);
    // A placement offered first stays chosen.
    ev->reset(start);
    const Placement old = placement_of(start, c.job);
    ev->remove(c.job);
    Placement p;
    OBJ_VALUE v;
    ASSERT_TRUE(search.best(c.job, 1, *ev, none, nullptr, &old, p, v));
    EXPECT_EQ(p, old);
    // Without one, the first enumerated: the order's first route, the first
    // allowed machine and the first position of every step (all tried or
    // swept), or the first of the ranked ones.
    ASSERT_TRUE(search.best(c.job, 1, *ev, none, nullptr, nullptr, p, v));
    const ORDER& order = problem.Orders[problem.Jobs[c.job].O_ID];
    if (std::string(c.path).rfind("ranked", 0) == 0) continue;
    EXPECT_EQ(p.route, order.R_feasible[1]);
    for (int l = 1; l <= route_length(p.route); ++l) {
      EXPECT_EQ(p.machine[l], order.allowed_machines[R_MG_ex[p.route][l]][1]) << "step " << l;
      EXPECT_EQ(p.position[l], 1) << "step " << l;
    }
  }
}

// Guards the acceptance rule: a result not worse than the iteration's start
// is always kept (at temperature 0 too) without a draw; a worse one is kept
// only by a draw against the temperature, never at temperature 0.
TEST(IteratedGreedy, ResultsNotWorseAreKeptAndWorseOnesOnlyByTheTemperature) {
  OBJ_VALUE start;
  start.n_of_Late_Jobs = 5;
  start.sumTardiness = 100;
  OBJ_VALUE better = start, worse = start, other = start;
  better.sumTardiness = 90;
  worse.sumTardiness = 110;
  other.sumAbsLateness = 7;  // equal under the priorities
  const struct {
    const char* name;
    const OBJ_VALUE& result;
    double temperature;
    bool kept;
    bool draws;
  } cases[] = {
      {"equal at 0", start, 0, true, false},
      {"equal elsewhere at 0", other, 0, true, false},
      {"better at 0", better, 0, true, false},
      {"worse at 0", worse, 0, false, false},
      {"equal, warm", start, 50, true, false},
      {"worse, very hot", worse, 1e12, true, true},
      {"worse, nearly cold", worse, 1e-9, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixedClock clock;
    Random rng(clock), twin(clock);
    rng.seed(4);
    twin.seed(4);
    EXPECT_EQ(accept_result(c.result, start, c.temperature, Priorities{}, rng), c.kept);
    if (c.draws) twin.next();
    EXPECT_EQ(rng.next(), twin.next());
  }
}

int number_after_label(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// ------------------------------------------------------- the search

TEST(IteratedGreedy, NeverReturnsASolutionWorseThanItsStart) {
  const Shop cases[] = {
      {"busy shop", busy_shop}, {"one stage", one_stage_tiny}, {"medium", medium}};
  Priorities only_setups;
  only_setups.objective = {0, 0, 0, 0, 0, 10, 0, 0, 0, 0};
  Priorities none;
  none.objective = {};
  for (const Shop& c : cases) {
    for (const Priorities& priorities : {Priorities{}, only_setups, none}) {
      for (const uint64_t seed : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << c.name << " seed " << seed);
        Problem problem = c.make(seed);
        SearchSolution s = random_solution(problem, seed);
        const OBJ_VALUE start = values_of(s, problem);
        FixedClock clock;
        Random rng(clock);
        rng.seed(seed);
        GreedyObserver quiet;
        IteratedGreedy search(problem, GreedyParameters{});
        const GreedyOutcome outcome = search.run(s, 3, priorities, rng, quiet);
        ASSERT_TRUE(solution_invariants(s, problem));
        const OBJ_VALUE end = values_of(s, problem);
        expect_same_objectives(outcome.values, end);
        EXPECT_EQ(end.n_of_Scheduled_Jobs, problem.N_Job);
        EXPECT_TRUE(not_worse_than(end, start, priorities));
        EXPECT_EQ(outcome.iterations, 3);
      }
    }
  }
}

// The optimum under the default priorities, by the enumeration run.
OBJ_VALUE enumerated_optimum(Problem problem) {
  TempDir dir;
  FixedClock clock;
  Random rng(clock);
  ProcessState state;
  state.log_file = dir.file("enumeration.txt");
  ScriptedUi ui;
  EXPECT_EQ(run_enumeration(problem, state, ui, rng), 1);
  return state.current_values;
}

TEST(IteratedGreedy, ReachesTheEnumeratedOptimumOfTinyProblems) {
  const Shop cases[] = {{"one stage", one_stage_tiny}, {"multi-stage", multi_stage_tiny}};
  for (const Shop& c : cases) {
    for (const uint64_t seed : {1, 2, 3}) {
      SCOPED_TRACE(::testing::Message() << c.name << " seed " << seed);
      Problem problem = c.make(seed);
      ASSERT_FALSE(too_large_for_enumeration(problem));
      const OBJ_VALUE optimum = enumerated_optimum(problem);
      SearchSolution s = random_solution(problem, seed);
      FixedClock clock;
      Random rng(clock);
      rng.seed(seed);
      GreedyObserver quiet;
      IteratedGreedy search(problem, GreedyParameters{});
      const GreedyOutcome outcome = search.run(s, 40, Priorities{}, rng, quiet);
      EXPECT_TRUE(equal_to(outcome.values, optimum, Priorities{}))
          << "late orders " << outcome.values.n_of_Late_Orders << " / " << optimum.n_of_Late_Orders
          << ", sumT " << outcome.values.sumTardiness << " / " << optimum.sumTardiness
          << ", setups " << outcome.values.n_of_Setup << " / " << optimum.n_of_Setup
          << ", completion " << outcome.values.Completion_Time << " / " << optimum.Completion_Time;
    }
  }
}

TEST(IteratedGreedy, TheSameSeedGivesTheSameSchedule) {
  Problem problem = medium(7);
  const SearchSolution start = random_solution(problem, 7);
  SearchSolution results[2] = {SearchSolution(start), SearchSolution(start)};
  for (SearchSolution& s : results) {
    FixedClock clock;
    Random rng(clock);
    rng.seed(99);
    GreedyObserver quiet;
    IteratedGreedy(problem, GreedyParameters{}).run(s, 4, Priorities{}, rng, quiet);
  }
  EXPECT_TRUE(same_tables(results[0], results[1]));
}

// A team with the same seed and number of searches repeats itself,
// exchanges between epochs included; the run through the interface too.
TEST(IteratedGreedy, TheSameSeedAndNumberOfThreadsGiveTheSameResult) {
  Problem problem = medium(7);
  const SearchSolution start = random_solution(problem, 7);
  for (const int searches : {2, 3}) {
    SCOPED_TRACE(searches);
    SearchSolution results[2] = {SearchSolution(start), SearchSolution(start)};
    GreedyOutcome outcomes[2];
    for (int i = 0; i < 2; ++i) {
      FixedClock clock;
      Random rng(clock);
      rng.seed(99);
      GreedyObserver quiet;
      TeamPlan plan;
      plan.searches = searches;
      plan.iterations = 7;
      plan.epoch = 2;
      outcomes[i] = run_greedy_team(
          [&](int) { return std::make_unique<IteratedGreedy>(problem, GreedyParameters{}); },
          results[i], plan, Priorities{}, rng, quiet);
    }
    EXPECT_TRUE(same_tables(results[0], results[1]));
    expect_same_objectives(outcomes[0].values, outcomes[1].values);
    EXPECT_EQ(outcomes[0].best_iteration, outcomes[1].best_iteration);
    EXPECT_EQ(outcomes[0].evaluated, outcomes[1].evaluated);
    EXPECT_EQ(outcomes[0].iterations, 7);
    EXPECT_EQ(outcomes[0].all_iterations, 7 * searches);
  }

  std::string logs[2], schedules[2];
  int best_steps[2] = {};
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    FixedClock clock;
    Random rng(clock);
    rng.set_fixed_seed(77);
    Problem p = medium(5);
    p.first_run = true;
    ProcessState state;
    state.log_file = dir.file("run.txt");
    state.run.steps = 5;
    state.greedy.threads = 2;
    ScriptedUi ui;
    ASSERT_EQ(run_iterated_greedy(p, state, ui, rng), 1);
    logs[i] = state.status.log_text;
    schedules[i] = schedule_file_text(state.current_schedule);
    // The step reported (--json "best_step") is the team's, not the one a
    // thread happened to show first.
    best_steps[i] = state.status.best_step;
  }
  EXPECT_NE(logs[0].find("\nThreads: 2 Time budget: none\n"), std::string::npos);
  EXPECT_EQ(best_steps[0], best_steps[1]);
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(schedules[0], schedules[1]);
}

// Until it goes on from another search's solution, the first search of a
// team takes the steps a search alone takes with the same seed, so a team
// given as much time is never behind one search.
TEST(IteratedGreedy, TheFirstSearchOfATeamGoesAsASearchAlone) {
  Problem problem = medium(7);
  const SearchSolution start = random_solution(problem, 7);
  struct Results final : GreedyObserver {
    void iteration_done(int, const OBJ_VALUE& current) override { values.push_back(current); }
    std::vector<OBJ_VALUE> values;
  };
  Results alone, team;
  for (const int searches : {1, 3}) {
    SearchSolution s(start);
    FixedClock clock;
    Random rng(clock);
    rng.seed(41);
    TeamPlan plan;
    plan.searches = searches;
    plan.iterations = 6;
    plan.epoch = 6;
    run_greedy_team(
        [&](int) { return std::make_unique<IteratedGreedy>(problem, GreedyParameters{}); }, s, plan,
        Priorities{}, rng, searches == 1 ? alone : team);
  }
  ASSERT_EQ(alone.values.size(), 6u);
  ASSERT_EQ(team.values.size(), 6u);
  for (size_t i = 0; i < 6; ++i) expect_same_objectives(team.values[i], alone.values[i]);
}

// A time budget ends the run before its iterations do (the clock here moves
// a second at every reading), on one thread and on several.
TEST(IteratedGreedy, ATimeBudgetEndsTheRunEarly) {
  for (const int threads : {1, 2}) {
    SCOPED_TRACE(threads);
    TempDir dir;
    FixedClock clock(testing::kClockStart, 1);
    Random rng(clock);
    rng.set_fixed_seed(3);
    Problem p = medium(4);
    p.first_run = true;
    ProcessState state;
    state.log_file = dir.file("run.txt");
    state.run.steps = 9999;
    state.greedy.threads = threads;
    state.greedy.seconds = 40;
    ScriptedUi ui;
    ASSERT_EQ(run_iterated_greedy(p, state, ui, rng), 1);
    const std::string log = state.status.log_text;
    EXPECT_NE(log.find("\nThreads: " + std::to_string(threads) + " Time budget: 40 (sec)\n"),
              std::string::npos);
    EXPECT_NE(log.find("\n The time budget has ended the run.\n"), std::string::npos);
    EXPECT_TRUE(state.status.budget_ended);
    EXPECT_LT(number_after_label(log, " iterations: "), 9999);
    EXPECT_TRUE(ui.questions.empty());
    SearchSolution published(state.current_schedule);
    EXPECT_TRUE(solution_invariants(published, p));
  }
}

// Stops after a number of questions, counting what it is told.
class CountingObserver : public GreedyObserver {
 public:
  explicit CountingObserver(int stop_at) : stop_at_(stop_at) {}
  bool stop() override { return ++polls == stop_at_; }
  void iteration_started(int iteration) override { started.push_back(iteration); }
  void iteration_done(int, const OBJ_VALUE&) override { ++done; }
  void new_best(int, const OBJ_VALUE& best) override { bests.push_back(best); }

  int polls = 0;
  int done = 0;
  std::vector<int> started;
  std::vector<OBJ_VALUE> bests;

 private:
  int stop_at_;
};

TEST(IteratedGreedy, AStopInTheMiddleOfAnIterationKeepsEveryJobPlaced) {
  Problem problem = medium(8);
  SearchSolution s = random_solution(problem, 8);
  const OBJ_VALUE start = values_of(s, problem);
  FixedClock clock;
  Random rng(clock);
  CountingObserver observer(25);
  const GreedyOutcome outcome =
      IteratedGreedy(problem, GreedyParameters{}).run(s, 9999, Priorities{}, rng, observer);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(observer.polls, 25);
  EXPECT_LT(outcome.iterations, 9999);
  EXPECT_EQ(observer.done, outcome.iterations);
  ASSERT_TRUE(solution_invariants(s, problem));
  const OBJ_VALUE end = values_of(s, problem);
  EXPECT_EQ(end.n_of_Scheduled_Jobs, problem.N_Job);
  EXPECT_TRUE(not_worse_than(end, start, Priorities{}));
  // Every new best is better than the one before, the last is the result.
  ASSERT_FALSE(observer.bests.empty());
  for (size_t i = 1; i < observer.bests.size(); ++i) {
    EXPECT_FALSE(better_than(observer.bests[i - 1], observer.bests[i], Priorities{}));
  }
  expect_same_objectives(observer.bests.back(), end);
}

// ------------------------------------------------------- the run

class GreedyRunTest : public ::testing::Test {
 protected:
  GreedyRunTest() : rng(clock) {
    problem = testing::example_problem("busy_shop.sif");
    problem.first_run = true;
    rng.set_fixed_seed(12345);
    state.log_file = dir.file("run_log.txt");
    state.run.steps = 6;
    // One search on the calling thread: the run is driven step by step.
    state.greedy.threads = 1;
  }

  std::string log() const { return file_text(state.log_file); }

  // The start every first run with this seed begins with, and its name.
  OBJ_VALUE start_values(std::string* name = nullptr) {
    Problem copy = problem;
    FixedClock c;
    Random r(c);
    r.set_fixed_seed(12345);
    r.seed_from_clock();
    OBJ_VALUE v;
    std::string description;
    best_constructed_start(copy, state.priorities, r, v, description);
    if (name != nullptr) *name = description;
    return v;
  }

  TempDir dir;
  FixedClock clock;
  Random rng;
  Problem problem;
  ProcessState state;
  ScriptedUi ui;
};

int number_after(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

TEST_F(GreedyRunTest, TheLogHasTheTabuRunsFrameWithItsOwnHead) {
  ui.on_process_events = [this] {
    if (ui.events_processed == 1) clock.advance(61);
  };
  std::string start_name;
  const OBJ_VALUE initial = start_values(&start_name);
  state.greedy.destroyed_orders = 3;
  state.greedy.temperature = 2.5;
  ASSERT_EQ(run_iterated_greedy(problem, state, ui, rng), 1);

  const std::string text = log();
  const int evaluated = number_after(text, "Number of evaluated schedule: ");
  const int best = number_after(text, "best iteration: ");
  EXPECT_GT(evaluated, 1);
  EXPECT_GE(best, 0);
  EXPECT_LE(best, 6);
  OBJ_VALUE published = state.current_values;
  published.n_of_Scheduled_Jobs = problem.N_Job;
  std::ostringstream expected;
  expected << "Iterated greedy with insertion search.\n"
           << "Input file :" << problem.input_file_name << "\n"
           << "Machine: 11 Orders: 12 Jobs:46\n"
           << "Iterations: 6 Destroyed orders: 3 Temperature: 2.5\n"
           << "Threads: 1 Time budget: none\n"
           << "First running: Initialize with the best starting schedule: " << start_name << "\n"
           << "\n Objective values of the initialized schedule:\n"
           << values_listing(initial) << "\n"
           << "\n Elapsed time: 1 (min) and 1 (sec)\n\n"
           << "Number of evaluated schedule: " << evaluated << "\n"
           << "best iteration: " << best << " iterations: 6\n"
           << "\n"
           << values_listing(published) << "\n\n"
           << "End of file.";
  EXPECT_EQ(text, expected.str());
  EXPECT_TRUE(not_worse_than(published, initial, state.priorities));
  EXPECT_EQ(state.status.log_text, text);
}

TEST_F(GreedyRunTest, ProgressShowsEveryIterationAndEveryNewBest) {
  std::vector<int> steps;
  std::vector<int> best_steps;
  std::vector<RunEvent> events;
  RunStatus final_status;
  ui.on_run_progress = [&](RunEvent e, const RunStatus& s) {
    events.push_back(e);
    if (e == RunEvent::kStep) steps.push_back(s.step);
    if (e == RunEvent::kBest) best_steps.push_back(s.best_step);
    if (e == RunEvent::kFinished) final_status = s;
  };
  ASSERT_EQ(run_iterated_greedy(problem, state, ui, rng), 1);
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[0], RunEvent::kStarted);
  EXPECT_EQ(events[1], RunEvent::kParameters);
  EXPECT_EQ(events.back(), RunEvent::kFinished);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // The start shows as best step 0, then every new best with its iteration.
  ASSERT_GE(best_steps.size(), 2u);
  EXPECT_EQ(best_steps[0], 0);
  EXPECT_TRUE(std::is_sorted(best_steps.begin(), best_steps.end()));
  EXPECT_EQ(final_status.kind, RunKind::kSearch);
  EXPECT_FALSE(final_status.show_controls);
  EXPECT_TRUE(final_status.show_objectives);
  EXPECT_EQ(final_status.steps, 6);
  EXPECT_EQ(final_status.history_count - 1, 6);
  // The improvement chart gets the late jobs of every new best after the start.
  EXPECT_EQ(final_status.improvement_count - 1, static_cast<int>(best_steps.size()) - 1);
  EXPECT_EQ(final_status.best_values.n_of_Late_Jobs, state.current_values.n_of_Late_Jobs);
}

TEST_F(GreedyRunTest, StopAnsweredNoGoesOnAndYesEndsWithEverythingDone) {
  state.run.steps = 9999;
  ui.answers = {false, true};
  ui.on_process_events = [this] {
    if (ui.events_processed == 3 || ui.events_processed == 8) state.stop_requested = true;
  };
  std::vector<RunEvent> events;
  ui.on_run_progress = [&](RunEvent e, const RunStatus&) { events.push_back(e); };
  ASSERT_EQ(run_iterated_greedy(problem, state, ui, rng), 1);
  const std::vector<std::string> stop = {"Do You really want to stop the process?",
                                         "Do You really want to stop the process?"};
  EXPECT_EQ(ui.questions, stop);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Process stopped!"});
  EXPECT_EQ(std::count(events.begin(), events.end(), RunEvent::kResumed), 1);
  EXPECT_EQ(ui.events_processed, 8);
  EXPECT_LT(state.status.step, 9999);
  const std::string text = log();
  EXPECT_NE(text.find("\nNumber of evaluated schedule: "), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 12), "End of file.");
  // The best schedule is published.
  SearchSolution published(state.current_schedule);
  EXPECT_TRUE(solution_invariants(published, problem));
  EXPECT_TRUE(not_worse_than(state.current_values, start_values(), state.priorities));
  EXPECT_FALSE(problem.first_run);
}

TEST_F(GreedyRunTest, ASecondRunAsksToReloadAndStartsFromTheKeptSchedule) {
  ASSERT_EQ(run_iterated_greedy(problem, state, ui, rng), 1);
  EXPECT_TRUE(ui.questions.empty());
  const OBJ_VALUE first = state.current_values;
  ui.answers = {true};
  ASSERT_EQ(run_iterated_greedy(problem, state, ui, rng), 1);
  EXPECT_EQ(ui.questions,
            std::vector<std::string>{"Would You like to reload the last Sch values?"});
  const std::string text = log();
  EXPECT_NE(text.find("\nInitialize with last schedule!\n"), std::string::npos);
  // The start is the kept schedule, and the run never ends worse.
  EXPECT_NE(text.find(values_listing([&] {
    OBJ_VALUE v = first;
    v.n_of_Scheduled_Jobs = problem.N_Job;
    return v;
  }())),
            std::string::npos);
  EXPECT_TRUE(not_worse_than(state.current_values, first, state.priorities));
}

// The memory check counts every solution the run's evaluation holds: a
// limit just below what the engine needs refuses the run before it starts,
// the limit itself lets it run.
TEST_F(GreedyRunTest, TheMemoryLimitCoversTheEvaluationsSolutions) {
  state.run.steps = 2;
  const struct {
    SearchEngine engine;
    int solutions;
  } cases[] = {
      {SearchEngine::kFull, 5}, {SearchEngine::kIncremental, 6}, {SearchEngine::kChecked, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.solutions);
    problem.first_run = true;
    state.engine = c.engine;
    const std::uint64_t needed = search_memory_bytes(problem, 0, 1, c.solutions);
    state.memory_limit = needed - 1;
    ui = ScriptedUi{};
    EXPECT_EQ(run_iterated_greedy(problem, state, ui, rng), kRunRefused);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("The problem is too large for this run", 0), 0u);
    EXPECT_TRUE(ui.run_events.empty());
    EXPECT_TRUE(problem.first_run);
    state.memory_limit = needed;
    ui = ScriptedUi{};
    EXPECT_EQ(run_iterated_greedy(problem, state, ui, rng), 1);
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(GreedyRunTest, AnUnwritableLogMeansNoRunAndNothingPublished) {
  state.log_file = dir.file("no such folder") + "/log.txt";
  std::vector<RunEvent> events;
  ui.on_run_progress = [&](RunEvent e, const RunStatus&) { events.push_back(e); };
  EXPECT_EQ(run_iterated_greedy(problem, state, ui, rng), -1);
  EXPECT_EQ(events, (std::vector<RunEvent>{RunEvent::kStarted, RunEvent::kLogNotOpened}));
  EXPECT_FALSE(state.status.log_error.empty());
  EXPECT_FALSE(state.current_schedule.has_arrays());
  EXPECT_TRUE(problem.first_run);
  EXPECT_EQ(ui.events_processed, 0);
}

}  // namespace
}  // namespace vema
