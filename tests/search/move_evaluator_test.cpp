// The incremental evaluation of moves must give exactly what a full
// evaluation from scratch gives. Random small shops (calendars with gaps,
// machines without intervals, speed 0, setups, several routes, orders
// without a route) take thousands of random moves of every building block,
// plain and frozen; after each move the incremental timing is compared with
// a full timing task by task, and the objectives, deviation measures, hash
// and late jobs with the full ones.
#include "search/move_evaluator.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reschedule/frozen_operators.h"
#include "reschedule/reschedule_search.h"
#include "reschedule/shop.h"
#include "scripted_ui.h"
#include "search/operators.h"
#include "search/random_shops.h"
#include "search/tabu_list.h"
#include "search/tabu_search.h"
#include "temp_dir.h"

namespace vema {
namespace {

using testing::chance;
using testing::describe;
using testing::FixedClock;
using testing::pick;
using testing::random_placement;
using testing::random_problem;

bool same(const TimingRecord& a, const TimingRecord& b) {
  return a.Setup == b.Setup && a.StartT == b.StartT && a.SetT == b.SetT && a.ProcT == b.ProcT &&
         a.EndT == b.EndT && a.M_Calendar_OK == b.M_Calendar_OK;
}

// Every used position of every machine.
::testing::AssertionResult same_timing(const SearchSolution& incremental,
                                       const SearchSolution& full) {
  for (int m = 1; m <= full.n_machines(); ++m) {
    if (incremental.sequence(m)[0] != full.sequence(m)[0]) {
      return ::testing::AssertionFailure() << "machine " << m << " count differs";
    }
    for (int p = 1; p <= full.sequence(m)[0]; ++p) {
      const TimingRecord& a = incremental.timing(m)[p];
      const TimingRecord& b = full.timing(m)[p];
      if (!same(a, b)) {
        return ::testing::AssertionFailure()
               << "machine " << m << " position " << p << " (job " << full.sequence(m)[p]
               << "): incremental " << describe(a) << ", full " << describe(b);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_values(const OBJ_VALUE& a, const OBJ_VALUE& b, bool deviations) {
  for (int i = 1; i <= kObjectives; ++i) {
    if (a.objective(i) != b.objective(i)) {
      return ::testing::AssertionFailure() << "objective " << i << ": incremental "
                                           << a.objective(i) << ", full " << b.objective(i);
    }
  }
  if (a.n_of_Scheduled_Jobs != b.n_of_Scheduled_Jobs) {
    return ::testing::AssertionFailure() << "scheduled jobs differ";
  }
  for (int k = 1; deviations && k <= kDeviations; ++k) {
    if (a.deviation[k] != b.deviation[k]) {
      return ::testing::AssertionFailure() << "deviation " << k << ": incremental "
                                           << a.deviation[k] << ", full " << b.deviation[k];
    }
  }
  return ::testing::AssertionSuccess();
}

// Same sequences, steps, routes, machines and positions.
::testing::AssertionResult same_tables(const SearchSolution& a, const SearchSolution& b) {
  for (int m = 1; m <= a.n_machines(); ++m) {
    for (int p = 0; p <= a.sequence(m)[0]; ++p) {
      if (a.sequence(m)[p] != b.sequence(m)[p] || (p > 0 && a.step_at(m)[p] != b.step_at(m)[p])) {
        return ::testing::AssertionFailure() << "machine " << m << " position " << p;
      }
    }
  }
  for (int j = 1; j <= a.n_jobs(); ++j) {
    for (int l = 0; l <= route_length(a.assignment(j)[0]); ++l) {
      if (a.assignment(j)[l] != b.assignment(j)[l] ||
          (l > 0 && a.position_of(j)[l] != b.position_of(j)[l])) {
        return ::testing::AssertionFailure() << "job " << j << " step " << l;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// One random shop, plain or frozen, with its full evaluation.
struct Shop {
  Problem p;
  bool frozen = false;
  std::unique_ptr<SearchSolution> reference;  // R, timed
  std::vector<ORDER> reference_orders;
  std::vector<JOB> reference_jobs;
  std::vector<int> reference_setups;
  int freeze_time = 0;
  FrozenReference frozen_reference;

  // Full evaluation of s into values (the job records of p are written).
  void full(SearchSolution& s, OBJ_VALUE& values) {
    if (frozen) {
      s.evaluate_with_freeze(p, reference->timing_view(), freeze_time);
      s.compute_objectives(values, p);
      deviation_measures(s, values, p.Orders, p.Jobs, *reference, reference_orders, reference_jobs,
                         reference_setups);
    } else {
      s.evaluate(p);
      s.compute_objectives(values, p);
    }
  }
};

// Freezes the shop against a timed reference placement at a random time,
// then changes due dates and speeds, as a rescheduling run finds it.
void freeze(Shop& shop, std::mt19937& rng, const std::vector<JobAssignment>& J_A,
            const std::vector<CountedList>& M_wload) {
  Problem& p = shop.p;
  shop.reference = std::make_unique<SearchSolution>(p.N_Order, p.N_Job, p.N_Machine, J_A, M_wload);
  shop.reference->evaluate(p);
  OBJ_VALUE ref_values;
  shop.reference->compute_objectives(ref_values, p);
  shop.reference_setups = setups_per_machine(*shop.reference);
  int latest = 0;
  for (int m = 1; m <= p.N_Machine; ++m) {
    for (int q = 1; q <= shop.reference->sequence(m)[0]; ++q) {
      latest = std::max(latest, shop.reference->timing(m)[q].StartT);
    }
  }
  shop.freeze_time = pick(rng, 0, std::max(latest, 1));
  freeze_jobs(*shop.reference, p.Orders, p.Jobs, p.Machines, shop.freeze_time);
  shop.reference_orders = p.Orders;
  shop.reference_jobs = p.Jobs;
  for (int o = 1; o <= p.N_Order; ++o) {
    if (chance(rng, 0.3)) p.Orders[o].CET = std::max(p.Orders[o].CST + 1, p.Orders[o].CET - 40);
  }
  for (int m = 1; m <= p.N_Machine; ++m) {
    if (p.Machines[m].Speed != 0 && chance(rng, 0.3)) p.Machines[m].Speed = pick(rng, 1, 6);
  }
  shop.frozen = true;
  shop.frozen_reference = {shop.reference.get(), shop.freeze_time, &shop.reference_orders,
                           &shop.reference_jobs, &shop.reference_setups};
}

// A random move of one of the building blocks on w.
void random_move(Shop& shop, SearchSolution& w, std::mt19937& rng, Random& random,
                 OperatorWorkspace& workspace) {
  const Problem& p = shop.p;
  const int kind = pick(rng, 0, 4);
  const int job = pick(rng, 1, p.N_Job);
  const int machine = pick(rng, 1, p.N_Machine);
  if (shop.frozen) {
    const FreezeContext freeze{*shop.reference, shop.freeze_time};
    switch (kind) {
      case 0:
      case 1:
        change_job_frozen(w, job, p, freeze, random);
        break;
      case 2:
        change_order_frozen(w, p.Jobs[job].O_ID, p, freeze, random);
        break;
      default:
        do_pi_frozen(w, machine, p, random, workspace);
        break;
    }
    return;
  }
  switch (kind) {
    case 0:
      change_job(w, job, p, random);
      break;
    case 1:
      change_order(w, p.Jobs[job].O_ID, p, random);
      break;
    case 2: {
      // Another job of the same order follows this one's assignment.
      const ORDER& order = p.Orders[p.Jobs[job].O_ID];
      const int other = order.FirstJob + pick(rng, 0, order.NJob - 1);
      if (other != job && route_length(w.assignment(job)[0]) > 0) {
        copy_job_assignment(w, job, other);
      }
      break;
    }
    case 3:
      do_pi(w, machine, random, workspace);
      break;
    default:
      // Several moves in one.
      change_job(w, job, p, random);
      do_pi(w, machine, random, workspace);
      break;
  }
}

void run_moves(Shop& shop, std::mt19937& rng, int moves, int& retimed_total, int& changed_moves) {
  Problem& p = shop.p;
  std::vector<JobAssignment> J_A;
  std::vector<CountedList> M_wload;
  random_placement(p, pick(rng, 0, 1000), rng, J_A, M_wload);
  if (chance(rng, 0.5) && !shop.frozen) freeze(shop, rng, J_A, M_wload);
  SearchSolution start(p.N_Order, p.N_Job, p.N_Machine, J_A, M_wload);
  ASSERT_TRUE(evaluates_incrementally(p, start));
  MoveEvaluator evaluator(p, shop.frozen ? &shop.frozen_reference : nullptr);
  evaluator.reset(start);

  FixedClock clock;
  Random random(clock);
  random.seed(static_cast<uint64_t>(rng()));
  OperatorWorkspace workspace(p.N_Job);
  SearchSolution full(start);
  OBJ_VALUE full_values;
  shop.full(full, full_values);
  ASSERT_TRUE(same_values(evaluator.current_values(), full_values, shop.frozen));

  for (int move = 0; move < moves; ++move) {
    SCOPED_TRACE("move " + std::to_string(move));
    random_move(shop, evaluator.working(), rng, random, workspace);
    changed_moves += evaluator.moved();
    ASSERT_EQ(evaluator.working_hash(), sequence_hash(evaluator.working_view()));
    OBJ_VALUE values;
    evaluator.evaluate(values);

    full.assign_from(evaluator.working_view());
    shop.full(full, full_values);
    ASSERT_TRUE(same_timing(evaluator.working_view(), full));
    ASSERT_TRUE(same_values(values, full_values, shop.frozen));
    for (int m = 1; m <= p.N_Machine; ++m) retimed_total += full.sequence(m)[0];

    const int action = pick(rng, 0, 9);
    if (action < 5) {
      evaluator.undo();
    } else if (action < 7) {
      evaluator.accept();
    } else {
      evaluator.keep_move();
      evaluator.undo();
      // Other moves may be tried before the kept one is committed.
      if (chance(rng, 0.5)) {
        random_move(shop, evaluator.working(), rng, random, workspace);
        evaluator.evaluate(values);
        evaluator.undo();
      }
      evaluator.commit_kept();
    }
    ASSERT_TRUE(same_tables(evaluator.working_view(), evaluator.current()));
    ASSERT_EQ(evaluator.current_hash(), sequence_hash(evaluator.current()));

    // Current against a full evaluation, and its late jobs as the
    // operators' pick finds them after one.
    full.assign_from(evaluator.current());
    shop.full(full, full_values);
    ASSERT_TRUE(same_timing(evaluator.current(), full));
    ASSERT_TRUE(same_timing(evaluator.working_view(), full));
    ASSERT_TRUE(same_values(evaluator.current_values(), full_values, shop.frozen));
    std::vector<int> late;
    for (int j = 1; j <= p.N_Job; ++j) {
      if (p.Jobs[j].completion > p.Orders[p.Jobs[j].O_ID].CET) late.push_back(j);
    }
    ASSERT_EQ(evaluator.late_jobs(), late);
    ASSERT_EQ(evaluator.late_job_count(), full_values.n_of_Late_Jobs);
  }
}

TEST(MoveEvaluator, EveryMoveEvaluatesAsAFullEvaluationFromScratch) {
  std::mt19937 rng(4711);
  int retimed_total = 0, changed_moves = 0, frozen_shops = 0;
  for (int n = 0; n < 250; ++n) {
    SCOPED_TRACE("problem " + std::to_string(n));
    Shop shop;
    shop.p = random_problem(rng);
    run_moves(shop, rng, 40, retimed_total, changed_moves);
    if (::testing::Test::HasFatalFailure()) return;
    frozen_shops += shop.frozen;
  }
  // The generator must reach the cases it is meant to cover.
  EXPECT_GT(frozen_shops, 50);
  EXPECT_GT(changed_moves, 5000);
}

TEST(MoveEvaluator, InsertionIsEvaluatedAndUndone) {
  std::mt19937 rng(99);
  for (int n = 0; n < 60; ++n) {
    Problem p = random_problem(rng);
    std::vector<JobAssignment> J_A;
    std::vector<CountedList> M_wload;
    random_placement(p, n, rng, J_A, M_wload);
    SearchSolution start(p.N_Order, p.N_Job, p.N_Machine, J_A, M_wload);
    MoveEvaluator evaluator(p);
    evaluator.reset(start);
    // Take a job out and make that the current solution.
    int job = 0;
    for (int j = 1; j <= p.N_Job && job == 0; ++j) {
      if (route_length(start.assignment(j)[0]) > 0) job = j;
    }
    if (job == 0) continue;
    const int route = start.assignment(job)[0];
    std::array<int, kMaxRouteLen + 1> machines{}, positions{};
    for (int l = 1; l <= route_length(route); ++l) {
      machines[l] = start.assignment(job)[l];
      positions[l] = start.position_of(job)[l];
    }
    OBJ_VALUE values;
    remove_job(evaluator.working(), job);
    evaluator.evaluate(values);
    evaluator.accept();
    // Putting it back where it was gives the start's values.
    SearchSolution full(start);
    OBJ_VALUE full_values;
    full.evaluate(p);
    full.compute_objectives(full_values, p);
    evaluator.evaluate_insertion(job, route, machines.data(), positions.data(), values);
    EXPECT_TRUE(same_values(values, full_values, false));
    EXPECT_FALSE(evaluator.moved());
    EXPECT_EQ(route_length(evaluator.working_view().assignment(job)[0]), 0);
  }
}

TEST(MoveEvaluator, TakesOnlySolutionsItCanEvaluateExactly) {
  Problem p = testing::example_problem("busy_shop.sif");
  FixedClock clock;
  Random rng(clock);
  SearchSolution s(p);
  s.random_assignment(p, rng);
  EXPECT_TRUE(evaluates_incrementally(p, s));

  // A job left without a route although its order has one keeps, in a full
  // evaluation, whatever times an earlier evaluation left in its record.
  SearchSolution unplaced(s);
  remove_job(unplaced, 3);
  EXPECT_FALSE(evaluates_incrementally(p, unplaced));

  // Jobs of one order must be numbered together.
  Problem shuffled = p;
  std::swap(shuffled.Jobs[1].O_ID, shuffled.Jobs[p.N_Job].O_ID);
  EXPECT_FALSE(evaluates_incrementally(shuffled, s));
}

// A run whose start has a job without a route must give what the full
// path gives: it takes the full engine.
TEST(MoveEvaluator, RunFromASolutionWithAnUnplacedJobMatchesTheFullPath) {
  std::string logs[2];
  for (int i = 0; i < 2; ++i) {
    Problem p = testing::example_problem("busy_shop.sif");
    FixedClock clock;
    Random rng(clock);
    rng.set_fixed_seed(5);
    SearchSolution s(p);
    s.random_assignment(p, rng);
    remove_job(s, 3);
    std::vector<JobAssignment> J_A;
    std::vector<CountedList> M_wload;
    s.export_arrays(J_A, M_wload);
    testing::TempDir dir;
    ProcessState state;
    state.log_file = dir.file("run.txt");
    state.run.steps = 60;
    state.run.loops_per_step = 20;
    state.engine = i == 0 ? SearchEngine::kIncremental : SearchEngine::kFull;
    state.current_schedule.build_from_assignment(p.N_Order, p.N_Job, p.N_Machine, J_A, M_wload);
    p.first_run = false;
    testing::ScriptedUi ui;
    ui.answers.push_back(true);  // reload the schedule
    ASSERT_EQ(run_tabu_search(p, state, ui, rng), 1);
    std::ostringstream out;
    out << state.status.log_text;
    for (int j = 1; j <= p.N_Job; ++j) out << ' ' << p.Jobs[j].start << ' ' << p.Jobs[j].completion;
    for (int o = 1; o <= p.N_Order; ++o) {
      out << ' ' << p.Orders[o].order_start << ' ' << p.Orders[o].order_end;
    }
    logs[i] = out.str();
  }
  EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace
}  // namespace vema
