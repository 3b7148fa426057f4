// Random small shops for the differential tests: calendars with gaps,
// machines without intervals, speed-0 machines, setups, orders with several
// feasible routes (and some with none), and random placements of their jobs.
#pragma once

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/random.h"
#include "fixed_clock.h"
#include "problem/problem.h"
#include "schedule/sch.h"
#include "search/search_solution.h"
#include "test_problems.h"

namespace vema::testing {

inline int pick(std::mt19937& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}
inline bool chance(std::mt19937& rng, double p) { return std::bernoulli_distribution(p)(rng); }

// Input text of a random small shop. Machines 0..3 each cover one step, so
// the all-single-steps route is mostly open; the others cover random step
// ranges, which gives orders several feasible routes.
inline std::string random_shop(std::mt19937& rng) {
  const int machines = pick(rng, 4, 9), orders = pick(rng, 1, 5), setups = pick(rng, 1, 3);
  std::vector<int> first(machines), last(machines);
  std::ostringstream out;
  out << "001|" << machines << '|' << orders << '|' << setups << '\n';
  for (int m = 0; m < machines; ++m) {
    first[m] = m < 4 ? m : pick(rng, 0, 3);
    last[m] = m < 4 ? m : pick(rng, first[m], 3);
    out << "100|" << m << '|' << pick(rng, 1, 6) << '|' << first[m] << '|' << last[m] << '\n';
    const int intervals = pick(rng, 1, 4);
    out << "110|" << m << '|' << intervals << '\n';
    int t = pick(rng, 0, 30);
    for (int k = 0; k < intervals; ++k) {
      const int len = pick(rng, 5, 80);
      out << "120|" << m << '|' << t << '|' << t + len << '\n';
      t += len + pick(rng, 1, 40);
    }
    std::vector<std::string> lines;
    for (int f = 0; f < setups; ++f) {
      for (int to = 0; to < setups; ++to) {
        if (f != to) {
          lines.push_back("140|" + std::to_string(m) + '|' + std::to_string(f) + '|' +
                          std::to_string(to) + '|' + std::to_string(pick(rng, 0, 12)));
        }
      }
    }
    if (lines.empty()) lines.push_back("140|" + std::to_string(m) + "|0|0|0");
    out << "130|" << m << '|' << lines.size() << '\n';
    for (const std::string& line : lines) out << line << '\n';
  }
  for (int o = 0; o < orders; ++o) {
    const int from = pick(rng, 0, 3), to = pick(rng, from, 3);
    const int cst = pick(rng, 0, 60);
    out << "200|" << o << '|' << cst + pick(rng, 10, 250) << '|' << cst << '|' << pick(rng, 1, 4)
        << '|' << pick(rng, 1, 30) << '|' << from << '|' << to << '|' << pick(rng, 0, setups - 1)
        << '\n';
    std::vector<int> entries;
    for (int m = 0; m < machines; ++m) {
      if (first[m] < from || last[m] > to) continue;
      if (chance(rng, m < 4 ? 0.93 : 0.7)) entries.push_back(m);
      if (chance(rng, 0.1)) entries.push_back(m);  // named twice
    }
    if (entries.empty()) entries.push_back(from);
    out << "210|" << o << '|' << entries.size() << '\n';
    for (int m : entries) {
      out << "220|" << o << '|' << first[m] << '|' << last[m] << '|' << m << '\n';
    }
  }
  return out.str();
}

inline Problem random_problem(std::mt19937& rng) {
  Problem p = problem_from_text(random_shop(rng));
  // No input holds these; speeds and calendars come from the data window,
  // ready times from rescheduling.
  for (int m = 1; m <= p.N_Machine; ++m) {
    if (chance(rng, 0.15)) p.Machines[m].Speed = 0;
    if (chance(rng, 0.3)) p.Machines[m].ready_time = pick(rng, 0, 60);
    if (chance(rng, 0.05)) p.Machines[m].N_Cal = 0;
  }
  return p;
}

// A random assignment with every machine sequence shuffled.
inline void random_placement(const Problem& p, int64_t seconds, std::mt19937& rng,
                             std::vector<JobAssignment>& J_A, std::vector<CountedList>& M_wload) {
  FixedClock clock(seconds);
  Random random(clock);
  SearchSolution s(p.N_Order, p.N_Job, p.N_Machine);
  s.random_assignment(p, random);
  s.export_arrays(J_A, M_wload);
  for (int m = 1; m <= p.N_Machine; ++m) {
    std::shuffle(M_wload[m].begin() + 1, M_wload[m].begin() + 1 + M_wload[m][0], rng);
  }
}

inline bool same_record(const TASK& t, const TimingRecord& r) {
  return t.Setup == r.Setup && t.StartT == r.StartT && t.SetT == r.SetT && t.ProcT == r.ProcT &&
         t.EndT == r.EndT && t.M_Calendar_OK == r.M_Calendar_OK;
}

inline std::string describe(const TASK& t) {
  std::ostringstream out;
  out << "job " << t.job << " step " << t.step << " on machine " << t.machine << ": {" << t.Setup
      << ", " << t.StartT << ", " << t.SetT << ", " << t.ProcT << ", " << t.EndT << ", "
      << t.M_Calendar_OK << "}";
  return out.str();
}

inline std::string describe(const TimingRecord& r) {
  std::ostringstream out;
  out << "{" << r.Setup << ", " << r.StartT << ", " << r.SetT << ", " << r.ProcT << ", " << r.EndT
      << ", " << r.M_Calendar_OK << "}";
  return out.str();
}

}  // namespace vema::testing
