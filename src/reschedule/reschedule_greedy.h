// The iterated greedy as a rescheduling run: from the released schedule
// frozen at the freeze time, it moves only jobs none of whose tasks is
// frozen, puts them only after every machine's frozen tasks, times every
// schedule with the freeze and weighs the deviation measures as the tabu
// rescheduling run does.
#pragma once

#include "common/random.h"
#include "common/user_interface.h"
#include "problem/problem.h"
#include "reschedule/rescheduler.h"
#include "search/process_state.h"

namespace vema {

// The method as the rescheduler window lists it.
inline constexpr const char* kRescheduleGreedyMethod =
    "Iterated greedy with insertion search to Reschedule";

// Iterations from state.run.steps, the rest from state.greedy, priorities
// from state. Returns 1 when a new schedule was published (also after a
// confirmed stop), -1 when the run log could not be opened, kRunRefused when
// the problem is too large for the memory limit. The status ends with the
// initial values and the best values with their deviation measures, as the
// tabu rescheduling run leaves them.
int run_reschedule_greedy(Problem& problem, ProcessState& state, Rescheduler& rescheduler,
                          UserInterface& ui, Random& rng, FreezeOrder order, int freeze_time);

}  // namespace vema
