/*
 * Holds a schedule in flat, 1-based arrays that a search can copy and re-time cheaply. Each job
 * has a five-int assignment row (route code, then one machine per step) and a parallel row of
 * positions on those machines. Each machine owns a row inside the shared sequence_, step_at_ and
 * timing_ arrays: element 0 is the count, row_ locates the row and capacity_ bounds it. Solutions
 * are built from arrays, from an SCH or from another solution, then derive_positions links jobs to
 * positions. evaluate times every task, and compute_objectives reads those times into OBJ_VALUE. A
 * ChangeSet names the touched rows, so copy_rows copies only those.
 */
#include "search/search_solution.h"

#include <algorithm>
#include <cstring>

namespace vema {

void ChangeSet::resize(int machines, int jobs) {
  // clear runs first because it resets flags through the old lists, which index the old flag
  // arrays.
  clear();
  machine_flag_.assign(static_cast<size_t>(machines) + 1, 0);
  job_flag_.assign(static_cast<size_t>(jobs) + 1, 0);
  machines_.reserve(static_cast<size_t>(machines));
  jobs_.reserve(64);
}

void ChangeSet::add(const ChangeSet& other) {
  for (int m : other.machines_) machine(m);
  for (int j : other.jobs_) job(j);
}

void ChangeSet::clear() {
  // Only flags that were set are reset, so clearing costs the size of the change, not the size of
  // the problem.
  for (int m : machines_) machine_flag_[m] = 0;
  for (int j : jobs_) job_flag_[j] = 0;
  machines_.clear();
  jobs_.clear();
}

namespace {

// The room a row gets for `count` tasks: some more, so that a search's moves
// rarely need a larger row.
int room_for(int count) { return count + std::max(8, count / 2); }

}  // namespace

SearchSolution::SearchSolution(int orders, int jobs, int machines, const std::vector<int>& counts)
    : n_orders_(orders),
      n_jobs_(jobs),
      n_machines_(machines),
      assignment_(static_cast<size_t>(jobs + 1) * 5, 0),
      position_of_(static_cast<size_t>(jobs + 1) * 5, 0),
      job_facts_(static_cast<size_t>(jobs) + 1) {
  lay_out(counts);
}

SearchSolution::SearchSolution(int orders, int jobs, int machines)
    : SearchSolution(orders, jobs, machines,
                     std::vector<int>(static_cast<size_t>(machines) + 1, 0)) {}

SearchSolution::SearchSolution(const Problem& problem)
    : SearchSolution(problem.N_Order, problem.N_Job, problem.N_Machine) {}

std::vector<int> SearchSolution::machine_counts() const {
  std::vector<int> counts(static_cast<size_t>(n_machines_) + 1, 0);
  for (int m = 1; m <= n_machines_; ++m) counts[m] = sequence(m)[0];
  return counts;
}

void SearchSolution::lay_out(const std::vector<int>& counts) {
  row_.assign(static_cast<size_t>(n_machines_) + 1, 0);
  capacity_.assign(static_cast<size_t>(n_machines_) + 1, 0);
  // Counts {_, 3, 0} give machine 1 its row at 1 with capacity 11, and machine 2 its row at 13
  // with capacity 8, so used_ = 22.
  size_t at = 1;  // machine 0 holds nothing but its count
  for (int m = 1; m <= n_machines_; ++m) {
    // A missing or negative count lays out an empty row.
    const int count = static_cast<size_t>(m) < counts.size() ? std::max(counts[m], 0) : 0;
    row_[m] = at;
    capacity_[m] = room_for(count);
    at += static_cast<size_t>(capacity_[m]) + 1;
  }
  used_ = at;
  sequence_.assign(at, 0);
  step_at_.assign(at, 0);
  timing_.assign(at, TimingRecord{});
}

void SearchSolution::make_room(int machine, int count) {
  // A row never grows in place. It is copied to the free end at used_ and its old slots stay
  // unused until the next lay_out. The room is at least double: capacity 11 with count 12 gives
  // 22. Growing the vectors can invalidate pointers obtained earlier from sequence(), step_at() or
  // timing().
  if (count <= capacity_[machine]) return;
  const int room = std::max({count, 2 * capacity_[machine], 8});
  const size_t at = used_;
  const size_t end = at + static_cast<size_t>(room) + 1;
  if (end > sequence_.size()) {
    // The arrays at least double so that repeated growth stays amortised.
    const size_t size = std::max(end, sequence_.size() * 2);
    sequence_.resize(size, 0);
    step_at_.resize(size, 0);
    timing_.resize(size);
  }
  const size_t from = row_[machine];
  // The count and the tasks are copied; slots past the count are not.
  const size_t n = static_cast<size_t>(sequence_[from]) + 1;
  std::copy_n(sequence_.begin() + static_cast<std::ptrdiff_t>(from), n,
              sequence_.begin() + static_cast<std::ptrdiff_t>(at));
  std::copy_n(step_at_.begin() + static_cast<std::ptrdiff_t>(from), n,
              step_at_.begin() + static_cast<std::ptrdiff_t>(at));
  std::copy_n(timing_.begin() + static_cast<std::ptrdiff_t>(from), n,
              timing_.begin() + static_cast<std::ptrdiff_t>(at));
  row_[machine] = at;
  capacity_[machine] = room;
  used_ = end;
}

namespace {

// The count of every machine's row in the arrays, for the room a solution
// built from them needs.
std::vector<int> counts_of(const std::vector<CountedList>& M_wload, int machines) {
  std::vector<int> counts(static_cast<size_t>(machines) + 1, 0);
  for (int m = 1; m <= machines && static_cast<size_t>(m) < M_wload.size(); ++m) {
    // An empty row or a missing machine gives count 0.
    counts[m] = M_wload[m].empty() ? 0 : M_wload[m][0];
  }
  return counts;
}

std::vector<int> counts_of(const SCH& schedule) {
  std::vector<int> counts(static_cast<size_t>(schedule.n_machines) + 1, 0);
  if (!schedule.has_arrays()) return counts;
  for (int m = 1; m <= schedule.n_machines; ++m) {
    // Counts are capped at the number of jobs, the same cap fill_from_schedule uses when it writes
    // the row.
    counts[m] = std::min(schedule.machine_count[m], schedule.n_jobs);
  }
  return counts;
}

void fill_from_arrays(SearchSolution& s, const std::vector<JobAssignment>& J_A,
                      const std::vector<CountedList>& M_wload) {
  for (int j = 1; j <= s.n_jobs(); ++j) {
    const JobAssignment& row = J_A[j];
    // Only the route code and its route_length steps are copied; the rest of the five-int row
    // keeps its value.
    std::copy_n(row.begin(), route_length(row[0]) + 1, s.assignment(j));
  }
  for (int m = 1; m <= s.n_machines(); ++m) {
    const CountedList& row = M_wload[m];
    // fill_from_arrays does no make_room, so the rows must already be sized from the same M_wload,
    // as the constructor does through counts_of.
    std::copy_n(row.begin(), row[0] + 1, s.sequence(m));
  }
  s.derive_positions();
}

void fill_from_schedule(SearchSolution& s, const SCH& schedule) {
  if (!schedule.has_arrays()) return;
  for (int j = 1; j <= s.n_jobs(); ++j) {
    int* a = s.assignment(j);
    a[0] = schedule.job_route[j];
    // The chain is walked from its last task backwards, filling steps k..1.
    int l = route_length(a[0]);
    for (const TASK* t = schedule.job_last[j]; t != nullptr && l >= 1; t = t->prev_in_job) {
      a[l--] = t->machine;
    }
  }
  for (int m = 1; m <= s.n_machines(); ++m) {
    int* seq = s.sequence(m);
    const int count = std::min(schedule.machine_count[m], s.n_jobs());
    // The count is written before the walk; the walk stops at that count even if the machine chain
    // is longer.
    seq[0] = count;
    int p = 0;
    for (const TASK* t = schedule.machine_first[m]; t != nullptr && p < count;
         t = t->next_on_machine) {
      seq[++p] = t->job;
    }
  }
  s.derive_positions();
}

}  // namespace

SearchSolution::SearchSolution(int orders, int jobs, int machines,
                               const std::vector<JobAssignment>& J_A,
                               const std::vector<CountedList>& M_wload)
    : SearchSolution(orders, jobs, machines, counts_of(M_wload, machines)) {
  fill_from_arrays(*this, J_A, M_wload);
}

SearchSolution::SearchSolution(const SCH& schedule)
    : SearchSolution(schedule.n_orders, schedule.n_jobs, schedule.n_machines, counts_of(schedule)) {
  fill_from_schedule(*this, schedule);
}

SearchSolution::SearchSolution(const SearchSolution& other)
    : SearchSolution(other.n_orders_, other.n_jobs_, other.n_machines_, other.machine_counts()) {
  assign_from(other);
}

// assign_from copies assignments, positions, sequences and steps but no timing records and no job
// facts. The target keeps its own times (default records in a fresh copy) until it is evaluated
// again. Both solutions must have the same numbers of jobs and machines, since those are not
// copied.
void SearchSolution::assign_from(const SearchSolution& other) {
  if (this == &other) return;
  n_orders_ = other.n_orders_;
  for (int m = 1; m <= n_machines_; ++m) {
    const int count = other.sequence(m)[0];
    if (count > capacity_[m]) make_room(m, count);
    const size_t n = static_cast<size_t>(count) + 1;
    std::memcpy(sequence(m), other.sequence(m), n * sizeof(int));
    std::memcpy(step_at(m), other.step_at(m), n * sizeof(int));
  }
  for (int j = 1; j <= n_jobs_; ++j) {
    // Only the route code and its steps are copied for each job.
    const size_t k = static_cast<size_t>(route_length(other.assignment(j)[0])) + 1;
    std::memcpy(assignment(j), other.assignment(j), k * sizeof(int));
    std::memcpy(position_of(j), other.position_of(j), k * sizeof(int));
  }
}

void SearchSolution::copy_rows(const SearchSolution& other, const ChangeSet& rows) {
  for (int j : rows.jobs()) {
    // A touched job gets its full five-int rows.
    std::memcpy(assignment(j), other.assignment(j), 5 * sizeof(int));
    std::memcpy(position_of(j), other.position_of(j), 5 * sizeof(int));
  }
  for (int m : rows.machines()) {
    if (other.sequence(m)[0] > capacity_[m]) make_room(m, other.sequence(m)[0]);
    const int* from = other.sequence(m);
    const int* from_steps = other.step_at(m);
    const size_t n = static_cast<size_t>(from[0]) + 1;
    std::memcpy(sequence(m), from, n * sizeof(int));
    std::memcpy(step_at(m), from_steps, n * sizeof(int));
    // After a machine row is copied, the positions of every job on it are pointed at this row,
    // including jobs that are not listed in rows.
    for (int p = 1; p <= from[0]; ++p) position_of(from[p])[from_steps[p]] = p;
  }
}

// The estimate mirrors lay_out, using the average tasks per machine: 100 tasks on 4 machines give
// 25 per machine, so each row gets max(8, 12) + 1 slots beyond its tasks. That makes rows = 100 +
// 4 * 13 + 1 = 153. Each slot costs two ints and a TimingRecord. Each job costs ten ints and its
// JobFacts.
size_t SearchSolution::estimated_bytes(int jobs, int machines, int64_t tasks) {
  const int64_t per_machine = machines > 0 ? tasks / machines : 0;
  const int64_t rows =
      tasks + static_cast<int64_t>(machines) * (std::max<int64_t>(8, per_machine / 2) + 1) + 1;
  return static_cast<size_t>(rows) * (2 * sizeof(int) + sizeof(TimingRecord)) +
         (static_cast<size_t>(jobs) + 1) * (10 * sizeof(int) + sizeof(JobFacts)) +
         (static_cast<size_t>(machines) + 1) * 2 * sizeof(size_t);
}

void SearchSolution::export_arrays(std::vector<JobAssignment>& J_A,
                                   std::vector<CountedList>& M_wload) const {
  // The output arrays only grow, never shrink, and elements past the counts are left as they were.
  if (J_A.size() < static_cast<size_t>(n_jobs_) + 1) J_A.resize(static_cast<size_t>(n_jobs_) + 1);
  if (M_wload.size() < static_cast<size_t>(n_machines_) + 1) {
    M_wload.resize(static_cast<size_t>(n_machines_) + 1);
  }
  for (int j = 1; j <= n_jobs_; ++j) {
    const int* a = assignment(j);
    std::copy_n(a, route_length(a[0]) + 1, J_A[j].begin());
  }
  for (int m = 1; m <= n_machines_; ++m) {
    CountedList& row = M_wload[m];
    const int* seq = sequence(m);
    if (row.size() < static_cast<size_t>(seq[0]) + 1) row.resize(static_cast<size_t>(seq[0]) + 1);
    std::copy_n(seq, seq[0] + 1, row.begin());
  }
}

void SearchSolution::derive_positions() {
  for (int m = 1; m <= n_machines_; ++m) {
    const int* seq = sequence(m);
    int* steps = step_at(m);
    // A job whose route does not name this machine keeps step 0 here.
    for (int p = 1; p <= seq[0]; ++p) {
      const int j = seq[p];
      const int* a = assignment(j);
      steps[p] = 0;
      // A job that names this machine for two steps is recorded at the later one.
      for (int l = route_length(a[0]); l >= 1; --l) {
        if (a[l] == m) {
          position_of(j)[l] = p;
          steps[p] = l;
          break;
        }
      }
    }
  }
}

template <bool kFreeze>
void SearchSolution::time_all(const Problem& problem, const TimingView* reference,
                              int freeze_time) {
  // Order facts are refreshed on every call, so a changed problem is seen at the next evaluation.
  JobFacts* facts = job_facts_.data();
  for (int j = 1; j <= n_jobs_; ++j) {
    const ORDER& order = problem.Orders[problem.Jobs[j].O_ID];
    facts[j] = {order.SJob, order.SetupType, order.CST};
  }
  // Machines are timed group by group in group_order. A task reads its route predecessor's end
  // from timing_ as it currently stands, so that machine must already have been timed in this
  // pass.
  for (int gi = 1; gi <= kGroups; ++gi) {
    const int g = group_order[gi];
    const bool start_group = is_start_group(g);
    const CountedList& machines = problem.MG_M[g];
    if (machines.empty()) continue;
    for (int i = 1; i <= machines[0]; ++i) {
      const int m = machines[i];
      const MachineView machine(problem.Machines[m]);
      const int* seq = sequence(m);
      const int* steps = step_at(m);
      TimingRecord* rec = timing(m);
      const TimingRecord* records = timing_.data();
      const size_t* rows = row_.data();
      const int n = seq[0];
      CalendarCursor cursor;
      TimingRecord prev;
      TaskContext c;
      c.cursor = &cursor;
      int first = 1;  // the first position timed here
      if constexpr (kFreeze) {
        // The frozen head keeps the reference's times; the reference may be
        // this very solution, so a record is only read before it is written.
        const int frozen = std::clamp(problem.Machines[m].frozen_tasks, 0, n);
        for (int p = 1; p <= frozen; ++p) rec[p] = reference->at(m, p);
        c.freeze = true;
        c.freeze_time = freeze_time;
        if (frozen >= 1) {
          prev = rec[frozen];
          c.prev_setup_type = facts[seq[frozen]].setup_type;
        }
        first = frozen + 1;
      }
      // Position 1 is timed apart so that the rules are specialised for a
      // task with and without a machine predecessor.
      const auto time_position = [&](int p, const TimingRecord* machine_pred) {
        const int j = seq[p];
        const JobFacts& f = facts[j];
        const int* a = assignment(j);
        c.size = f.size;
        c.setup_type = f.setup_type;
        c.cst = f.cst;
        // A task in a start group, or on its route's first machine, reads no route predecessor.
        c.first_task = start_group || a[1] == m;
        if (!c.first_task) {
          const int l = steps[p];
          // The record of the previous step sits at that step's machine row plus the job's
          // position there.
          c.route_pred_end = records[rows[a[l - 1]] + position_of(j)[l - 1]].EndT;
        }
        c.prev = machine_pred;
        time_task(machine, c, prev);
        // prev keeps the record just written and becomes the machine predecessor of the next
        // position.
        rec[p] = prev;
        c.prev_setup_type = f.setup_type;
      };
      // Only an unfrozen machine times position 1 without a predecessor. With a frozen head, the
      // last frozen record serves as predecessor.
      if (first == 1 && n >= 1) time_position(first++, nullptr);
      for (int p = first; p <= n; ++p) time_position(p, &prev);
    }
  }
}

void SearchSolution::evaluate(const Problem& problem) { time_all<false>(problem, nullptr, 0); }

void SearchSolution::evaluate_with_freeze(const Problem& problem, const TimingView& reference,
                                          int freeze_time) {
  time_all<true>(problem, &reference, freeze_time);
}

void SearchSolution::compute_objectives(OBJ_VALUE& values, Problem& problem) const {
  ObjectiveTally tally;
  int scheduled = 0;
  JOB* jobs = problem.Jobs.data();
  ORDER* orders = problem.Orders.data();
  for (int j = 1; j <= n_jobs_; ++j) {
    const int* a = assignment(j);
    const int k = route_length(a[0]);
    // A job with an empty route is skipped and not counted as scheduled.
    if (k == 0) continue;
    ++scheduled;
    const int* pos = position_of(j);
    // The job's start is the earliest start over its steps. Its completion is the end of its last
    // step.
    int s = timing(a[1])[pos[1]].StartT;
    for (int l = 2; l <= k; ++l) s = std::min(s, timing(a[l])[pos[l]].StartT);
    const int c = timing(a[k])[pos[k]].EndT;
    JOB& job = jobs[j];
    tally.add_job(j, job, orders[job.O_ID], c, s);
  }
  int64_t setups = 0;
  for (int m = 1; m <= n_machines_; ++m) {
    const TimingRecord* rec = timing(m);
    // Only records with Setup equal to 1 count as setups.
    for (int p = 1, n = sequence(m)[0]; p <= n; ++p) setups += rec[p].Setup == 1;
  }
  tally.add_setups(setups);
  tally.store(values);
  values.n_of_Scheduled_Jobs = scheduled;
}

void SearchSolution::fill_random(const Problem& problem, Random& rng) {
  for (int m = 1; m <= n_machines_; ++m) {
    touch_machine(m);
    sequence(m)[0] = 0;
  }
  // Jobs are appended in job-number order, so each machine's sequence starts sorted by job number.
  for (int j = 1; j <= n_jobs_; ++j) {
    const ORDER& order = problem.Orders[problem.Jobs[j].O_ID];
    const int route = random_route(order, rng);
    set_route(j, route);
    for (int l = 1, k = route_length(route); l <= k; ++l) {
      append_job(j, l, random_machine(order, R_MG_ex[route][l], rng));
    }
  }
}

void SearchSolution::random_assignment(const Problem& problem, Random& rng) {
  // The generator is reseeded from the clock, so two calls give different assignments whatever its
  // earlier state.
  rng.seed_from_clock();
  fill_random(problem, rng);
}

}  // namespace vema
