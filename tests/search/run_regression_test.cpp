// Every search run repeated with fixed seeds on a clock that stands still
// must give exactly the outputs kept in tests/data/regression: the run log,
// the published schedule file, the published values, what the run showed
// (best step, history, improvements, operator counters) and the times the
// last evaluation wrote into the job and order records. The expected files
// were written by the runs as they stood before neighbours were evaluated
// incrementally; they guard that the faster search changed no result.
//
// To write the files of a new case (never to make a failing case pass),
// run the test with VEMA_RECORD_REGRESSION=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "fixed_clock.h"
#include "generator/generator.h"
#include "generator/generator_parameters.h"
#include "perftest/perf_test.h"
#include "problem/input_reader.h"
#include "reschedule/reschedule_greedy.h"
#include "reschedule/reschedule_search.h"
#include "reschedule/rescheduler.h"
#include "schedule/schedule_file.h"
#include "scripted_ui.h"
#include "search/enumeration.h"
#include "search/iterated_greedy.h"
#include "search/run_log.h"
#include "search/tabu_search.h"
#include "temp_dir.h"
#include "test_problems.h"
#include "text_files.h"

namespace vema {
namespace {

using testing::FixedClock;
using testing::ScriptedUi;
using testing::TempDir;

std::string expected_path(const std::string& name) {
  return std::string(VEMA_SOURCE_DIR) + "/tests/data/regression/" + name + ".txt";
}

// FNV-1a over a list of numbers, as 16 hex digits.
class Digest {
 public:
  void add(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
      h_ *= 0x100000001B3ULL;
    }
  }
  void add(const OBJ_VALUE& v) {
    for (int i = 1; i <= kObjectives; ++i) add(v.objective(i));
    add(v.n_of_Scheduled_Jobs);
    add(v.n_orders);
    add(v.n_jobs);
    add(v.n_machines);
    for (int k = 1; k <= kDeviations; ++k) add(v.deviation[k]);
  }
  std::string text() const {
    std::ostringstream out;
    out << std::hex << std::setw(16) << std::setfill('0') << h_;
    return out.str();
  }

 private:
  uint64_t h_ = 0xCBF29CE484222325ULL;
};

void write_record(std::ostream& out, const char* name, const OBJ_VALUE& v) {
  out << name << ':';
  for (int i = 1; i <= kObjectives; ++i) out << ' ' << v.objective(i);
  out << " scheduled " << v.n_of_Scheduled_Jobs << " sizes " << v.n_orders << ' ' << v.n_jobs << ' '
      << v.n_machines << " deviations";
  for (int k = 1; k <= kDeviations; ++k) out << ' ' << v.deviation[k];
  out << '\n';
}

// The job and order times the last evaluation of the run left behind.
std::string record_times(const Problem& p) {
  Digest d;
  for (int j = 1; j <= p.N_Job; ++j) {
    d.add(p.Jobs[j].start);
    d.add(p.Jobs[j].completion);
  }
  for (int o = 1; o <= p.N_Order; ++o) {
    d.add(p.Orders[o].order_start);
    d.add(p.Orders[o].order_end);
  }
  return d.text();
}

// The schedule file's text; a long one (a generated problem's) by its
// digest and number of lines.
std::string schedule_text(const SCH& schedule) {
  const std::string text = schedule_file_text(schedule);
  if (text.size() <= 8000) return text;
  uint64_t h = 0xCBF29CE484222325ULL;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ULL;
  }
  std::ostringstream out;
  out << "digest " << std::hex << std::setw(16) << std::setfill('0') << h << std::dec << " lines "
      << std::count(text.begin(), text.end(), '\n') << '\n';
  return out.str();
}

// What a finished run leaves: its log, the published schedule and values,
// what it showed and the record times.
std::string run_outputs(const ProcessState& state, const Problem& p) {
  const RunStatus& st = state.status;
  std::ostringstream out;
  out << "== log\n" << st.log_text << "\n== schedule\n";
  if (state.current_schedule.has_arrays()) out << schedule_text(state.current_schedule);
  out << "== values\n";
  write_record(out, "current_values", state.current_values);
  out << "best_step " << st.best_step << '\n';
  write_record(out, "best_values", st.best_values);
  out << "counters total";
  for (int k = 0; k <= operator_count; ++k) out << ' ' << st.counters.total_count[k];
  out << " improve";
  for (int k = 0; k <= operator_count; ++k) out << ' ' << st.counters.improve_count[k];
  out << '\n';
  Digest history;
  for (int h = 1; h < st.history_count; ++h) history.add(st.history[h]);
  out << "history " << st.history_count << ' ' << history.text() << '\n';
  out << "improvements";
  for (int i = 1; i < st.improvement_count; ++i) out << ' ' << st.improvement_list[i];
  out << '\n';
  out << "frozen_part_kept " << st.frozen_part_kept << '\n';
  out << "record_times " << record_times(p) << '\n';
  return out.str();
}

// Compares with the expected file (or writes it when recording) and names
// the first line that differs.
void expect_outputs(const std::string& name, const std::string& actual) {
  const std::string path = expected_path(name);
  if (std::getenv("VEMA_RECORD_REGRESSION") != nullptr) {
    ASSERT_TRUE(write_text_file(path, actual).ok) << path;
    return;
  }
  std::string expected;
  ASSERT_TRUE(read_text_file(path, expected).ok) << "missing " << path;
  if (expected == actual) return;
  const std::vector<std::string> a = testing::split(expected, '\n');
  const std::vector<std::string> b = testing::split(actual, '\n');
  size_t line = 0;
  while (line < a.size() && line < b.size() && a[line] == b[line]) ++line;
  ADD_FAILURE() << name << " differs from " << path << " at line " << line + 1
                << ":\nexpected: " << (line < a.size() ? a[line] : "(end)")
                << "\nactual:   " << (line < b.size() ? b[line] : "(end)");
}

// A problem as the scheduler holds it right after loading, named without a
// folder so that the logs do not depend on where the sources are.
Problem loaded(const std::string& path, const std::string& name) {
  Problem p = testing::problem_from_file(path);
  p.first_run = true;
  p.input_file_name = name;
  return p;
}

Problem example(const std::string& name) { return loaded(testing::example_path(name), name); }

// `vema generate --seed 7`: the generator's basic method with its default
// parameters.
Problem generated(uint64_t seed) {
  FixedClock clock;
  Random rng(clock);
  rng.set_fixed_seed(seed);
  const GeneratedProblem g = generate_problem(GeneratorParameters{}, GenerationMethod::kBasic, rng);
  Problem p = testing::problem_from_text(input_file_text(g));
  p.first_run = true;
  p.input_file_name = "generated_" + std::to_string(seed) + ".sif";
  return p;
}

// One session: a problem, the process state, a scripted interface and a
// generator on a clock standing still.
struct Session {
  Session(Problem problem, SearchEngine engine) : p(std::move(problem)), rng(clock) {
    state.log_file = dir.file("run.txt");
    state.engine = engine;
  }
  void size(int steps, int loops, int tabu, int max_without = 20, int min_loop = 10) {
    state.run.steps = steps;
    state.run.loops_per_step = loops;
    state.run.tabu_size = tabu;
    state.run.max_steps_without_improvement = max_without;
    state.run.min_loop = min_loop;
  }
  void seed(uint64_t s) { rng.set_fixed_seed(s); }
  // The next reload question is answered so.
  void reload(bool yes) { ui.answers.push_back(yes); }

  TempDir dir;
  Problem p;
  ProcessState state;
  ScriptedUi ui;
  FixedClock clock;
  Random rng;
};

using Run = std::function<int(Session&)>;

int tabu(Session& s) { return run_tabu_search(s.p, s.state, s.ui, s.rng); }
int autostop(Session& s) { return run_autostop(s.p, s.state, s.ui, s.rng); }
int batch(Session& s) { return run_batch(s.p, s.state, s.ui, s.rng); }

// The chain of runs a planner makes on one problem: a tabu search from a
// random start, an automatic-stop run and a batch run from its result, a
// batch run from a random start with other priorities.
void search_chain(const std::string& name, Session& s, int steps, int loops) {
  SCOPED_TRACE(name);
  s.size(steps, loops, 150, 15, 5);
  s.seed(11);
  ASSERT_EQ(tabu(s), 1);
  expect_outputs(name + "_tabu", run_outputs(s.state, s.p));

  s.seed(12);
  s.reload(true);
  ASSERT_EQ(autostop(s), 1);
  expect_outputs(name + "_autostop", run_outputs(s.state, s.p));

  s.seed(13);
  s.reload(true);
  ASSERT_EQ(batch(s), 1);
  expect_outputs(name + "_batch", run_outputs(s.state, s.p));

  s.seed(14);
  s.reload(false);
  s.state.operator_priority = {1, 2, 0, 3, 1, 4, 1, 0, 0};
  s.state.priorities.objective = {0, 3, 10, 2, 6, 9, 1, 0, 0, 0};
  s.size(steps, loops, 40, 30, 1);
  ASSERT_EQ(batch(s), 1);
  expect_outputs(name + "_batch_priorities", run_outputs(s.state, s.p));
}

// Every engine reaches the recorded results: the incremental one the runs
// use, the full re-evaluation of every neighbour it replaced, and both side
// by side, checked against each other at every neighbour and step (a
// difference ends the run with an exception).
class RunRegression : public ::testing::TestWithParam<SearchEngine> {};

TEST_P(RunRegression, SearchesOnTheSmallExample) {
  Session s(example("small_shop.sif"), GetParam());
  search_chain("small", s, 300, 40);
}

TEST_P(RunRegression, SearchesOnTheBusyExample) {
  Session s(example("busy_shop.sif"), GetParam());
  search_chain("busy", s, 250, 60);
}

TEST_P(RunRegression, SearchesOnAGeneratedProblem) {
  Session s(generated(7), GetParam());
  search_chain("generated7", s, 120, 40);
}

TEST_P(RunRegression, Enumeration) {
  Session s(loaded(std::string(VEMA_SOURCE_DIR) + "/tests/data/regression/enum_shop.sif",
                   "enum_shop.sif"),
            GetParam());
  s.seed(21);
  EnumerationSummary summary;
  ASSERT_EQ(run_enumeration(s.p, s.state, s.ui, s.rng, &summary), 1);
  std::ostringstream extra;
  extra << "evaluated " << summary.evaluated << " best " << summary.best_solution << " optimal "
        << summary.optimal_count << '\n';
  expect_outputs("enum_enumeration", run_outputs(s.state, s.p) + extra.str());
}

// The log and every iteration's results of a performance test.
std::string perf_outputs(const PerfTestResult& r, const Session& s) {
  std::ostringstream out;
  out << "== log\n" << s.state.status.log_text << "\n== results\n";
  out << "stopped " << r.stopped << " best " << r.best << '\n';
  for (const PerfTestIteration& it : r.iterations) {
    write_record(out, "rand", it.rand);
    write_record(out, "heur", it.heur);
    write_record(out, "search", it.search);
    out << "run_time " << it.run_time << " best_step " << it.best_step << '\n';
  }
  write_record(out, "current_values", s.state.current_values);
  out << "record_times " << record_times(s.p) << '\n';
  return out.str();
}

void perf_tests(const std::string& name, Session& s, int iterations) {
  for (int threads : {1, 2}) {
    s.seed(31);
    const PerfTestResult r = run_performance_test(iterations, threads, s.p, s.state, s.ui, s.rng);
    ASSERT_EQ(r.status, 1);
    expect_outputs(name + "_perftest_threads" + std::to_string(threads), perf_outputs(r, s));
  }
}

TEST_P(RunRegression, PerformanceTestOnTheBusyExample) {
  Session s(example("busy_shop.sif"), GetParam());
  s.size(40, 20, 60, 8, 3);
  perf_tests("busy", s, 3);
}

TEST_P(RunRegression, PerformanceTestOnAGeneratedProblem) {
  Session s(generated(7), GetParam());
  s.size(12, 20, 150, 9999, 10);
  perf_tests("generated7", s, 2);
}

// A plan found by a tabu search is released, loaded into the rescheduler,
// the shop changed, and the rest after the freeze time rescheduled under
// both freeze orders with deviation priorities.
void reschedule_both_orders(const std::string& name, SearchEngine engine, Problem problem,
                            int plan_steps, int steps, int loops, int freeze_time,
                            const std::array<int, kDeviations + 1>& deviation_priorities,
                            const std::function<void(Problem&)>& change, bool greedy = false) {
  Session plan(std::move(problem), engine);
  plan.size(plan_steps, 30, 150);
  plan.seed(41);
  ASSERT_EQ(tabu(plan), 1);
  const std::string rsf = plan.dir.file("plan.rsf");
  ASSERT_EQ(write_released_schedule_file(rsf, plan.state.current_schedule, plan.p), kFileDone);

  for (const FreezeOrder order : {FreezeOrder::kFreezeThenModify, FreezeOrder::kModifyThenFreeze}) {
    Session s(Problem{}, engine);
    Rescheduler rescheduler;
    ASSERT_EQ(rescheduler.load_file(s.p, s.state, s.ui, rsf), 1);
    s.p.input_file_name = "plan.rsf";
    rescheduler.modify_environment(s.p, s.state, change);
    s.size(steps, loops, 100);
    s.state.priorities.deviation = deviation_priorities;
    s.state.operator_priority[6] = 2;
    s.seed(42);
    s.state.greedy.threads = 1;
    ASSERT_EQ(
        greedy ? run_reschedule_greedy(s.p, s.state, rescheduler, s.ui, s.rng, order, freeze_time)
               : run_reschedule(s.p, s.state, rescheduler, s.ui, s.rng, order, freeze_time),
        1);
    expect_outputs(
        name + (order == FreezeOrder::kFreezeThenModify ? "_freeze_first" : "_modify_first"),
        run_outputs(s.state, s.p));
  }
}

TEST_P(RunRegression, ReschedulingTheBusyExample) {
  reschedule_both_orders("busy_reschedule", GetParam(), example("busy_shop.sif"), 6, 150, 40, 120,
                         {0, 0, 1, 0, 2, 1, 0, 1, 0, 2, 1}, [](Problem& p) {
                           p.Machines[2].Speed = 1;
                           calendar_delete(p.Machines[5], 2);
                           p.Orders[1].CET = 250;
                           p.Orders[4].CET = 150;
                           p.Orders[7].CET = 200;
                           p.Orders[7].CST = 60;
                         });
}

TEST_P(RunRegression, ReschedulingTheBusyExampleByTheIteratedGreedy) {
  reschedule_both_orders(
      "busy_reschedule_greedy", GetParam(), example("busy_shop.sif"), 6, 6, 0, 120,
      {0, 0, 1, 0, 2, 1, 0, 1, 0, 2, 1},
      [](Problem& p) {
        p.Machines[2].Speed = 1;
        p.Orders[4].CET = 150;
      },
      true);
}

TEST_P(RunRegression, ReschedulingAGeneratedProblem) {
  reschedule_both_orders("generated7_reschedule", GetParam(), generated(7), 20, 60, 30, 2000, {},
                         [](Problem& p) {
                           p.Machines[3].Speed = 1;
                           p.Machines[40].Speed = 50;
                           calendar_delete(p.Machines[60], 3);
                           p.Orders[10].CET += 200;
                         });
}

// The iterated greedy on one thread: a run from the best constructed start,
// then one from its result with other parameters. Pins its best values,
// best iteration and everything else it leaves.
void greedy_chain(const std::string& name, Session& s, int iterations) {
  SCOPED_TRACE(name);
  s.state.run.steps = iterations;
  s.state.greedy.threads = 1;
  s.seed(51);
  ASSERT_EQ(run_iterated_greedy(s.p, s.state, s.ui, s.rng), 1);
  expect_outputs(name + "_greedy", run_outputs(s.state, s.p));

  s.seed(52);
  s.reload(true);
  s.state.greedy.destroyed_orders = 3;
  s.state.greedy.temperature = 0;
  s.state.priorities.objective = {0, 3, 10, 2, 6, 9, 1, 0, 0, 0};
  ASSERT_EQ(run_iterated_greedy(s.p, s.state, s.ui, s.rng), 1);
  expect_outputs(name + "_greedy_reload", run_outputs(s.state, s.p));
}

TEST_P(RunRegression, IteratedGreedyOnTheSmallExample) {
  Session s(example("small_shop.sif"), GetParam());
  greedy_chain("small", s, 12);
}

TEST_P(RunRegression, IteratedGreedyOnTheBusyExample) {
  Session s(example("busy_shop.sif"), GetParam());
  greedy_chain("busy", s, 10);
}

#ifdef NDEBUG
// The default run (2000 steps of 100 loops, tabu list of 150) on `vema
// generate --seed 7`, the problem the search's speed is measured on. Only
// in optimised builds: unoptimised it takes minutes.
TEST(RunRegressionDefault, DefaultTabuRunOnTheGeneratorDefaultProblem) {
  Session s(generated(7), SearchEngine::kIncremental);
  s.seed(1);
  ASSERT_EQ(tabu(s), 1);
  expect_outputs("generated7_default_tabu", run_outputs(s.state, s.p));
}
#endif

INSTANTIATE_TEST_SUITE_P(Engines, RunRegression,
                         ::testing::Values(SearchEngine::kIncremental, SearchEngine::kFull,
                                           SearchEngine::kChecked),
                         [](const ::testing::TestParamInfo<SearchEngine>& engine) {
                           switch (engine.param) {
                             case SearchEngine::kFull:
                               return "Full";
                             case SearchEngine::kChecked:
                               return "Checked";
                             default:
                               return "Incremental";
                           }
                         });

}  // namespace
}  // namespace vema
