// The array form of a schedule that every search works on: flat tables in
// which each machine has a row with room for its sequence and some more, so
// that copying, changing and timing a neighbour allocate nothing. A machine
// whose sequence outgrows its room gets a row twice as large at the end of
// the tables (rarely, and never while a neighbour is timed). Owns all its
// tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/random.h"
#include "problem/problem.h"
#include "problem/route_tables.h"
#include "schedule/objectives.h"
#include "schedule/sch.h"
#include "schedule/timing.h"

namespace vema {

// The rows of a solution changed since tracking began: machines whose
// sequence (or step) row and jobs whose assignment row were written.
class ChangeSet {
 public:
  void resize(int machines, int jobs);
  void machine(int m) {
    if (machine_flag_[m] == 0) {
      machine_flag_[m] = 1;
      machines_.push_back(m);
    }
  }
  void job(int j) {
    if (job_flag_[j] == 0) {
      job_flag_[j] = 1;
      jobs_.push_back(j);
    }
  }
  bool has_machine(int m) const { return machine_flag_[m] != 0; }
  bool has_job(int j) const { return job_flag_[j] != 0; }
  const std::vector<int>& machines() const { return machines_; }
  const std::vector<int>& jobs() const { return jobs_; }
  bool empty() const { return machines_.empty() && jobs_.empty(); }
  // Adds every row of another set.
  void add(const ChangeSet& other);
  void clear();

 private:
  std::vector<int> machines_, jobs_;
  std::vector<char> machine_flag_, job_flag_;
};

class SearchSolution {
 public:
  // Empty: every job route 0, every machine count 0.
  SearchSolution(int orders, int jobs, int machines);
  explicit SearchSolution(const Problem& problem);
  // From the assignment arrays (J_A rows, M_wload counted lists).
  SearchSolution(int orders, int jobs, int machines, const std::vector<JobAssignment>& J_A,
                 const std::vector<CountedList>& M_wload);
  // From a linked schedule.
  explicit SearchSolution(const SCH& schedule);
  // Copies everything but the timing records.
  SearchSolution(const SearchSolution& other);
  SearchSolution& operator=(const SearchSolution&) = delete;
  SearchSolution(SearchSolution&&) noexcept = default;
  SearchSolution& operator=(SearchSolution&&) noexcept = default;

  // Same copy into this solution's tables (same dimensions); allocates only
  // when a machine lacks room for the other's sequence.
  void assign_from(const SearchSolution& other);
  // Copies the rows named in `rows` from other (same dimensions): sequence and
  // step rows of the machines, assignment rows of the jobs, and the
  // position entries of every job on those machines. When other differs
  // from this solution in those rows only, this one equals it afterwards.
  void copy_rows(const SearchSolution& other, const ChangeSet& rows);

  // Writes sequence into M_wload and assignment into J_A (used parts only).
  void export_arrays(std::vector<JobAssignment>& J_A, std::vector<CountedList>& M_wload) const;

  // Times every position of every machine (the twin of evaluate on a SCH).
  void evaluate(const Problem& problem);
  // The rescheduling variant: on each machine the first frozen_tasks
  // positions copy the reference timing record of the same machine and
  // position; every other start is raised to freeze_time when earlier. The
  // reference must have this solution's dimensions (it may be this solution).
  void evaluate_with_freeze(const Problem& problem, const TimingView& reference, int freeze_time);
  // Fills objectives 1..9 and n_of_Scheduled_Jobs; writes job and order times.
  void compute_objectives(OBJ_VALUE& values, Problem& problem) const;

  // Gives every job a random feasible route and random allowed machines,
  // appending it to each machine in job order; draws from rng as it stands.
  // Every machine sequence is emptied first.
  void fill_random(const Problem& problem, Random& rng);
  // Seeds rng from the clock, then fill_random.
  void random_assignment(const Problem& problem, Random& rng);

  // While a change set is given, every row written through the operations
  // below (and touch_machine, touch_job) is recorded in it. Null stops it.
  void track_changes(ChangeSet* changes) { changes_ = changes; }
  void touch_machine(int m) {
    if (changes_ != nullptr) changes_->machine(m);
  }
  void touch_job(int j) {
    if (changes_ != nullptr) changes_->job(j);
  }

  // Sets job j's route (its machines and positions are set as it is placed).
  void set_route(int j, int route) {
    touch_job(j);
    assignment(j)[0] = route;
  }
  // Puts route step l of job j at position q (1..count+1) of machine m,
  // shifting the jobs from q on one place back.
  void insert_job_at(int j, int l, int m, int q) {
    touch_machine(m);
    touch_job(j);
    if (sequence(m)[0] >= capacity_[m]) make_room(m, sequence(m)[0] + 1);
    int* seq = sequence(m);
    int* step = step_at(m);
    const int n = ++seq[0];
    for (int p = n; p > q; --p) {
      const int moved = seq[p - 1];
      seq[p] = moved;
      step[p] = step[p - 1];
      position_of(moved)[step[p]] = p;
    }
    seq[q] = j;
    step[q] = l;
    assignment(j)[l] = m;
    position_of(j)[l] = q;
  }
  // Puts route step l of job j at the end of machine m's sequence.
  void append_job(int j, int l, int m) { insert_job_at(j, l, m, sequence(m)[0] + 1); }

  int n_orders() const { return n_orders_; }
  int n_jobs() const { return n_jobs_; }
  int n_machines() const { return n_machines_; }
  // Room on machine m (its row grows when needed).
  int capacity(int machine) const { return capacity_[machine]; }
  // Gives machine m room for at least `count` tasks, keeping its row.
  void make_room(int machine, int count);

  // Rows of the tables (1-based as everywhere). Writing through them is not
  // tracked: changes made during a tracked move go through the operations
  // above or are announced with touch_machine and touch_job.
  int* assignment(int job) { return &assignment_[static_cast<size_t>(job) * 5]; }
  const int* assignment(int job) const { return &assignment_[static_cast<size_t>(job) * 5]; }
  int* position_of(int job) { return &position_of_[static_cast<size_t>(job) * 5]; }
  const int* position_of(int job) const { return &position_of_[static_cast<size_t>(job) * 5]; }
  int* sequence(int machine) { return &sequence_[row_[machine]]; }
  const int* sequence(int machine) const { return &sequence_[row_[machine]]; }
  int* step_at(int machine) { return &step_at_[row_[machine]]; }
  const int* step_at(int machine) const { return &step_at_[row_[machine]]; }
  TimingRecord* timing(int machine) { return &timing_[row_[machine]]; }
  const TimingRecord* timing(int machine) const { return &timing_[row_[machine]]; }
  // The completion of a job with a route: the end of its last step.
  int completion(int job) const {
    const int* a = assignment(job);
    const int k = route_length(a[0]);
    return timing(a[k])[position_of(job)[k]].EndT;
  }
  // Valid until a machine of this solution gets a larger row.
  TimingView timing_view() const { return TimingView{timing_.data(), row_.data()}; }
  // Where machine m's row starts in the tables (timing(0) is the first record).
  size_t row(int machine) const { return row_[machine]; }

  // Derives position_of and step_at from assignment and sequence.
  void derive_positions();

  // Bytes a solution of the problem's size takes when its machines hold
  // `tasks` tasks in all (the room given to a solution built from data).
  static size_t estimated_bytes(int jobs, int machines, int64_t tasks);

 private:
  // Empty, its rows laid out for the counts given (machines 1..M).
  SearchSolution(int orders, int jobs, int machines, const std::vector<int>& counts);
  // The number of jobs on each machine (machines 1..M).
  std::vector<int> machine_counts() const;
  // Rows with room for the counts given (machines 1..M) and some more.
  void lay_out(const std::vector<int>& counts);
  // evaluate and evaluate_with_freeze; reference and freeze_time are read
  // only with kFreeze.
  template <bool kFreeze>
  void time_all(const Problem& problem, const TimingView* reference, int freeze_time);

  // What the timing reads of a job's order, gathered into one small table
  // at the start of every evaluate: orders can be edited between runs, so
  // nothing of them is kept from one evaluation to the next.
  struct JobFacts {
    int size = 0;
    int setup_type = 0;
    int cst = 0;
  };

  int n_orders_ = 0;
  int n_jobs_ = 0;
  int n_machines_ = 0;
  std::vector<size_t> row_;           // machines 0..M: where the row starts
  std::vector<int> capacity_;         // machines 0..M: room of the row
  size_t used_ = 0;                   // table entries taken by rows
  std::vector<int> assignment_;       // (n_jobs + 1) x 5
  std::vector<int> position_of_;      // (n_jobs + 1) x 5
  std::vector<int> sequence_;         // the machines' rows
  std::vector<int> step_at_;          // the machines' rows
  std::vector<TimingRecord> timing_;  // the machines' rows
  std::vector<JobFacts> job_facts_;   // n_jobs + 1, scratch of evaluate
  ChangeSet* changes_ = nullptr;
};

// The random draws every random placement makes: a feasible route of the
// order (0, after one draw, when the order has none) and an allowed machine
// of the order for machine group g.
inline int random_route(const ORDER& order, Random& rng) {
  const int r = rng.mod(order.R_feasible[0]);
  return order.R_feasible[0] > 0 ? order.R_feasible[r + 1] : 0;
}
inline int random_machine(const ORDER& order, int group, Random& rng) {
  const CountedList& allowed = order.allowed_machines[group];
  return allowed[rng.mod(allowed[0]) + 1];
}

}  // namespace vema
