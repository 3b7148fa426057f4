// A team of iterated greedy searches on one problem, each on a thread of its
// own with its own solutions, evaluator and random generator. They run in
// epochs of a fixed number of iterations; after each epoch every search
// whose solution is worse than the team's best goes on from that best. So a
// team with the same seed and size repeats itself exactly as long as its
// iterations, not its time budget or a stop, end it. One search runs on the
// calling thread without any of this.
//
// The observer is only ever called on the calling thread: with one search as
// the search calls it, with several every few hundredths of a second while
// the searches run (stop, the iteration of the first search, new bests of
// the team) and after each epoch (the first search's iteration results).
#pragma once

#include <functional>
#include <memory>

#include "common/random.h"
#include "problem/problem.h"
#include "search/iterated_greedy.h"
#include "search/search_solution.h"

namespace vema {

struct TeamPlan {
  int searches = 1;    // threads
  int iterations = 0;  // of each search
  int epoch = 0;       // iterations between two exchanges; 0: team_epoch of the jobs
  Deadline deadline;   // the time budget, checked by every search
};

// Iterations between two exchanges for a problem of that many jobs: fewer
// the more jobs, so that an epoch takes a good part of a second at most.
int team_epoch(int jobs);

// The number of hardware threads (at least 1).
int hardware_threads();

// Makes search w of the team (0 .. searches - 1).
using SearchMaker = std::function<std::unique_ptr<IteratedGreedy>(int w)>;

// Runs the team from `solution`, which is then replaced by the team's best
// solution. With several searches the priorities are copied when each
// epoch begins; with one they are read at every comparison. rng gives the
// one search its draws, or several searches their seeds.
GreedyOutcome run_greedy_team(const SearchMaker& make, SearchSolution& solution,
                              const TeamPlan& plan, const Priorities& priorities, Random& rng,
                              GreedyObserver& observer);

}  // namespace vema
