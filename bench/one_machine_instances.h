// Single-machine problems with sequence-dependent setups and due dates, of
// the kind published for total tardiness studies: 15 to 45 jobs, processing
// times around 100 with a low or a high spread, setup times comparable to
// them (20 to 100, and the machine's first setup from its starting state
// alike), and due dates drawn from a tardiness factor T and a range R:
// uniformly in Cmax * [1 - T - R / 2, 1 - T + R / 2] (negative ones 0), Cmax
// being the total processing plus the mean setup of every job. Every job is
// an order of one job with a setup type of its own; setup type 0 of the file
// is the machine's starting state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/random.h"

namespace vema::bench {

struct OneMachineInstance {
  int jobs = 15;
  bool high_spread = false;  // processing times 25..175 instead of 75..125
  double tardiness = 0.5;    // T
  double range = 0.25;       // R
  uint64_t seed = 1;

  std::string name() const {
    std::ostringstream out;
    out << "n" << jobs << (high_spread ? "-hi" : "-lo") << "-T" << tardiness << "-R" << range;
    return out.str();
  }
};

// The 32 instances: 4 sizes x 2 spreads x 2 tardiness factors x 2 ranges.
inline std::vector<OneMachineInstance> one_machine_instances() {
  std::vector<OneMachineInstance> all;
  uint64_t seed = 1;
  for (const int n : {15, 25, 35, 45}) {
    for (const bool high : {false, true}) {
      for (const double t : {0.5, 0.8}) {
        for (const double r : {0.25, 0.75}) all.push_back({n, high, t, r, seed++});
      }
    }
  }
  return all;
}

// The instance as a scheduling input file.
inline std::string one_machine_text(const OneMachineInstance& instance) {
  class Clock0 : public Clock {
   public:
    int64_t now_seconds() const override { return 0; }
    std::string time_of_day() const override { return "00:00:00"; }
  } clock;
  Random rng(clock);
  rng.seed(instance.seed * 7919 + 17);
  const int n = instance.jobs;
  const auto uniform = [&](int lo, int hi) { return lo + rng.mod(hi - lo + 1); };
  std::vector<int> p(static_cast<size_t>(n));
  int64_t total = 0;
  for (int& v : p) {
    v = instance.high_spread ? uniform(25, 175) : uniform(75, 125);
    total += v;
  }
  // Setup times from every state (0: the start, j: after job j) to every job.
  std::vector<std::vector<int>> setup(static_cast<size_t>(n) + 1,
                                      std::vector<int>(static_cast<size_t>(n) + 1, 0));
  int64_t setup_sum = 0;
  for (int from = 0; from <= n; ++from) {
    for (int to = 1; to <= n; ++to) {
      if (from == to) continue;
      setup[from][to] = uniform(20, 100);
      setup_sum += setup[from][to];
    }
  }
  const double mean_setup = static_cast<double>(setup_sum) / (static_cast<double>(n) * n);
  const double cmax = static_cast<double>(total) + n * mean_setup;
  const double lo = std::max(0.0, cmax * (1 - instance.tardiness - instance.range / 2));
  const double hi = std::max(0.0, cmax * (1 - instance.tardiness + instance.range / 2));

  std::ostringstream out;
  out << "001|1|" << n << '|' << n + 1 << '\n';
  out << "100|0|1|0|0\n110|0|1\n120|0|0|1000000\n";
  out << "130|0|" << n * n << '\n';
  for (int from = 0; from <= n; ++from) {
    for (int to = 1; to <= n; ++to) {
      if (from != to) out << "140|0|" << from << '|' << to << '|' << setup[from][to] << '\n';
    }
  }
  for (int j = 1; j <= n; ++j) {
    const int due =
        static_cast<int>(lo + (hi - lo) * static_cast<double>(rng.next()) / 2147483648.0);
    out << "200|" << j - 1 << '|' << due << "|0|1|" << p[static_cast<size_t>(j - 1)] << "|0|0|" << j
        << '\n';
    out << "210|" << j - 1 << "|1\n";
    out << "220|" << j - 1 << "|0|0|0\n";
  }
  return out.str();
}

}  // namespace vema::bench
