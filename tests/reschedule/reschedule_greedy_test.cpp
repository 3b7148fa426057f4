// Rescheduling by the iterated greedy: the frozen part of the released plan
// stays where it is, with its times, whatever the freeze time and order;
// the deviation measures enter the comparison; the run leaves its log and
// status as the rescheduler window and the command line read them.
#include "reschedule/reschedule_greedy.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "log_listings.h"
#include "reschedule/reschedule_fixture.h"
#include "reschedule/reschedule_search.h"
#include "reschedule/rescheduler.h"
#include "scripted_ui.h"
#include "search/solution_invariants.h"
#include "search/tabu_search.h"

namespace vema {
namespace {

using testing::file_text;
using testing::FixedClock;
using testing::kDeviationLabels;
using testing::ScriptedUi;
using testing::solution_invariants;
using testing::TempDir;

// A random busy_shop plan loaded into the rescheduler, the shop changed.
struct GreedyReschedule {
  TempDir dir;
  Problem problem;
  ProcessState state;
  ScriptedUi ui;
  Rescheduler rescheduler;
  FixedClock clock;
  Random rng{clock};

  GreedyReschedule(uint64_t seed, const std::function<void(Problem&)>& modify) {
    const std::string path = testing::released_example(dir, "busy_shop.sif", seed);
    EXPECT_EQ(rescheduler.load_file(problem, state, ui, path), 1);
    if (modify) rescheduler.modify_environment(problem, state, modify);
    state.log_file = dir.file("run.txt");
    state.run.steps = 5;
    state.greedy.threads = 1;
    rng.set_fixed_seed(seed);
  }
  int run(FreezeOrder order, int freeze_time) {
    return run_reschedule_greedy(problem, state, rescheduler, ui, rng, order, freeze_time);
  }
  // The start time at the given fraction of the released plan's start times.
  int quantile(double fraction) {
    SearchSolution probe(rescheduler.released_shop()->sch);
    probe.evaluate(problem);
    std::vector<int> starts = testing::start_times(probe);
    std::sort(starts.begin(), starts.end());
    return starts[static_cast<size_t>(fraction * static_cast<double>(starts.size() - 1))];
  }
};

TEST(RescheduleGreedy, FrozenTasksStayAtEveryFreezeTimeInBothOrders) {
  const auto slower = [](Problem& p) {
    p.Machines[2].Speed = 2;
    p.Orders[3].CET -= 100;
  };
  int frozen_seen = 0;
  for (const FreezeOrder order : {FreezeOrder::kFreezeThenModify, FreezeOrder::kModifyThenFreeze}) {
    for (const double fraction : {0.0, 0.3, 0.6, 1.0}) {
      for (const int threads : {1, 2}) {
        GreedyReschedule r(21, slower);
        r.state.greedy.threads = threads;
        const int t = fraction >= 1.0 ? 9999 : r.quantile(fraction);
        SCOPED_TRACE(::testing::Message() << "order " << static_cast<int>(order) << " freeze " << t
                                          << " threads " << threads);
        ASSERT_EQ(r.run(order, t), 1);
        // The frozen part against the reference of the same freeze (which
        // restores the current schedule to the released one: copied first).
        const SearchSolution best(r.state.current_schedule);
        const SCH now = r.state.current_schedule;
        ASSERT_TRUE(solution_invariants(best, r.problem));
        RescheduleStart again =
            prepare_reschedule_start(r.rescheduler, r.problem, r.state, order, t);
        EXPECT_TRUE(
            freeze_interval_check(best, again.reference, r.problem.Jobs, r.problem.Machines));
        EXPECT_TRUE(r.state.status.frozen_part_kept);
        for (int m = 1; m <= r.problem.N_Machine; ++m) {
          int k = 0;
          for (const TASK* task = now.machine_first[m];
               task != nullptr && ++k <= r.problem.Machines[m].frozen_tasks;
               task = task->next_on_machine) {
            ++frozen_seen;
            EXPECT_EQ(task->job, again.reference.sequence(m)[k]);
            EXPECT_EQ(task->StartT, again.reference.timing(m)[k].StartT);
            EXPECT_EQ(task->EndT, again.reference.timing(m)[k].EndT);
          }
        }
        const std::string log = file_text(r.state.log_file);
        EXPECT_NE(log.find("\nFreeze interval OK!\nEnd of file."), std::string::npos);
      }
    }
  }
  EXPECT_GT(frozen_seen, 0);
}

// With only the deviation measures weighed, nothing is better than the
// released plan itself.
TEST(RescheduleGreedy, DeviationPrioritiesAloneKeepTheReleasedPlan) {
  GreedyReschedule r(14, nullptr);
  r.state.priorities.objective.fill(0);
  r.state.priorities.deviation.fill(10);
  ASSERT_EQ(r.run(kDefaultFreezeOrder, 0), 1);
  const std::string log = file_text(r.state.log_file);
  // The log's deviation listing follows the best values, after "iterations: ".
  const size_t tail = log.find(" iterations: ");
  ASSERT_NE(tail, std::string::npos);
  for (const char* label : kDeviationLabels) {
    const size_t at = log.find(label, tail);
    ASSERT_NE(at, std::string::npos) << label;
    EXPECT_EQ(std::atoi(log.c_str() + at + std::string(label).size()), 0) << label;
  }
  EXPECT_TRUE(testing::same_schedule(r.state.current_schedule, r.rescheduler.released_shop()->sch));
}

// The deviation measures count in the comparison: with them weighed heavily
// the new plan deviates no more than one found without them.
TEST(RescheduleGreedy, WeighedDeviationsKeepThePlanCloser) {
  const auto change = [](Problem& p) { p.Machines[4].Speed = 1; };
  int deviations[2] = {0, 0};
  for (int weighed = 0; weighed < 2; ++weighed) {
    GreedyReschedule r(33, change);
    r.state.run.steps = 8;
    if (weighed == 1) r.state.priorities.deviation = {0, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    ASSERT_EQ(r.run(kDefaultFreezeOrder, r.quantile(0.2)), 1);
    for (int k = 1; k <= kDeviations; ++k) {
      deviations[weighed] += r.state.status.best_values.deviation[k];
    }
  }
  EXPECT_GT(deviations[0], 0);
  EXPECT_LT(deviations[1], deviations[0]);
}

TEST(RescheduleGreedy, LogAndStatusAreThoseOfARescheduling) {
  for (const FreezeOrder order : {FreezeOrder::kFreezeThenModify, FreezeOrder::kModifyThenFreeze}) {
    GreedyReschedule r(31, [](Problem& p) { p.Machines[2].Speed = 3; });
    const int t = r.quantile(0.4);
    ASSERT_EQ(r.run(order, t), 1);
    Problem& p = r.problem;
    const SHOP& reference_shop = r.rescheduler.reference_shop(order);
    EXPECT_EQ(r.rescheduler.snapshot_to_draw(), &reference_shop);
    const OBJ_VALUE reference_values = reference_shop.values;
    // The best values, recomputed from the published schedule.
    SearchSolution best(r.state.current_schedule);
    RescheduleStart again = prepare_reschedule_start(r.rescheduler, p, r.state, order, t);
    OBJ_VALUE best_values;
    evaluate_rescheduled(best, best_values, p, again, t);
    const RunStatus& st = r.state.status;
    EXPECT_EQ(testing::values_listing(st.initial_values), testing::values_listing(again.values));
    EXPECT_EQ(st.initial_values.deviation, again.values.deviation);
    EXPECT_EQ(testing::values_listing(st.best_values), testing::values_listing(best_values));
    EXPECT_EQ(st.best_values.deviation, best_values.deviation);
    EXPECT_TRUE(st.show_rescheduling);

    const std::string log = file_text(r.state.log_file);
    std::ostringstream head;
    head << "Iterated greedy with insertion search.\n"
         << "Input file :" << p.input_file_name << '\n'
         << "Machine: " << p.N_Machine << " Orders: " << p.N_Order << " Jobs:" << p.N_Job << '\n'
         << "Iterations: 5 Destroyed orders: 8 Temperature: 50\n"
         << "Threads: 1 Time budget: none\n"
         << "Initialize with the actual schedule for rescheduling!\n"
         << "Type: " << freeze_order_description(order) << "\n\n"
         << " Objective values of the stopped schedule:\n"
         << testing::values_listing(reference_values) << "\n\n"
         << " Objective values of the initial schedule:\n"
         << testing::values_listing(again.values) << "\n\n";
    EXPECT_EQ(log.substr(0, head.str().size()), head.str());
    std::ostringstream tail;
    tail << testing::values_listing(best_values) << '\n'
         << testing::deviation_listing(best_values) << "\n\nFreeze interval OK!\nEnd of file.";
    ASSERT_GE(log.size(), tail.str().size());
    EXPECT_EQ(log.substr(log.size() - tail.str().size()), tail.str());
    EXPECT_FALSE(p.first_run);
  }
}

}  // namespace
}  // namespace vema
