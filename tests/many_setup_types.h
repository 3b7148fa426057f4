// A small problem with many setup types: every machine gives one setup line
// (its own pair and time) out of types x types pairs. The input is a few
// dozen bytes a machine, while a matrix of every pair would take
// 4 (types + 1)^2 bytes a machine. Shared by the tests and the benchmarks.
#pragma once

#include <random>
#include <sstream>
#include <string>

namespace vema::testing {

// Machine m covers technology step m % 4 + 1 with one availability interval;
// each order runs through all four steps on one machine of each step, with
// setup types spread over the range.
inline std::string many_setup_types_problem(int machines, int types, int orders,
                                            unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::ostringstream out;
  out << "001|" << machines << '|' << orders << '|' << types << '\n';
  for (int m = 0; m < machines; ++m) {
    out << "100|" << m << '|' << 1 + rng() % 9 << '|' << m % 4 << '|' << m % 4 << '\n'
        << "110|" << m << "|1\n"
        << "120|" << m << "|0|" << 100000 + rng() % 1000 << '\n'
        << "130|" << m << "|1\n";
    const int from = static_cast<int>(rng() % static_cast<unsigned>(types));
    const int to = (from + 1 + static_cast<int>(rng() % static_cast<unsigned>(types - 1))) % types;
    out << "140|" << m << '|' << from << '|' << to << '|' << 1 + rng() % 50 << '\n';
  }
  for (int o = 0; o < orders; ++o) {
    const int type = static_cast<int>((static_cast<long long>(o) * 997) % types);
    out << "200|" << o << '|' << 500 + rng() % 500 << '|' << rng() % 50 << '|' << 1 + rng() % 3
        << '|' << 10 + rng() % 40 << "|0|3|" << type << '\n'
        << "210|" << o << "|4\n";
    const int group_machines = machines / 4;
    for (int step = 0; step < 4; ++step) {
      const int m = 4 * ((o + step) % group_machines) + step;
      out << "220|" << o << '|' << step << '|' << step << '|' << m << '\n';
    }
  }
  return out.str();
}

}  // namespace vema::testing
