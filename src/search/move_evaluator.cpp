#include "search/move_evaluator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "schedule/timing_rules.h"
#include "search/block_share.h"

namespace vema {

uint64_t machine_sequence_hash(int m, const int* sequence) {
  // Pairs of entries are mixed as one 64-bit word; the chain makes the hash
  // depend on the order, the seed on the machine.
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  uint64_t h = (static_cast<uint64_t>(m) + 1) * 0xD6E8FEB86659FD93ULL;
  const int n = sequence[0];
  int p = 0;
  for (; p + 1 <= n; p += 2) {
    const uint64_t word = static_cast<uint64_t>(static_cast<uint32_t>(sequence[p])) |
                          (static_cast<uint64_t>(static_cast<uint32_t>(sequence[p + 1])) << 32);
    h = (h ^ word) * kMul;
    h ^= h >> 32;
  }
  if (p == n) {
    h = (h ^ static_cast<uint32_t>(sequence[p])) * kMul;
    h ^= h >> 32;
  }
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 32;
  return h;
}

bool evaluates_incrementally(const Problem& problem, const SearchSolution& solution) {
  const int M = problem.N_Machine;
  if (solution.n_machines() != M || solution.n_jobs() != problem.N_Job) return false;
  if (static_cast<int>(problem.MG_M.size()) <= kGroups) return false;
  // Every machine is timed once, in the group it belongs to.
  std::vector<int> seen(static_cast<size_t>(M) + 1, 0);
  for (int g = 1; g <= kGroups; ++g) {
    const CountedList& list = problem.MG_M[g];
    for (int i = 1; !list.empty() && i <= list[0]; ++i) {
      const int m = list[i];
      if (m < 1 || m > M || seen[m] != 0 || problem.Machines[m].group != g) return false;
      seen[m] = 1;
    }
  }
  for (int m = 1; m <= M; ++m) {
    if (seen[m] == 0) return false;
  }
  for (int o = 1; o <= problem.N_Order; ++o) {
    const ORDER& order = problem.Orders[o];
    for (int g = 1; g <= kGroups; ++g) {
      const CountedList& allowed = order.allowed_machines[g];
      for (int i = 1; !allowed.empty() && i <= allowed[0]; ++i) {
        const int m = allowed[i];
        if (m < 1 || m > M || problem.Machines[m].group != g) return false;
      }
    }
  }
  int last_order = 0;
  for (int j = 1; j <= problem.N_Job; ++j) {
    const int o = problem.Jobs[j].O_ID;
    if (o < last_order || o < 1 || o > problem.N_Order) return false;
    last_order = o;
    const int* a = solution.assignment(j);
    const int k = route_length(a[0]);
    if (k == 0 && problem.Orders[o].R_feasible[0] > 0) return false;
    for (int l = 1; l <= k; ++l) {
      const int m = a[l];
      if (m < 1 || m > M || problem.Machines[m].group != R_MG_ex[a[0]][l]) return false;
      if (solution.sequence(m)[solution.position_of(j)[l]] != j) return false;
    }
  }
  return true;
}

namespace {

// Largest of n values under point updates.
class MaxTree {
 public:
  void reset(int n, int64_t fill) {
    size_ = 1;
    while (size_ < n) size_ *= 2;
    node_.assign(static_cast<size_t>(size_) * 2, fill);
    fill_ = fill;
  }
  // Sets leaves from values[0..n-1] and builds the inner nodes.
  template <class F>
  void build(int n, F value) {
    for (int i = 0; i < n; ++i) node_[static_cast<size_t>(size_ + i)] = value(i);
    for (int i = size_ - 1; i >= 1; --i) {
      node_[static_cast<size_t>(i)] =
          std::max(node_[static_cast<size_t>(2 * i)], node_[static_cast<size_t>(2 * i + 1)]);
    }
  }
  int64_t get(int i) const { return node_[static_cast<size_t>(size_ + i)]; }
  void set(int i, int64_t v) {
    size_t at = static_cast<size_t>(size_ + i);
    node_[at] = v;
    for (at /= 2; at >= 1; at /= 2) {
      const int64_t best = std::max(node_[2 * at], node_[2 * at + 1]);
      if (node_[at] == best) break;
      node_[at] = best;
    }
  }
  int64_t max() const { return node_[1]; }

 private:
  int size_ = 1;
  int64_t fill_ = 0;
  std::vector<int64_t> node_;
};

// Counts over positions 1..n with the k-th counted position found in
// logarithmic time.
class CountTree {
 public:
  void reset(int n) {
    n_ = n;
    tree_.assign(static_cast<size_t>(n) + 1, 0);
    top_ = 1;
    while (top_ * 2 <= n) top_ *= 2;
  }
  void add(int i, int d) {
    for (; i <= n_; i += i & -i) tree_[static_cast<size_t>(i)] += d;
  }
  // The smallest position whose prefix count reaches k (1 <= k <= total).
  int find(int k) const {
    int at = 0;
    for (int step = top_; step > 0; step /= 2) {
      if (at + step <= n_ && tree_[static_cast<size_t>(at + step)] < k) {
        at += step;
        k -= tree_[static_cast<size_t>(at)];
      }
    }
    return at + 1;
  }

 private:
  int n_ = 0;
  int top_ = 1;
  std::vector<int> tree_;
};

// The largest value once the leaves take the changed values: without a
// tree update unless a changed leaf held the largest value and no changed
// value reaches it (the leaves left as they were hold at most that value).
int64_t max_after(MaxTree& tree, const std::vector<std::pair<int, int64_t>>& changes,
                  std::vector<int64_t>& old) {
  const int64_t before = tree.max();
  int64_t largest = INT64_MIN;
  bool held = false;
  for (const auto& [i, v] : changes) {
    held = held || tree.get(i) == before;
    largest = std::max(largest, v);
  }
  if (!held || largest >= before) return std::max(before, largest);
  old.clear();
  for (const auto& [i, v] : changes) {
    old.push_back(tree.get(i));
    tree.set(i, v);
  }
  const int64_t after = tree.max();
  for (size_t k = changes.size(); k-- > 0;) tree.set(changes[k].first, old[k]);
  return after;
}

// The objective sums over the jobs and machines, kept in 64 bits and
// stored saturated, as a full evaluation accumulates them.
struct Totals {
  int64_t late_jobs = 0;
  int64_t late_orders = 0;
  int64_t sum_tardiness = 0;
  int64_t sum_abs_lateness = 0;
  int64_t early_jobs = 0;
  int64_t sum_early = 0;
  int64_t setups = 0;
  int64_t scheduled = 0;
  // Deviation measures 1..10.
  int64_t deviation[kDeviations + 1] = {};
};

// Deviation flags of a job, against the reference.
constexpr int kRouteDiffers = 1;
constexpr int kMachinesDiffer = 2;
constexpr int kLateDeviates = 4;
constexpr int kNewlyLate = 8;
constexpr int kOrderKinds = 4;  // the order measures 5..8 follow the job flags above

struct JobFacts {
  int size = 0;
  int setup_type = 0;
  int cst = 0;
  int cet = 0;
  int order = 0;
};

// One job's share of the objectives.
struct JobShare {
  bool late = false;
  int64_t tardiness = 0;
  int64_t abs_lateness = 0;
  bool early = false;
  int64_t early_sum = 0;
};

JobShare share_of(const JobFacts& f, int c, int s) {
  JobShare x;
  const int64_t lateness = static_cast<int64_t>(c) - f.cet;
  x.tardiness = std::max<int64_t>(0, lateness);
  x.late = x.tardiness > 0 || c == -1;
  x.abs_lateness = lateness < 0 ? -lateness : lateness;
  x.early_sum = std::min<int64_t>(0, static_cast<int64_t>(s) - f.cst);
  x.early = x.early_sum < 0 || s == -1;
  return x;
}

}  // namespace

// What an evaluated move changes in current, so that it can be applied to
// current later.
struct MoveEvaluator::MoveResult {
  std::vector<std::pair<int, int>> retimed;  // machine, position
  std::vector<TimingRecord> records;         // their new records (of a kept move)
  std::vector<int> affected;                 // jobs whose times or placement changed
  std::vector<int> new_c, new_s;             // their completion and start
  std::vector<char> new_sched, new_flags;    // whether they have a route; deviation flags
  std::vector<std::pair<int, int64_t>> tardiness_changes, completion_changes;  // per order
  std::vector<std::pair<int, int>> setup_changes;                              // per machine
  std::vector<std::pair<int, uint64_t>> hashes;  // per changed machine
  uint64_t hash = 0;
  Totals totals;

  void clear() {
    retimed.clear();
    records.clear();
    affected.clear();
    tardiness_changes.clear();
    completion_changes.clear();
    setup_changes.clear();
    hashes.clear();
  }
};

// What the sweep of a machine needs of the task at a position.
struct SweepTask {
  int job = 0;
  bool first_task = false;
  int route_pred_end = 0;
  int other_start = 0;  // the least start of the job's other steps
  // How much later the task may be shifted and stay in the availability
  // interval that holds it (no limit without a calendar; negative: not at
  // all, also when no interval holds it).
  int64_t room = 0;
  int64_t lateness = 0;  // its end minus its order's due time
  bool gapless = false;  // it started as its machine fell free
  // Its job's earliness does not change when the task starts later.
  bool early_fixed = false;
};

// Largest and least values of ranges of a fixed array, each in O(1) after
// an O(n log n) build.
class RangeTable {
 public:
  template <class F>
  void build(int n, F value) {
    n_ = n;
    levels_ = 1;
    while ((1 << levels_) <= n) ++levels_;
    min_.resize(static_cast<size_t>(levels_) * static_cast<size_t>(n + 1));
    max_.resize(min_.size());
    for (int i = 0; i < n; ++i)
      min_[static_cast<size_t>(i)] = max_[static_cast<size_t>(i)] = value(i);
    for (int k = 1; k < levels_; ++k) {
      const size_t row = static_cast<size_t>(k) * static_cast<size_t>(n + 1);
      const size_t prev = row - static_cast<size_t>(n + 1);
      const int half = 1 << (k - 1);
      for (int i = 0; i + (1 << k) <= n; ++i) {
        const size_t at = static_cast<size_t>(i);
        min_[row + at] = std::min(min_[prev + at], min_[prev + at + static_cast<size_t>(half)]);
        max_[row + at] = std::max(max_[prev + at], max_[prev + at + static_cast<size_t>(half)]);
      }
    }
  }
  // Over indices a..b (a <= b).
  int64_t min(int a, int b) const {
    const int k = level(b - a + 1);
    const size_t row = static_cast<size_t>(k) * static_cast<size_t>(n_ + 1);
    return std::min(min_[row + static_cast<size_t>(a)],
                    min_[row + static_cast<size_t>(b - (1 << k) + 1)]);
  }
  int64_t max(int a, int b) const {
    const int k = level(b - a + 1);
    const size_t row = static_cast<size_t>(k) * static_cast<size_t>(n_ + 1);
    return std::max(max_[row + static_cast<size_t>(a)],
                    max_[row + static_cast<size_t>(b - (1 << k) + 1)]);
  }

 private:
  static int level(int length) { return std::bit_width(static_cast<unsigned>(length)) - 1; }
  int n_ = 0;
  int levels_ = 0;
  std::vector<int64_t> min_, max_;
};

// What the sweep of a machine knows of its gapless runs (tasks each started
// as the one before ended): a delay that reaches a run moves its tasks as a
// whole, as long as they stay in their availability intervals.
struct SweepRuns {
  std::vector<int> run_end;            // per position: the last position of its run
  std::vector<int> late, early_moves;  // per position: counts up to it
  RangeTable room;                     // per position - 1: the task's room
  RangeTable lateness;                 // per position - 1: the task's lateness
  // Per run, from its first position: (lateness, position) of its tasks of
  // jobs in time, the latest first; first_in_time[p] is where the run of
  // position p starts in it.
  std::vector<std::pair<int64_t, int>> in_time_by_lateness;
  std::vector<int> first_in_time, last_in_time;
};

struct MoveEvaluator::Impl {
  int J = 0, M = 0, O = 0;
  std::vector<JobFacts> facts;
  std::vector<MachineView> machines;  // 1-based; slot 0 a copy of machine 1 or empty
  std::vector<int> frozen_tasks;
  std::vector<int> rank, machine_at_rank;
  std::vector<char> start_group;
  // Route lengths by route number; numbers past the routes (there are none
  // in a solution) read 0.
  std::array<int, 32> route_length{};

  // The current solution's per-job, per-order and per-machine shares.
  std::vector<int> completion, start;  // completion: the record's value for jobs without route
  std::vector<char> scheduled;
  std::vector<JobShare> shares;  // of scheduled jobs
  std::vector<char> flags;       // deviation flags
  std::vector<char> late_ref;
  std::vector<int> order_late;   // late jobs per order
  std::vector<int> order_kind;   // per order x 4: jobs with each deviation flag
  std::vector<int> setups;       // per machine
  std::vector<uint64_t> hashes;  // per machine
  // Largest tardiness and completion: per order over its jobs, and over the
  // orders.
  std::vector<int> order_first, order_jobs;
  std::vector<int64_t> order_tardiness, order_completion;
  MaxTree tardiness, completion_max;
  Totals totals;
  // Jobs whose recorded completion is after their due time.
  std::vector<char> late;
  CountTree late_count;
  int late_total = 0;

  // Scratch of one evaluation.
  std::vector<std::vector<int>> pending;
  std::vector<uint64_t> pending_ranks;
  std::vector<int> struct_from, struct_last;
  MoveEvaluator::Counts counts;
  MoveResult result;  // of the last evaluation
  MoveResult kept;    // of the kept move
  std::vector<int> setup_delta;
  std::vector<int> setup_machines;
  std::vector<int> affected_stamp;
  std::vector<int> affected_at;  // index in affected
  std::vector<int> max_orders;   // orders whose largest values may change
  std::vector<int> max_order_stamp;
  // Per order in max_orders: the largest new values of its changed jobs,
  // and whether a changed job held the order's largest value.
  std::vector<int64_t> raised_tardiness, raised_completion;
  std::vector<char> lost_tardiness, lost_completion;
  int stamp = 0;
  std::vector<int> order_delta;  // per order x (1 + 4)
  std::vector<int> order_stamp;
  std::vector<int> touched_orders;
  std::vector<int64_t> tree_scratch;
  std::vector<uint64_t> new_hashes;  // per machine, for the machines changed
  bool hash_valid = false;
  uint64_t working_hash = 0;
  std::vector<SweepTask> sweep_tasks;  // per position of the machine swept
  SweepRuns sweep_runs;

  void enqueue(int m, int p) {
    pending[static_cast<size_t>(m)].push_back(p);
    const int r = rank[m];
    pending_ranks[static_cast<size_t>(r) / 64] |= uint64_t{1} << (r % 64);
  }
  void affect(int j) {
    if (affected_stamp[j] != stamp) {
      affected_stamp[j] = stamp;
      affected_at[j] = static_cast<int>(result.affected.size());
      result.affected.push_back(j);
    }
  }
  // A job's tardiness and completion as the order maxima count them.
  int64_t tardiness_of(int j, bool sched, int c) const {
    return sched ? std::max<int64_t>(0, static_cast<int64_t>(c) - facts[j].cet) : 0;
  }
  static int64_t completion_of(bool sched, int c) { return sched ? c : INT64_MIN; }
  // The largest tardiness and completion over order o's jobs, the affected
  // ones with their new values.
  std::pair<int64_t, int64_t> order_maxima(int o) const {
    int64_t t = 0, c = INT64_MIN;
    for (int j = order_first[o], end = j + order_jobs[o]; j < end; ++j) {
      bool sched = scheduled[j] != 0;
      int done = completion[j];
      if (affected_stamp[j] == stamp) {
        const size_t i = static_cast<size_t>(affected_at[j]);
        sched = result.new_sched[i] != 0;
        done = result.new_c[i];
      }
      t = std::max(t, tardiness_of(j, sched, done));
      c = std::max(c, completion_of(sched, done));
    }
    return {t, c};
  }
  void add_setup_delta(int m, int d) {
    if (d == 0) return;
    if (setup_delta[m] == 0 &&
        std::find(setup_machines.begin(), setup_machines.end(), m) == setup_machines.end()) {
      setup_machines.push_back(m);
    }
    setup_delta[m] += d;
  }
  int* order_row(int o) { return &order_delta[static_cast<size_t>(o) * (kOrderKinds + 1)]; }
  void touch_order(int o) {
    if (order_stamp[o] != stamp) {
      order_stamp[o] = stamp;
      touched_orders.push_back(o);
      std::fill_n(order_row(o), kOrderKinds + 1, 0);
    }
  }
};

MoveEvaluator::MoveEvaluator(const Problem& problem, const FrozenReference* frozen)
    : problem_(problem),
      current_(problem),
      working_(current_),
      kept_(current_),
      impl_(std::make_unique<Impl>()) {
  if (frozen != nullptr && frozen->reference != nullptr) {
    frozen_ = *frozen;
    with_freeze_ = true;
  }
}

MoveEvaluator::~MoveEvaluator() = default;

void MoveEvaluator::reset(const SearchSolution& start) {
  Impl& x = *impl_;
  const Problem& p = problem_;
  if (current_.n_machines() != start.n_machines() || current_.n_jobs() != start.n_jobs()) {
    current_ = SearchSolution(start);
    working_ = SearchSolution(start);
    kept_ = SearchSolution(start);
  } else {
    current_.assign_from(start);
    working_.assign_from(start);
  }
  current_.track_changes(nullptr);
  working_.track_changes(&changes_);
  x.J = p.N_Job;
  x.M = p.N_Machine;
  x.O = p.N_Order;
  const int J = x.J, M = x.M, O = x.O;
  changes_.resize(M, J);
  kept_rows_.resize(M, J);
  kept_valid_ = false;

  x.facts.assign(static_cast<size_t>(J) + 1, JobFacts{});
  for (int j = 1; j <= J; ++j) {
    const ORDER& order = p.Orders[p.Jobs[j].O_ID];
    x.facts[j] = {order.SJob, order.SetupType, order.CST, order.CET, p.Jobs[j].O_ID};
  }
  x.machines.clear();
  x.machines.reserve(static_cast<size_t>(M) + 1);
  x.machines.emplace_back(MACHINE{});
  x.frozen_tasks.assign(static_cast<size_t>(M) + 1, 0);
  x.start_group.assign(static_cast<size_t>(M) + 1, 0);
  for (int m = 1; m <= M; ++m) {
    x.machines.emplace_back(p.Machines[m]);
    x.frozen_tasks[m] = with_freeze_ ? p.Machines[m].frozen_tasks : 0;
    x.start_group[m] = is_start_group(p.Machines[m].group) ? 1 : 0;
  }
  for (int route = 1; route <= kRoutes; ++route) {
    x.route_length[static_cast<size_t>(route)] = route_length(route);
  }
  x.rank.assign(static_cast<size_t>(M) + 1, 0);
  x.machine_at_rank.assign(static_cast<size_t>(M), 0);
  int r = 0;
  for (int gi = 1; gi <= kGroups; ++gi) {
    const CountedList& list = p.MG_M[group_order[gi]];
    for (int i = 1; !list.empty() && i <= list[0]; ++i) {
      x.rank[list[i]] = r;
      x.machine_at_rank[static_cast<size_t>(r)] = list[i];
      ++r;
    }
  }
  x.pending.resize(static_cast<size_t>(M) + 1);
  for (auto& v : x.pending) v.clear();
  x.pending_ranks.assign(static_cast<size_t>(M) / 64 + 1, 0);
  x.struct_from.assign(static_cast<size_t>(M) + 1, INT_MAX);
  x.struct_last.assign(static_cast<size_t>(M) + 1, 0);
  x.setup_delta.assign(static_cast<size_t>(M) + 1, 0);
  x.order_delta.assign(static_cast<size_t>(O + 1) * (kOrderKinds + 1), 0);
  x.order_stamp.assign(static_cast<size_t>(O) + 1, 0);
  x.new_hashes.assign(static_cast<size_t>(M) + 1, 0);
  x.result.clear();
  x.kept.clear();

  // The current solution timed from scratch; the working copy takes its times.
  if (with_freeze_) {
    current_.evaluate_with_freeze(p, frozen_.reference->timing_view(), frozen_.freeze_time);
  } else {
    current_.evaluate(p);
  }
  for (int m = 1; m <= M; ++m) {
    const int n = current_.sequence(m)[0];
    std::copy_n(current_.timing(m), n + 1, working_.timing(m));
  }

  // Per job.
  x.completion.assign(static_cast<size_t>(J) + 1, 0);
  x.start.assign(static_cast<size_t>(J) + 1, 0);
  x.scheduled.assign(static_cast<size_t>(J) + 1, 0);
  x.shares.assign(static_cast<size_t>(J) + 1, JobShare{});
  x.flags.assign(static_cast<size_t>(J) + 1, 0);
  x.late_ref.assign(static_cast<size_t>(J) + 1, 0);
  x.order_late.assign(static_cast<size_t>(O) + 1, 0);
  x.order_kind.assign(static_cast<size_t>(O + 1) * kOrderKinds, 0);
  x.totals = Totals{};
  for (int j = 1; j <= J; ++j) {
    const int* a = current_.assignment(j);
    const int k = route_length(a[0]);
    const JobFacts& f = x.facts[j];
    if (k > 0) {
      const int* pos = current_.position_of(j);
      int s = current_.timing(a[1])[pos[1]].StartT;
      for (int l = 2; l <= k; ++l) s = std::min(s, current_.timing(a[l])[pos[l]].StartT);
      x.completion[j] = current_.timing(a[k])[pos[k]].EndT;
      x.start[j] = s;
      x.scheduled[j] = 1;
      const JobShare share = share_of(f, x.completion[j], s);
      x.shares[j] = share;
      ++x.totals.scheduled;
      x.totals.late_jobs += share.late;
      x.totals.sum_tardiness += share.tardiness;
      x.totals.sum_abs_lateness += share.abs_lateness;
      x.totals.early_jobs += share.early;
      x.totals.sum_early += share.early_sum;
      if (share.late && x.order_late[f.order]++ == 0) ++x.totals.late_orders;
    } else {
      // A job without route keeps the completion its record holds.
      x.completion[j] = p.Jobs[j].completion;
      x.start[j] = p.Jobs[j].start;
    }
  }
  x.order_first.assign(static_cast<size_t>(O) + 1, 1);
  x.order_jobs.assign(static_cast<size_t>(O) + 1, 0);
  for (int j = J; j >= 1; --j) {
    x.order_first[x.facts[j].order] = j;
    ++x.order_jobs[x.facts[j].order];
  }
  x.order_tardiness.assign(static_cast<size_t>(O) + 1, 0);
  x.order_completion.assign(static_cast<size_t>(O) + 1, INT64_MIN);
  x.affected_stamp.assign(static_cast<size_t>(J) + 1, 0);
  x.affected_at.assign(static_cast<size_t>(J) + 1, 0);
  x.max_order_stamp.assign(static_cast<size_t>(O) + 1, 0);
  x.raised_tardiness.assign(static_cast<size_t>(O) + 1, 0);
  x.raised_completion.assign(static_cast<size_t>(O) + 1, 0);
  x.lost_tardiness.assign(static_cast<size_t>(O) + 1, 0);
  x.lost_completion.assign(static_cast<size_t>(O) + 1, 0);
  x.stamp = 1;  // no job is affected: the maxima below read current's values
  for (int o = 1; o <= O; ++o) {
    std::tie(x.order_tardiness[o], x.order_completion[o]) = x.order_maxima(o);
  }
  x.tardiness.reset(O + 1, 0);
  x.tardiness.build(O + 1, [&](int o) -> int64_t { return o == 0 ? 0 : x.order_tardiness[o]; });
  x.completion_max.reset(O + 1, INT64_MIN);
  x.completion_max.build(
      O + 1, [&](int o) -> int64_t { return o == 0 ? INT64_MIN : x.order_completion[o]; });
  // Per machine.
  x.setups.assign(static_cast<size_t>(M) + 1, 0);
  x.hashes.assign(static_cast<size_t>(M) + 1, 0);
  current_hash_ = 0;
  for (int m = 1; m <= M; ++m) {
    const TimingRecord* rec = current_.timing(m);
    for (int q = 1, n = current_.sequence(m)[0]; q <= n; ++q) x.setups[m] += rec[q].Setup == 1;
    x.totals.setups += x.setups[m];
    x.hashes[m] = machine_sequence_hash(m, current_.sequence(m));
    current_hash_ += x.hashes[m];
  }
  // Deviations.
  if (with_freeze_) {
    const SearchSolution& R = *frozen_.reference;
    for (int j = 1; j <= J; ++j) {
      const JOB& ref_job = (*frozen_.jobs)[j];
      x.late_ref[j] = (*frozen_.orders)[ref_job.O_ID].CET < ref_job.completion ? 1 : 0;
      const int* a = current_.assignment(j);
      const int* ra = R.assignment(j);
      int flag = 0;
      if (a[0] != ra[0]) {
        flag = kRouteDiffers | kMachinesDiffer;
      } else {
        for (int l = 1, k = route_length(a[0]); l <= k; ++l) {
          if (a[l] != ra[l]) flag = kMachinesDiffer;
        }
      }
      const bool late_now = x.facts[j].cet < x.completion[j];
      if (late_now != (x.late_ref[j] != 0)) flag |= kLateDeviates;
      if (late_now && x.late_ref[j] == 0) flag |= kNewlyLate;
      x.flags[j] = static_cast<char>(flag);
      for (int kind = 0; kind < kOrderKinds; ++kind) {
        if ((flag >> kind) & 1) {
          ++x.totals.deviation[kind + 1];
          if (x.order_kind[static_cast<size_t>(x.facts[j].order) * kOrderKinds + kind]++ == 0) {
            ++x.totals.deviation[kind + 5];
          }
        }
      }
    }
    for (int m = 1; m <= M; ++m) {
      const int ref = (*frozen_.setups)[m];
      x.totals.deviation[9] += x.setups[m] != ref;
      x.totals.deviation[10] += x.setups[m] > ref;
    }
  }
  x.hash_valid = false;
  // The values, as evaluate would store them.
  current_values_ = OBJ_VALUE{};
  {
    const Totals& t = x.totals;
    OBJ_VALUE& v = current_values_;
    v.n_of_Late_Orders = saturate(t.late_orders);
    v.n_of_Late_Jobs = saturate(t.late_jobs);
    v.sumTardiness = saturate(t.sum_tardiness);
    v.max_Tardiness = saturate(std::max<int64_t>(0, x.tardiness.max()));
    v.n_of_Setup = saturate(t.setups);
    v.Completion_Time = t.scheduled > 0 ? static_cast<int>(x.completion_max.max()) : 0;
    v.sumAbsLateness = saturate(t.sum_abs_lateness);
    v.n_of_Early_Starting_Jobs = saturate(t.early_jobs);
    v.sumEarly_Startness = saturate(t.sum_early);
    v.n_of_Scheduled_Jobs = saturate(t.scheduled);
    if (with_freeze_) {
      for (int k = 1; k <= kDeviations; ++k) v.deviation[k] = saturate(t.deviation[k]);
    }
  }
  build_late_jobs();
}

uint64_t MoveEvaluator::working_hash() {
  Impl& x = *impl_;
  if (!x.hash_valid) {
    uint64_t h = current_hash_;
    for (int m : changes_.machines()) {
      x.new_hashes[m] = machine_sequence_hash(m, working_.sequence(m));
      h += x.new_hashes[m] - x.hashes[m];
    }
    x.working_hash = h;
    x.hash_valid = true;
  }
  return x.working_hash;
}

void MoveEvaluator::evaluate(OBJ_VALUE& values) {
  Impl& x = *impl_;
  ++x.stamp;
  MoveResult& r = x.result;
  r.clear();
  x.touched_orders.clear();

  // Where each changed machine's sequence differs from current's.
  for (int m : changes_.machines()) {
    const int* cur = current_.sequence(m);
    const int* cur_steps = current_.step_at(m);
    const int* wk = working_.sequence(m);
    const int* wk_steps = working_.step_at(m);
    const int n_old = cur[0], n_new = wk[0];
    const int common = std::min(n_old, n_new);
    int f = 1;
    while (f <= common && cur[f] == wk[f] && cur_steps[f] == wk_steps[f]) ++f;
    if (f <= n_new) {
      int l = n_new;
      if (n_new <= n_old) {
        while (l > f && cur[l] == wk[l] && cur_steps[l] == wk_steps[l]) --l;
      }
      x.struct_from[m] = f;
      x.struct_last[m] = l;
      x.enqueue(m, f);
    }
    if (n_new < n_old) {
      // The positions the machine no longer has take their setups along.
      const TimingRecord* rec = current_.timing(m);
      int gone = 0;
      for (int q = n_new + 1; q <= n_old; ++q) gone += rec[q].Setup == 1;
      x.add_setup_delta(m, -gone);
    }
  }

  // Re-time in the order of the full timing: machine by machine in group
  // order, each machine's positions in order.
  TimingRecord* records = working_.timing(0);
  const TimingView reference =
      with_freeze_ ? frozen_.reference->timing_view() : TimingView{nullptr, nullptr};
  for (size_t word = 0; word < x.pending_ranks.size(); ++word) {
    while (x.pending_ranks[word] != 0) {
      const int bit = __builtin_ctzll(x.pending_ranks[word]);
      x.pending_ranks[word] &= x.pending_ranks[word] - 1;
      const int rank = static_cast<int>(word) * 64 + bit;
      const int m = x.machine_at_rank[static_cast<size_t>(rank)];
      std::vector<int>& pend = x.pending[static_cast<size_t>(m)];
      std::sort(pend.begin(), pend.end());
      const int from = x.struct_from[m];
      const int last = x.struct_last[m];
      x.struct_from[m] = INT_MAX;
      x.struct_last[m] = 0;
      const int* seq = working_.sequence(m);
      const int* steps = working_.step_at(m);
      TimingRecord* rec = records + working_.row(m);
      const int n = seq[0];
      const int n_old = current_.sequence(m)[0];
      const int through = std::min(last + 1, n);
      const MachineView& machine = x.machines[static_cast<size_t>(m)];
      const int frozen = x.frozen_tasks[m];
      const bool start_group = x.start_group[m] != 0;
      const int* cur_seq = current_.sequence(m);
      const TimingRecord* cur_rec = current_.timing(m);
      CalendarCursor cursor;
      size_t pi = 0;
      int p = pend.empty() ? INT_MAX : pend[0];
      if (from < p) p = from;
      int setup_change = 0;
      while (p <= n) {
        // What stood at this position.
        const int old_end = rec[p].EndT;
        const int old_setup = rec[p].Setup;
        const int j = seq[p];
        const int l = steps[p];
        const int* a = working_.assignment(j);
        // The same task (job, step and machine) in current, when it was there.
        const int* ca = current_.assignment(j);
        const int* cpos = current_.position_of(j);
        const int p0 = l <= x.route_length[ca[0] & 31] && ca[l] == m ? cpos[l] : 0;
        const TimingRecord* before = p0 > 0 ? &cur_rec[p0] : nullptr;
        if (with_freeze_ && p <= frozen) {
          rec[p] = reference.at(m, p);
        } else {
          const bool first_task = start_group || a[1] == m;
          const int pred_end =
              first_task ? 0 : working_.timing(a[l - 1])[working_.position_of(j)[l - 1]].EndT;
          const int prev_setup_type = p > 1 ? x.facts[seq[p - 1]].setup_type : 0;
          // A task whose every input is what it was in current (its route
          // predecessor's end, its machine predecessor's end and setup type)
          // keeps its times: the timing is a function of these alone.
          bool same_inputs = before != nullptr && !(with_freeze_ && p0 <= frozen) &&
                             (p > 1) == (p0 > 1) && first_task == (start_group || ca[1] == m);
          if (same_inputs && !first_task) {
            same_inputs = pred_end == current_.timing(ca[l - 1])[cpos[l - 1]].EndT;
          }
          if (same_inputs && p > 1) {
            same_inputs = rec[p - 1].EndT == cur_rec[p0 - 1].EndT &&
                          prev_setup_type == x.facts[cur_seq[p0 - 1]].setup_type;
          }
          if (same_inputs) {
            rec[p] = *before;
          } else {
            const JobFacts& f = x.facts[j];
            TaskContext c;
            c.size = f.size;
            c.setup_type = f.setup_type;
            c.cst = f.cst;
            c.first_task = first_task;
            c.route_pred_end = pred_end;
            if (p > 1) {
              c.prev = &rec[p - 1];
              c.prev_setup_type = prev_setup_type;
            }
            c.freeze = with_freeze_;
            c.freeze_time = frozen_.freeze_time;
            c.cursor = &cursor;
            time_task(machine, c, rec[p]);
            ++x.counts.timed;
          }
        }
        r.retimed.push_back({m, p});
        if (p <= n_old) setup_change -= old_setup == 1;
        setup_change += rec[p].Setup == 1;
        if (before == nullptr || rec[p].StartT != before->StartT || rec[p].EndT != before->EndT) {
          x.affect(j);
        }
        if ((before == nullptr || rec[p].EndT != before->EndT) && l < x.route_length[a[0] & 31]) {
          // The route successor waits for this task: it is timed again.
          const int m2 = a[l + 1];
          if (x.rank[m2] <= rank) {
            throw std::logic_error("MoveEvaluator: a route successor is timed before its task");
          }
          x.enqueue(m2, working_.position_of(j)[l + 1]);
        }
        // The next position when its task or its machine predecessor's end
        // changed, else the next one waiting.
        int next = INT_MAX;
        if (rec[p].EndT != old_end || (p + 1 >= from && p + 1 <= through)) {
          next = p + 1;
        } else {
          while (pi < pend.size() && pend[pi] <= p) ++pi;
          if (pi < pend.size()) next = pend[pi];
          if (from > p && from < next) next = from;
        }
        p = next;
      }
      pend.clear();
      x.add_setup_delta(m, setup_change);
    }
  }

  ++x.counts.evaluations;
  x.counts.visited += static_cast<int64_t>(r.retimed.size());

  // The jobs whose times or placement changed, and their shares.
  for (int j : changes_.jobs()) x.affect(j);
  Totals t = x.totals;
  const size_t count = r.affected.size();
  r.new_c.resize(count);
  r.new_s.resize(count);
  r.new_sched.resize(count);
  r.new_flags.resize(count);
  x.max_orders.clear();
  for (size_t i = 0; i < count; ++i) {
    const int j = r.affected[i];
    const JobFacts& f = x.facts[j];
    const int* a = working_.assignment(j);
    const int k = route_length(a[0]);
    int c = x.completion[j], s = x.start[j];
    if (k > 0) {
      const int* pos = working_.position_of(j);
      s = working_.timing(a[1])[pos[1]].StartT;
      for (int l = 2; l <= k; ++l) s = std::min(s, working_.timing(a[l])[pos[l]].StartT);
      c = working_.timing(a[k])[pos[k]].EndT;
    } else if (x.scheduled[j] != 0) {
      // Losing its route leaves the job with the times of its last evaluation.
      c = x.completion[j];
      s = x.start[j];
    }
    const bool sched = k > 0;
    r.new_c[i] = c;
    r.new_s[i] = s;
    r.new_sched[i] = sched ? 1 : 0;
    const bool was = x.scheduled[j] != 0;
    if (was || sched) {
      JobShare before, after;
      if (was) before = x.shares[j];
      if (sched) after = share_of(f, c, s);
      t.scheduled += static_cast<int>(sched) - static_cast<int>(was);
      t.late_jobs += static_cast<int>(after.late) - static_cast<int>(before.late);
      t.sum_tardiness += after.tardiness - before.tardiness;
      t.sum_abs_lateness += after.abs_lateness - before.abs_lateness;
      t.early_jobs += static_cast<int>(after.early) - static_cast<int>(before.early);
      t.sum_early += after.early_sum - before.early_sum;
      if (after.late != before.late) {
        x.touch_order(f.order);
        x.order_row(f.order)[0] += after.late ? 1 : -1;
      }
      const int64_t tardiness_before = was ? before.tardiness : 0;
      const int64_t tardiness_after = sched ? after.tardiness : 0;
      const int64_t completion_before = x.completion_of(was, x.completion[j]);
      const int64_t completion_after = x.completion_of(sched, c);
      if (tardiness_before != tardiness_after || completion_before != completion_after) {
        const int o = f.order;
        if (x.max_order_stamp[o] != x.stamp) {
          x.max_order_stamp[o] = x.stamp;
          x.max_orders.push_back(o);
          x.raised_tardiness[o] = 0;
          x.raised_completion[o] = INT64_MIN;
          x.lost_tardiness[o] = 0;
          x.lost_completion[o] = 0;
        }
        x.raised_tardiness[o] = std::max(x.raised_tardiness[o], tardiness_after);
        x.raised_completion[o] = std::max(x.raised_completion[o], completion_after);
        if (tardiness_after < tardiness_before && tardiness_before == x.order_tardiness[o]) {
          x.lost_tardiness[o] = 1;
        }
        if (completion_after < completion_before && completion_before == x.order_completion[o]) {
          x.lost_completion[o] = 1;
        }
      }
    }
    if (with_freeze_) {
      const int* ra = frozen_.reference->assignment(j);
      int flag = 0;
      if (a[0] != ra[0]) {
        flag = kRouteDiffers | kMachinesDiffer;
      } else {
        for (int l = 1; l <= k; ++l) {
          if (a[l] != ra[l]) flag = kMachinesDiffer;
        }
      }
      const bool late_now = f.cet < c;
      if (late_now != (x.late_ref[j] != 0)) flag |= kLateDeviates;
      if (late_now && x.late_ref[j] == 0) flag |= kNewlyLate;
      r.new_flags[i] = static_cast<char>(flag);
      const int changed = flag ^ x.flags[j];
      if (changed != 0) {
        x.touch_order(f.order);
        int* row = x.order_row(f.order);
        for (int kind = 0; kind < kOrderKinds; ++kind) {
          if ((changed >> kind) & 1) {
            const int d = ((flag >> kind) & 1) ? 1 : -1;
            t.deviation[kind + 1] += d;
            row[kind + 1] += d;
          }
        }
      }
    }
  }
  for (int o : x.touched_orders) {
    const int* row = x.order_row(o);
    const int late_before = x.order_late[o];
    t.late_orders += static_cast<int>(late_before + row[0] > 0) - static_cast<int>(late_before > 0);
    if (with_freeze_) {
      for (int kind = 0; kind < kOrderKinds; ++kind) {
        const int before = x.order_kind[static_cast<size_t>(o) * kOrderKinds + kind];
        t.deviation[kind + 5] +=
            static_cast<int>(before + row[kind + 1] > 0) - static_cast<int>(before > 0);
      }
    }
  }
  for (int m : x.setup_machines) {
    const int before = x.setups[m];
    const int after = before + x.setup_delta[m];
    if (after != before) r.setup_changes.push_back({m, after - before});
    x.setup_delta[m] = 0;
    t.setups += after - before;
    if (with_freeze_) {
      const int ref = (*frozen_.setups)[m];
      t.deviation[9] += static_cast<int>(after != ref) - static_cast<int>(before != ref);
      t.deviation[10] += static_cast<int>(after > ref) - static_cast<int>(before > ref);
    }
  }
  for (int o : x.max_orders) {
    // An order's largest value needs its jobs only when a job that held it
    // dropped below it.
    int64_t tardiness = std::max(x.order_tardiness[o], x.raised_tardiness[o]);
    int64_t completion = std::max(x.order_completion[o], x.raised_completion[o]);
    if (x.lost_tardiness[o] != 0 || x.lost_completion[o] != 0) {
      std::tie(tardiness, completion) = x.order_maxima(o);
    }
    if (tardiness != x.order_tardiness[o]) r.tardiness_changes.push_back({o, tardiness});
    if (completion != x.order_completion[o]) r.completion_changes.push_back({o, completion});
  }
  x.setup_machines.clear();
  r.totals = t;
  const int64_t max_tardiness = max_after(x.tardiness, r.tardiness_changes, x.tree_scratch);
  const int64_t max_completion = max_after(x.completion_max, r.completion_changes, x.tree_scratch);

  values.n_of_Late_Orders = saturate(t.late_orders);
  values.n_of_Late_Jobs = saturate(t.late_jobs);
  values.sumTardiness = saturate(t.sum_tardiness);
  values.max_Tardiness = saturate(std::max<int64_t>(0, max_tardiness));
  values.n_of_Setup = saturate(t.setups);
  values.Completion_Time = t.scheduled > 0 ? static_cast<int>(max_completion) : 0;
  values.sumAbsLateness = saturate(t.sum_abs_lateness);
  values.n_of_Early_Starting_Jobs = saturate(t.early_jobs);
  values.sumEarly_Startness = saturate(t.sum_early);
  values.n_of_Scheduled_Jobs = saturate(t.scheduled);
  if (with_freeze_) {
    for (int k = 1; k <= kDeviations; ++k) values.deviation[k] = saturate(t.deviation[k]);
  }
}

void MoveEvaluator::undo() {
  Impl& x = *impl_;
  working_.copy_rows(current_, changes_);
  for (const auto& [m, p] : x.result.retimed) working_.timing(m)[p] = current_.timing(m)[p];
  x.result.clear();
  changes_.clear();
  x.hash_valid = false;
}

void MoveEvaluator::take_hashes() {
  Impl& x = *impl_;
  working_hash();
  x.result.hashes.clear();
  for (int m : changes_.machines()) x.result.hashes.push_back({m, x.new_hashes[m]});
  x.result.hash = x.working_hash;
}

void MoveEvaluator::keep_move() {
  Impl& x = *impl_;
  take_hashes();
  kept_rows_.clear();
  kept_rows_.add(changes_);
  kept_.copy_rows(working_, changes_);
  x.kept = x.result;
  x.kept.records.resize(x.kept.retimed.size());
  for (size_t i = 0; i < x.kept.retimed.size(); ++i) {
    const auto [m, p] = x.kept.retimed[i];
    x.kept.records[i] = working_.timing(m)[p];
  }
  kept_valid_ = true;
}

void MoveEvaluator::apply(const MoveResult& r, const SearchSolution* timing_source) {
  Impl& x = *impl_;
  for (size_t i = 0; i < r.retimed.size(); ++i) {
    const auto [m, p] = r.retimed[i];
    current_.timing(m)[p] = timing_source != nullptr ? timing_source->timing(m)[p] : r.records[i];
  }
  for (size_t i = 0; i < r.affected.size(); ++i) {
    const int j = r.affected[i];
    const JobFacts& f = x.facts[j];
    const bool was = x.scheduled[j] != 0;
    const bool sched = r.new_sched[i] != 0;
    const bool late_before = was && x.shares[j].late;
    x.shares[j] = sched ? share_of(f, r.new_c[i], r.new_s[i]) : JobShare{};
    const bool late_after = sched && x.shares[j].late;
    if (late_after != late_before) x.order_late[f.order] += late_after ? 1 : -1;
    x.completion[j] = r.new_c[i];
    x.start[j] = r.new_s[i];
    x.scheduled[j] = static_cast<char>(sched);
    const bool was_late = x.late[j] != 0;
    const bool now_late = r.new_c[i] > f.cet;
    if (was_late != now_late) {
      x.late[j] = now_late ? 1 : 0;
      x.late_count.add(j, now_late ? 1 : -1);
      x.late_total += now_late ? 1 : -1;
    }
    if (with_freeze_) {
      const int changed = r.new_flags[i] ^ x.flags[j];
      for (int kind = 0; kind < kOrderKinds; ++kind) {
        if ((changed >> kind) & 1) {
          x.order_kind[static_cast<size_t>(f.order) * kOrderKinds + kind] +=
              ((r.new_flags[i] >> kind) & 1) ? 1 : -1;
        }
      }
      x.flags[j] = r.new_flags[i];
    }
  }
  for (const auto& [o, v] : r.tardiness_changes) {
    x.order_tardiness[o] = v;
    x.tardiness.set(o, v);
  }
  for (const auto& [o, v] : r.completion_changes) {
    x.order_completion[o] = v;
    x.completion_max.set(o, v);
  }
  for (const auto& [m, d] : r.setup_changes) x.setups[m] += d;
  for (const auto& [m, h] : r.hashes) x.hashes[m] = h;
  current_hash_ = r.hash;
  x.totals = r.totals;
  OBJ_VALUE& v = current_values_;
  v.n_of_Late_Orders = saturate(x.totals.late_orders);
  v.n_of_Late_Jobs = saturate(x.totals.late_jobs);
  v.sumTardiness = saturate(x.totals.sum_tardiness);
  v.max_Tardiness = saturate(std::max<int64_t>(0, x.tardiness.max()));
  v.n_of_Setup = saturate(x.totals.setups);
  v.Completion_Time = x.totals.scheduled > 0 ? static_cast<int>(x.completion_max.max()) : 0;
  v.sumAbsLateness = saturate(x.totals.sum_abs_lateness);
  v.n_of_Early_Starting_Jobs = saturate(x.totals.early_jobs);
  v.sumEarly_Startness = saturate(x.totals.sum_early);
  v.n_of_Scheduled_Jobs = saturate(x.totals.scheduled);
  if (with_freeze_) {
    for (int k = 1; k <= kDeviations; ++k) v.deviation[k] = saturate(x.totals.deviation[k]);
  }
  x.hash_valid = false;
}

void MoveEvaluator::accept() {
  Impl& x = *impl_;
  take_hashes();
  current_.copy_rows(working_, changes_);
  apply(x.result, &working_);
  x.result.clear();
  changes_.clear();
  kept_valid_ = false;
}

void MoveEvaluator::commit_kept() {
  if (!kept_valid_) return;
  Impl& x = *impl_;
  working_.copy_rows(kept_, kept_rows_);
  for (size_t i = 0; i < x.kept.retimed.size(); ++i) {
    const auto [m, p] = x.kept.retimed[i];
    working_.timing(m)[p] = x.kept.records[i];
  }
  current_.copy_rows(kept_, kept_rows_);
  apply(x.kept, nullptr);
  kept_valid_ = false;
}

MoveEvaluator::Counts MoveEvaluator::counts() const { return impl_->counts; }

void MoveEvaluator::build_late_jobs() {
  Impl& x = *impl_;
  x.late.assign(static_cast<size_t>(x.J) + 1, 0);
  x.late_count.reset(x.J);
  x.late_total = 0;
  for (int j = 1; j <= x.J; ++j) {
    if (x.completion[j] > x.facts[j].cet) {
      x.late[j] = 1;
      x.late_count.add(j, 1);
      ++x.late_total;
    }
  }
}

std::vector<int> MoveEvaluator::late_jobs() const {
  std::vector<int> jobs;
  for (int j = 1; j <= impl_->J; ++j) {
    if (impl_->late[j] != 0) jobs.push_back(j);
  }
  return jobs;
}

int MoveEvaluator::draw_late_job(Random& rng) const {
  const int late = current_values_.n_of_Late_Jobs;
  if (late <= 0) return 0;
  const int t = rng.mod(late) + 1;
  return t <= impl_->late_total ? impl_->late_count.find(t) : 0;
}

bool MoveEvaluator::sweep(int job, int count, int route, int m, int from,
                          std::vector<OBJ_VALUE>& values, std::vector<char>& exact) {
  Impl& x = *impl_;
  if (with_freeze_ || moved() || route_length(route) != 1) return false;
  const int* seq = current_.sequence(m);
  const int* steps = current_.step_at(m);
  const TimingRecord* rec = current_.timing(m);
  const int n = seq[0];
  if (from < 1 || from > n + 1 || problem_.Machines[m].group != R_MG_ex[route][1]) return false;
  // Every task on m is the last of its job: nothing else waits for them.
  // What the tasks behind a block need, per position.
  const MachineView& machine = x.machines[static_cast<size_t>(m)];
  std::vector<SweepTask>& tail = x.sweep_tasks;
  tail.resize(static_cast<size_t>(n) + 1);
  int interval = 1;  // the tasks are in time order, and so are the intervals
  for (int q = 1; q <= n; ++q) {
    const int j = seq[q];
    const int* a = current_.assignment(j);
    const int l = steps[q];
    if (l != x.route_length[a[0] & 31]) return false;
    SweepTask& task = tail[static_cast<size_t>(q)];
    task.job = j;
    task.first_task = x.start_group[m] != 0 || a[1] == m;
    task.route_pred_end = 0;
    task.other_start = INT_MAX;
    const int* pos = current_.position_of(j);
    for (int k = 1; k < l; ++k) {
      task.other_start = std::min(task.other_start, current_.timing(a[k])[pos[k]].StartT);
    }
    if (l > 1) task.route_pred_end = current_.timing(a[l - 1])[pos[l - 1]].EndT;
    task.room = machine.n_cal == 0 ? INT64_MAX : -1;
    if (machine.n_cal > 0) {
      while (interval <= machine.n_cal && machine.calendar[interval].ET < rec[q].EndT) ++interval;
      if (interval <= machine.n_cal && machine.calendar[interval].ST <= rec[q].StartT) {
        const int64_t end = machine.calendar[interval].ET;
        task.room = std::min(end - rec[q].EndT, end - 1 - rec[q].StartT);
      }
    }
    const JobFacts& f = x.facts[j];
    task.lateness = static_cast<int64_t>(rec[q].EndT) - f.cet;
    task.gapless = q > 1 && rec[q].StartT == rec[q - 1].EndT;
    task.early_fixed = rec[q].EndT >= 0 && rec[q].StartT >= 0 &&
                       (task.other_start <= rec[q].StartT || rec[q].StartT >= f.cst);
  }
  // The runs: counts up to each position, ranges of room and lateness, and
  // each run's tasks in time by lateness.
  SweepRuns& runs = x.sweep_runs;
  const auto sized = [](std::vector<int>& v, int size) {
    v.resize(static_cast<size_t>(size));
    v[0] = 0;
  };
  sized(runs.run_end, n + 1);
  sized(runs.late, n + 1);
  sized(runs.early_moves, n + 1);
  sized(runs.first_in_time, n + 1);
  sized(runs.last_in_time, n + 1);
  for (int q = 1; q <= n; ++q) {
    const SweepTask& task = tail[static_cast<size_t>(q)];
    runs.late[q] = runs.late[q - 1] + (task.lateness > 0 ? 1 : 0);
    runs.early_moves[q] = runs.early_moves[q - 1] + (task.early_fixed ? 0 : 1);
  }
  for (int q = n; q >= 1; --q) {
    runs.run_end[q] = q < n && tail[static_cast<size_t>(q) + 1].gapless ? runs.run_end[q + 1] : q;
  }
  runs.room.build(n, [&](int i) { return tail[static_cast<size_t>(i) + 1].room; });
  runs.lateness.build(n, [&](int i) { return tail[static_cast<size_t>(i) + 1].lateness; });
  runs.in_time_by_lateness.clear();
  for (int head = 1; head <= n; head = runs.run_end[head] + 1) {
    const int first = static_cast<int>(runs.in_time_by_lateness.size());
    for (int q = head; q <= runs.run_end[head]; ++q) {
      const int64_t lateness = tail[static_cast<size_t>(q)].lateness;
      if (lateness <= 0) runs.in_time_by_lateness.emplace_back(lateness, q);
    }
    std::sort(runs.in_time_by_lateness.begin() + first, runs.in_time_by_lateness.end(),
              std::greater<>());
    const int last = static_cast<int>(runs.in_time_by_lateness.size());
    for (int q = head; q <= runs.run_end[head]; ++q) {
      runs.first_in_time[q] = first;
      runs.last_in_time[q] = last;
    }
  }

  const size_t positions = static_cast<size_t>(n + 2 - from);
  values.resize(positions);
  exact.resize(positions);

  const JobFacts& block = x.facts[job];
  const int o_block = block.order;
  const int64_t max_tardiness = std::max<int64_t>(0, x.tardiness.max());
  const int64_t max_completion = x.completion_max.max();
  for (size_t at = 0; at < positions; ++at) {
    const int q = from + static_cast<int>(at);
    Totals t = x.totals;
    int setups = 0;
    ++x.stamp;
    x.touched_orders.clear();
    int64_t raised_tardiness = max_tardiness;
    int64_t raised_completion = max_completion;
    bool is_exact = true;
    // The order's late jobs change by d.
    const auto late_change = [&](int o, int d) {
      x.touch_order(o);
      x.order_row(o)[0] += d;
    };
    CalendarCursor cursor;
    TaskContext c;
    c.cursor = &cursor;
    TimingRecord last;
    int last_type = 0;
    bool have_last = q > 1;
    if (have_last) {
      last = rec[q - 1];
      last_type = x.facts[seq[q - 1]].setup_type;
    }
    // The block: first tasks of their jobs, one after another.
    c.size = block.size;
    c.setup_type = block.setup_type;
    c.cst = block.cst;
    c.first_task = true;
    for (int b = 0; b < count; ++b) {
      c.prev = have_last ? &last : nullptr;
      c.prev_setup_type = last_type;
      TimingRecord r;
      time_task(machine, c, r);
      setups += r.Setup == 1;
      const JobShare after = share_of(block, r.EndT, r.StartT);
      ++t.scheduled;
      t.late_jobs += after.late;
      t.sum_tardiness += after.tardiness;
      t.sum_abs_lateness += after.abs_lateness;
      t.early_jobs += after.early;
      t.sum_early += after.early_sum;
      if (after.late) late_change(o_block, 1);
      raised_tardiness = std::max(raised_tardiness, after.tardiness);
      raised_completion = std::max<int64_t>(raised_completion, r.EndT);
      const int64_t previous_end = have_last ? last.EndT : INT64_MIN;
      last = r;
      last_type = block.setup_type;
      have_last = true;
      // From the second job on, each takes what the one before took and
      // starts as it ends; the rest follow in closed form when they all
      // stay in the interval that holds this one.
      const int rest = count - 1 - b;
      if (b == 1 && rest > 0 && machine.speed != 0 && r.StartT == previous_end && r.StartT >= 0) {
        const int64_t dur = static_cast<int64_t>(r.EndT) - r.StartT;
        const int64_t end = r.EndT + rest * dur;
        const bool stays =
            machine.n_cal == 0 ||
            (r.M_Calendar_OK == 1 && dur > 0 && cursor.index >= 1 &&
             cursor.index <= machine.n_cal && end <= machine.calendar[cursor.index].ET);
        if (stays && end <= INT_MAX) {
          const BlockShare share = block_share(r.EndT + dur, dur, rest, block.cet);
          t.scheduled += rest;
          t.late_jobs += share.late;
          t.sum_tardiness += share.tardiness;
          t.sum_abs_lateness += share.abs_lateness;
          setups += rest * (r.Setup == 1 ? 1 : 0);
          if (share.late > 0) late_change(o_block, static_cast<int>(share.late));
          raised_tardiness = std::max(raised_tardiness, share.max_tardiness);
          raised_completion = std::max<int64_t>(raised_completion, end);
          last.StartT = static_cast<int>(end - dur);
          last.EndT = static_cast<int>(end);
          break;
        }
      }
    }
    // The tasks behind it, each the last of its job, until one ends as
    // before; true at that one.
    const auto walk = [&](int i) {
      const SweepTask& task = tail[static_cast<size_t>(i)];
      const int j = task.job;
      const JobFacts& f = x.facts[j];
      const TimingRecord& old = rec[i];
      TimingRecord r;
      const int64_t delay = i > q ? static_cast<int64_t>(last.EndT) - rec[i - 1].EndT : -1;
      // A task that started as its machine fell free, after the same
      // predecessor, starts as much later as that now ends later, as long
      // as the interval that held it still does (a calendar's intervals
      // are ascending and apart, so none before it can take the task).
      if (delay > 0 && task.gapless && delay <= task.room) {
        r = old;
        r.StartT = saturate(old.StartT + delay);
        r.EndT = saturate(old.EndT + delay);
      } else {
        c.size = f.size;
        c.setup_type = f.setup_type;
        c.cst = f.cst;
        c.first_task = task.first_task;
        c.route_pred_end = task.route_pred_end;
        c.prev = &last;
        c.prev_setup_type = last_type;
        time_task(machine, c, r);
        setups += (r.Setup == 1) - (old.Setup == 1);
      }
      if (r.EndT != old.EndT || r.StartT != old.StartT) {
        const JobShare& before = x.shares[j];
        const JobShare after = share_of(f, r.EndT, std::min(task.other_start, r.StartT));
        t.late_jobs += static_cast<int>(after.late) - static_cast<int>(before.late);
        t.sum_tardiness += after.tardiness - before.tardiness;
        t.sum_abs_lateness += after.abs_lateness - before.abs_lateness;
        t.early_jobs += static_cast<int>(after.early) - static_cast<int>(before.early);
        t.sum_early += after.early_sum - before.early_sum;
        if (after.late != before.late) late_change(f.order, after.late ? 1 : -1);
        raised_tardiness = std::max(raised_tardiness, after.tardiness);
        raised_completion = std::max<int64_t>(raised_completion, r.EndT);
        // A job that held a largest value and lost it: what is largest now
        // needs the other jobs.
        if ((after.tardiness < before.tardiness && before.tardiness == max_tardiness) ||
            (r.EndT < x.completion[j] && x.completion[j] == max_completion)) {
          is_exact = false;
        }
      }
      last = r;
      last_type = f.setup_type;
      return r.EndT == old.EndT;
    };
    int i = q;
    bool ended = q > n || walk(i++);
    while (!ended && i <= n) {
      // A gapless run that the delay reaches moves as a whole up to the
      // first of its tasks the delay would push out of its interval: the
      // late jobs' tardiness and lateness grow by the delay, and of the
      // jobs in time those nearest their due time become late.
      const int64_t d = static_cast<int64_t>(last.EndT) - rec[i - 1].EndT;
      const int end = runs.run_end[i];
      if (tail[static_cast<size_t>(i)].gapless && d > 0 && end > i &&
          runs.room.min(i - 1, i) >= d) {
        int k = i + 1;  // the last task that stays, at least i + 1
        for (int lo = k, hi = end; lo <= hi;) {
          const int mid = lo + (hi - lo) / 2;
          if (runs.room.min(i - 1, mid - 1) >= d) {
            k = mid;
            lo = mid + 1;
          } else {
            hi = mid - 1;
          }
        }
        if (runs.early_moves[k] == runs.early_moves[i - 1] && rec[k].EndT + d <= INT_MAX) {
          const int late = runs.late[k] - runs.late[i - 1];
          int64_t in_time = k - i + 1 - late;
          t.sum_tardiness += d * late;
          t.sum_abs_lateness += d * late;
          for (int e = runs.first_in_time[i]; e < runs.last_in_time[i]; ++e) {
            const auto [lateness, p] = runs.in_time_by_lateness[static_cast<size_t>(e)];
            if (lateness + d <= 0) break;
            if (p < i || p > k) continue;
            t.sum_tardiness += lateness + d;
            t.sum_abs_lateness += 2 * lateness + d;
            ++t.late_jobs;
            late_change(x.facts[seq[p]].order, 1);
            --in_time;
          }
          t.sum_abs_lateness -= d * in_time;
          raised_tardiness = std::max(raised_tardiness, runs.lateness.max(i - 1, k - 1) + d);
          raised_completion = std::max<int64_t>(raised_completion, rec[k].EndT + d);
          last = rec[k];
          last.StartT = static_cast<int>(last.StartT + d);
          last.EndT = static_cast<int>(last.EndT + d);
          last_type = x.facts[seq[k]].setup_type;
          i = k + 1;
          continue;
        }
      }
      ended = walk(i++);
    }
    for (int o : x.touched_orders) {
      const int before = x.order_late[o];
      t.late_orders +=
          static_cast<int>(before + x.order_row(o)[0] > 0) - static_cast<int>(before > 0);
    }
    t.setups += setups;
    OBJ_VALUE& v = values[at];
    v.n_of_Late_Orders = saturate(t.late_orders);
    v.n_of_Late_Jobs = saturate(t.late_jobs);
    v.sumTardiness = saturate(t.sum_tardiness);
    v.max_Tardiness = saturate(std::max<int64_t>(0, raised_tardiness));
    v.n_of_Setup = saturate(t.setups);
    v.Completion_Time = t.scheduled > 0 ? static_cast<int>(raised_completion) : 0;
    v.sumAbsLateness = saturate(t.sum_abs_lateness);
    v.n_of_Early_Starting_Jobs = saturate(t.early_jobs);
    v.sumEarly_Startness = saturate(t.sum_early);
    v.n_of_Scheduled_Jobs = saturate(t.scheduled);
    exact[at] = is_exact ? 1 : 0;
  }
  x.touched_orders.clear();
  ++x.counts.evaluations;
  return true;
}

void MoveEvaluator::evaluate_insertion(int job, int route, const int* machines,
                                       const int* positions, OBJ_VALUE& values) {
  working_.set_route(job, route);
  for (int l = 1, k = route_length(route); l <= k; ++l) {
    working_.insert_job_at(job, l, machines[l], positions[l]);
  }
  evaluate(values);
  undo();
}

}  // namespace vema
