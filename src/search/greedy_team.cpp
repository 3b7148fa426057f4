#include "search/greedy_team.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vema {

int team_epoch(int jobs) { return std::clamp(50000 / std::max(1, jobs), 4, 500); }

int hardware_threads() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// One search alone: the caller's observer, and the deadline.
class WithDeadline final : public GreedyObserver {
 public:
  WithDeadline(GreedyObserver& outer, const Deadline& deadline)
      : outer_(outer), deadline_(deadline) {}

  bool stop() override {
    if (deadline_.passed()) {
      out_of_time = true;
      return true;
    }
    return outer_.stop();
  }
  void iteration_started(int iteration) override { outer_.iteration_started(iteration); }
  void iteration_done(int iteration, const OBJ_VALUE& current) override {
    outer_.iteration_done(iteration, current);
  }
  void new_best(int iteration, const OBJ_VALUE& best) override { outer_.new_best(iteration, best); }

  bool out_of_time = false;

 private:
  GreedyObserver& outer_;
  Deadline deadline_;
};

// What the searches and the calling thread share; everything but the
// atomics under the mutex.
struct Shared {
  std::mutex mutex;
  std::condition_variable work;  // the searches wait for an epoch
  std::condition_variable done;  // the caller waits for the searches
  int epoch = 0;                 // the epoch to run (1, 2, ...)
  int length = 0;                // its iterations
  int finished = 0;              // searches done with it
  bool quit = false;
  Priorities priorities;  // the epoch's
  // The team's best values as the searches report them, for the display.
  bool have_best = false;
  bool best_shown = true;
  OBJ_VALUE best;
  int best_iteration = 0;
  std::exception_ptr error;
  std::atomic<bool> stop{false};
  std::atomic<bool> out_of_time{false};
  std::atomic<int> first_iteration{0};  // the iteration the first search is in
};

// What a search of a team tells and asks: only the shared state.
class WorkerObserver final : public GreedyObserver {
 public:
  WorkerObserver(Shared& shared, const Deadline& deadline, bool first)
      : shared_(shared), deadline_(deadline), first_(first) {}

  bool stop() override {
    if (shared_.stop.load(std::memory_order_relaxed)) return true;
    if (deadline_.passed()) {
      shared_.out_of_time = true;
      shared_.stop = true;
      return true;
    }
    return false;
  }
  void iteration_started(int iteration) override {
    if (first_) shared_.first_iteration = iteration;
  }
  void iteration_done(int /*iteration*/, const OBJ_VALUE& current) override {
    if (first_) results.push_back(current);
  }
  void new_best(int iteration, const OBJ_VALUE& best) override {
    const std::lock_guard<std::mutex> lock(shared_.mutex);
    if (!shared_.have_best || better_than(best, shared_.best, shared_.priorities)) {
      shared_.have_best = true;
      shared_.best_shown = false;
      shared_.best = best;
      shared_.best_iteration = iteration;
    }
  }

  // The first search's iteration results of the epoch.
  std::vector<OBJ_VALUE> results;

 private:
  Shared& shared_;
  Deadline deadline_;
  bool first_;
};

// The search with the best solution; the first of equally good ones.
size_t best_search(const std::vector<std::unique_ptr<IteratedGreedy>>& searches,
                   const Priorities& priorities) {
  size_t b = 0;
  for (size_t w = 1; w < searches.size(); ++w) {
    if (better_than(searches[w]->best_values(), searches[b]->best_values(), priorities)) b = w;
  }
  return b;
}

}  // namespace

GreedyOutcome run_greedy_team(const SearchMaker& make, SearchSolution& solution,
                              const TeamPlan& plan, const Priorities& priorities, Random& rng,
                              GreedyObserver& observer) {
  const int n = std::max(1, plan.searches);
  if (n == 1 || plan.iterations <= 0) {
    std::unique_ptr<IteratedGreedy> search = make(0);
    WithDeadline watched(observer, plan.deadline);
    GreedyOutcome outcome = search->run(solution, plan.iterations, priorities, rng, watched);
    outcome.out_of_time = watched.out_of_time;
    outcome.stopped = outcome.stopped && !outcome.out_of_time;
    return outcome;
  }

  std::vector<std::unique_ptr<IteratedGreedy>> searches;
  std::vector<Random> rngs;
  std::vector<std::unique_ptr<WorkerObserver>> observers;
  Shared shared;
  shared.priorities = priorities;
  rngs.reserve(static_cast<size_t>(n));
  for (int w = 0; w < n; ++w) {
    searches.push_back(make(w));
    if (w == 0) {
      // The first search draws what a search alone would: until it goes on
      // from another's solution it takes the same steps, so a team is never
      // behind one search that has had as much time.
      rngs.push_back(rng);
    } else {
      const uint64_t high = static_cast<uint64_t>(rng.next());
      const uint64_t low = static_cast<uint64_t>(rng.next());
      rngs.emplace_back(rng.clock());
      rngs.back().seed((high << 31) ^ low ^ static_cast<uint64_t>(w));
    }
    observers.push_back(std::make_unique<WorkerObserver>(shared, plan.deadline, w == 0));
  }
  // What a search goes on from at the start of the next epoch: the team's
  // best, when it is better than the search's own solution.
  SearchSolution team_best(solution);
  std::vector<char> adopt(static_cast<size_t>(n), 0);

  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(n));
  for (int w = 0; w < n; ++w) {
    threads.emplace_back([&, w] {
      int seen = 0;
      for (;;) {
        int length = 0;
        Priorities own;
        {
          std::unique_lock<std::mutex> lock(shared.mutex);
          shared.work.wait(lock, [&] { return shared.quit || shared.epoch != seen; });
          if (shared.quit) return;
          seen = shared.epoch;
          length = shared.length;
          own = shared.priorities;
        }
        try {
          IteratedGreedy& search = *searches[static_cast<size_t>(w)];
          if (seen == 1) search.start(solution);
          if (adopt[static_cast<size_t>(w)] != 0) search.adopt(team_best);
          observers[static_cast<size_t>(w)]->results.clear();
          search.advance(length, own, rngs[static_cast<size_t>(w)],
                         *observers[static_cast<size_t>(w)]);
        } catch (...) {
          const std::lock_guard<std::mutex> lock(shared.mutex);
          if (!shared.error) shared.error = std::current_exception();
          shared.stop = true;
        }
        {
          const std::lock_guard<std::mutex> lock(shared.mutex);
          ++shared.finished;
        }
        shared.done.notify_one();
      }
    });
  }

  GreedyOutcome outcome;
  int shown_iteration = 0;
  // Shows what the searches have reported; true when the observer wants the
  // team to stop.
  const auto show = [&] {
    int iteration = shared.first_iteration.load();
    if (iteration != shown_iteration) {
      shown_iteration = iteration;
      observer.iteration_started(iteration);
    }
    bool fresh = false;
    OBJ_VALUE best;
    int best_iteration = 0;
    {
      const std::lock_guard<std::mutex> lock(shared.mutex);
      if (shared.have_best && !shared.best_shown) {
        shared.best_shown = true;
        fresh = true;
        best = shared.best;
        best_iteration = shared.best_iteration;
      }
    }
    if (fresh) observer.new_best(best_iteration, best);
  };
  int done_iterations = 0;
  while (done_iterations < plan.iterations) {
    if (observer.stop()) {
      outcome.stopped = true;
      break;
    }
    const int length = std::min(plan.epoch > 0 ? plan.epoch : team_epoch(solution.n_jobs()),
                                plan.iterations - done_iterations);
    {
      const std::lock_guard<std::mutex> lock(shared.mutex);
      ++shared.epoch;
      shared.length = length;
      shared.finished = 0;
      shared.priorities = priorities;
    }
    shared.work.notify_all();
    {
      std::unique_lock<std::mutex> lock(shared.mutex);
      while (shared.finished < n) {
        shared.done.wait_for(lock, std::chrono::milliseconds(40));
        lock.unlock();
        show();
        if (!shared.stop && !outcome.stopped && observer.stop()) {
          outcome.stopped = true;
          shared.stop = true;
        }
        lock.lock();
      }
    }
    show();
    if (shared.error) break;
    const int before = done_iterations;
    for (const OBJ_VALUE& v : observers[0]->results) {
      observer.iteration_done(++done_iterations, v);
    }
    done_iterations = searches[0]->iterations_done();
    // Stopped, or nothing left to take out (every order frozen).
    if (shared.stop || done_iterations == before) break;
    // The exchange: every search whose solution is worse than the team's
    // best goes on from that best.
    const size_t b = best_search(searches, priorities);
    team_best.assign_from(searches[b]->best());
    for (size_t w = 0; w < searches.size(); ++w) {
      adopt[w] = better_than(searches[b]->best_values(), searches[w]->current_values(), priorities)
                     ? 1
                     : 0;
    }
  }
  {
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.quit = true;
  }
  shared.work.notify_all();
  for (std::thread& t : threads) t.join();
  if (shared.error) std::rethrow_exception(shared.error);

  // Searches that never ran an epoch stand on the start.
  for (auto& search : searches) {
    if (shared.epoch == 0) search->start(solution);
  }
  const size_t b = best_search(searches, priorities);
  solution.assign_from(searches[b]->best());
  outcome.out_of_time = shared.out_of_time;
  outcome.stopped = outcome.stopped && !outcome.out_of_time;
  outcome.best_iteration = searches[b]->best_iteration();
  outcome.values = searches[b]->best_values();
  for (const auto& search : searches) {
    outcome.iterations = std::max(outcome.iterations, search->iterations_done());
    outcome.all_iterations += search->iterations_done();
    outcome.evaluated += search->evaluated();
  }
  return outcome;
}

}  // namespace vema
