// The memory a search keeps besides the loaded problem, and the limit a run
// must stay under: a run that would need more is refused before it starts,
// so that no problem the input checker accepts can exhaust the machine.
#pragma once

#include <cstdint>
#include <string>

#include "common/user_interface.h"
#include "problem/problem.h"

namespace vema {

// What every run may take for its solutions and tabu lists: 4 GiB.
inline constexpr std::uint64_t kSearchMemoryLimit = std::uint64_t{4} << 30;

// The solutions one search holds at the same time at most: its start, the
// neighbour under construction, the current, the step's best and the best.
inline constexpr int kSolutionsPerSearch = 5;

// About the bytes `searches` searches over the problem take at most at the
// same time: per search `solutions` solutions (SearchSolution::estimated_bytes
// with every job on its longest route)
// and a full tabu list of tabu_size entries, each holding one solution's
// machine sequences. A construction without search is one solution and no
// tabu list.
std::uint64_t search_memory_bytes(const Problem& problem, int tabu_size, int searches,
                                  int solutions = kSolutionsPerSearch);

// Whether the searches fit under limit; when they do not, the planner is
// told how much they would need and what would need less.
bool search_memory_accepted(const Problem& problem, int tabu_size, int searches,
                            std::uint64_t limit, UserInterface& ui,
                            int solutions = kSolutionsPerSearch);

}  // namespace vema
