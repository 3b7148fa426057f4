/*
 * Estimates the memory that search runs will keep and refuses a run whose estimate is above a
 * limit. most_tasks bounds the task count by giving every job the longest feasible route of its
 * order. search_memory_bytes turns that into one SearchSolution estimate per held solution plus
 * the tabu entries, scaled by the number of searches. search_memory_accepted compares the total
 * with the limit and tells the planner what would need less.
 */
#include "search/search_memory.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "search/search_solution.h"
#include "search/tabu_list.h"

namespace vema {

namespace {

// Tasks of all jobs when each job takes the longest feasible route of its order.
std::uint64_t most_tasks(const Problem& problem) {
  std::uint64_t tasks = 0;
  for (size_t o = 1; o < problem.Orders.size(); ++o) {
    const ORDER& order = problem.Orders[o];
    int longest = 0;
    // R_feasible[0] holds the number of feasible routes, and entries 1 onwards are the routes
    // themselves.
    for (int i = 1; i <= order.R_feasible[0]; ++i) {
      longest = std::max(longest, route_length(order.R_feasible[i]));
    }
    // A negative job count counts as zero jobs.
    tasks += static_cast<std::uint64_t>(std::max(order.NJob, 0)) * static_cast<unsigned>(longest);
  }
  return tasks;
}

std::string gib(std::uint64_t bytes) {
  std::ostringstream text;
  // One decimal of 2^30 bytes: 3.5 * 2^30 bytes prints "3.5 GiB".
  text << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / (1 << 30) << " GiB";
  return text.str();
}

}  // namespace

std::uint64_t search_memory_bytes(const Problem& problem, int tabu_size, int searches,
                                  int solutions) {
  // A tabu entry costs the TABU itself plus one int per machine count and one per task of the
  // largest solution.
  const std::uint64_t entry =
      sizeof(TABU) +
      (static_cast<std::uint64_t>(problem.N_Machine) + most_tasks(problem)) * sizeof(int);
  const std::uint64_t per_search =
      static_cast<std::uint64_t>(std::max(solutions, 0)) *
          SearchSolution::estimated_bytes(problem.N_Job, problem.N_Machine,
                                          static_cast<int64_t>(most_tasks(problem))) +
      static_cast<std::uint64_t>(std::max(tabu_size, 0)) * entry;
  // Fewer than one search still counts as one, so a construction without search pays for its
  // solutions.
  return per_search * static_cast<std::uint64_t>(std::max(searches, 1));
}

bool search_memory_accepted(const Problem& problem, int tabu_size, int searches,
                            std::uint64_t limit, UserInterface& ui, int solutions) {
  const std::uint64_t needed = search_memory_bytes(problem, tabu_size, searches, solutions);
  // A need exactly equal to the limit is accepted.
  if (needed <= limit) return true;
  std::string text = "The problem is too large for this run: it would need about " + gib(needed) +
                     " of memory, more than the limit of " + gib(limit) + ".";
  // Each hint is added only when that parameter adds to the need.
  if (tabu_size > 0) text += " A smaller TabuList size needs less.";
  if (searches > 1) text += " Fewer threads need less.";
  ui.message(text);
  return false;
}

}  // namespace vema
