// A dispatching rule made for sequence-dependent setups and due dates:
// apparent tardiness cost with setups (ATCS). Whenever a machine on which
// routes begin falls free, the next job of the order with the highest index
//   (1 / p) * exp(-max(d - p_route - t, 0) / (k1 * p_mean)) * exp(-s / (k2 * s_mean))
// goes there (p its processing on the machine, s its setup after the
// machine's last job, d its order's due time, p_route the processing its
// route still needs, t the time the machine is free); its later route steps
// go to the machines where they end soonest. The two look-ahead parameters
// k1 and k2 are chosen per problem from a few values.
#pragma once

#include <string>
#include <vector>

#include "problem/problem.h"
#include "schedule/objectives.h"
#include "search/search_solution.h"

namespace vema {

// The method as the logs and the command line name it.
inline constexpr const char* kAtcsMethod = "Apparent tardiness cost with setups (ATCS)";

struct AtcsParameters {
  double k1 = 2.0;  // due-date look-ahead, in mean job processing times
  double k2 = 0.5;  // setup look-ahead, in mean setup times
};

// Fills an empty solution (every route 0, every count 0) by the rule.
void build_atcs_schedule(SearchSolution& s, const Problem& problem, const AtcsParameters& k);

// The look-ahead pairs tried for the problem: a grid of a few values, fewer
// on large problems.
std::vector<AtcsParameters> atcs_parameter_grid(const Problem& problem);

// Builds the schedule for every pair of the grid and keeps the best under the
// priorities (the first of equally good ones) in s, its values in values.
// Writes the job and order times of the last evaluation into the problem.
AtcsParameters best_atcs_schedule(SearchSolution& s, Problem& problem, const Priorities& priorities,
                                  OBJ_VALUE& values);

// "Apparent tardiness cost with setups (ATCS), k1 = 2, k2 = 0.5".
std::string atcs_description(const AtcsParameters& k);

}  // namespace vema
