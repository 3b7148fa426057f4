// What the benchmarks share: a clock standing still, a user interface that
// shows and asks nothing, and a problem of the generator's default size.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "common/random.h"
#include "common/user_interface.h"
#include "generator/generator.h"
#include "generator/generator_parameters.h"
#include "problem/input_reader.h"
#include "problem/problem.h"
#include "problem/route_tables.h"
#include "schedule/sch.h"
#include "schedule/timing.h"
#include "search/obj_value.h"

namespace vema::bench {

class FixedClock : public Clock {
 public:
  explicit FixedClock(int64_t seconds = 1700000000) : seconds_(seconds) {}
  int64_t now_seconds() const override { return seconds_; }
  std::string time_of_day() const override { return "00:00:00"; }

 private:
  int64_t seconds_;
};

class QuietUi : public UserInterface {
 public:
  void message(const std::string&) override {}
  bool ask(const std::string&) override { return false; }
  std::optional<std::string> open_file(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> save_file(const FileDialogRequest&) override { return {}; }
  void process_events() override {}
  void review_input_check(InputCheckSession&) override {}
};

// A run log in the temporary folder, named after the benchmark and this
// process, so that benchmark runs at the same time do not share it.
inline std::string temp_log_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()) + ".txt"))
      .string();
}

// The problem generator's "Basic Method" with its default parameters (10
// machine groups of about 12 machines with 10 calendar intervals each, 4
// setup types, about 40 orders of each of the 10 execution types with about
// 10 jobs of size about 200) from seed 7 (`vema generate --seed 7`: 118
// machines, 372 orders, 3761 jobs), written as an input file and read back
// as the scheduler loads it.
inline Problem default_size_problem() {
  FixedClock clock;
  Random rng(clock);
  rng.set_fixed_seed(7);
  const GeneratedProblem generated =
      generate_problem(GeneratorParameters{}, GenerationMethod::kBasic, rng);
  std::istringstream in(input_file_text(generated));
  Problem problem;
  if (!read_input(in, problem)) std::abort();
  problem.first_run = true;
  problem.input_file_name = "generated";
  return problem;
}

// A timed schedule of the problem for the chart benchmarks: every job on
// its order's first feasible route (the longest, so about two tasks a job:
// some 7,400 tasks on a generator-default problem) with machines drawn at
// random from the order's allowed ones, appended in job order. Returns its
// objective values; the jobs' and orders' times are written into the problem.
inline OBJ_VALUE timed_chart_schedule(Problem& problem, SCH& schedule, uint64_t seed = 3) {
  FixedClock clock;
  Random rng(clock);
  rng.seed(seed);
  for (int m = 0; m <= problem.N_Machine; ++m) problem.M_wload[m][0] = 0;
  for (int j = 1; j <= problem.N_Job; ++j) {
    const ORDER& o = problem.Orders[problem.Jobs[j].O_ID];
    JobAssignment& a = problem.J_A[j];
    a = JobAssignment{};
    a[0] = o.R_feasible[0] > 0 ? o.R_feasible[1] : 0;
    for (int s = 1; s <= route_length(a[0]); ++s) {
      const CountedList& allowed = o.allowed_machines[R_MG_ex[a[0]][s]];
      const int n = allowed.empty() ? 0 : allowed[0];
      const int m = n > 0 ? allowed[static_cast<size_t>(1 + rng.mod(n))] : 0;
      a[s] = m;
      CountedList& load = problem.M_wload[m];
      load[++load[0]] = j;
    }
  }
  schedule.build_from_assignment(problem.N_Order, problem.N_Job, problem.N_Machine, problem.J_A,
                                 problem.M_wload);
  evaluate(schedule, problem);
  OBJ_VALUE values;
  compute_objectives(schedule, values, problem);
  values.n_orders = problem.N_Order;
  values.n_jobs = problem.N_Job;
  values.n_machines = problem.N_Machine;
  return values;
}

// Processor time of the calling thread in seconds: other work on the machine
// does not count.
inline double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor time of the whole process (every thread) in seconds.
inline double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Forgets the peak resident memory so far, so that peak_rss_mb measures
// what follows (Linux; without it the peak is that of the whole process).
inline void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Peak resident memory in MB since the last reset_peak_rss.
inline double peak_rss_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return -1;
}

}  // namespace vema::bench
