/*
 * Implements the roulette choice of an operator and the building blocks that change a search
 * solution. Removing a job closes the gaps it leaves on its machines, and random insertion places
 * it again. An order change re-places the order's first job and copies that placement onto every
 * other job of the order. do_pi rotates jobs among randomly drawn positions of one machine, and
 * the late-job picks read job completions against their orders' due times.
 */
#include "search/operators.h"

namespace vema {

// Index 0 is empty, so operator k's hint sits at index k.
const char* const kOperatorHints[operator_count + 1] = {
    "",
    "Change random order as a unit. ",
    "Change random late order as a unit. ",
    "Change random  late job and change random machine with do_pi.",
    "Change random  late job.",
    "Change random job.",
};

// With n = 3 and p[1..3] = 2, 0, 1, the sum is 3 and r is 1..3: r = 1 or 2 gives operator 1, r = 3
// gives operator 3, and an entry of 0 is never chosen.
int choose_operator(int n, const int* p, Random& rng) {
  if (n < 1) return 0;
  if (n == 1) return 1;
  int sum = 0;
  for (int k = 1; k <= n; ++k) sum += p[k];
  const int r = rng.mod(sum) + 1;
  int c = 0;
  for (int k = 1; k <= n; ++k) {
    c += p[k];
    if (r <= c) return k;
  }
  return 1;
}

void remove_job(SearchSolution& s, int job) {
  s.touch_job(job);
  int* a = s.assignment(job);
  int* pos = s.position_of(job);
  // The route length is read before the route is cleared, so every step's machine and position can
  // still be removed.
  const int k = route_length(a[0]);
  a[0] = 0;
  for (int l = 1; l <= k; ++l) {
    const int m = a[l];
    const int p = pos[l];
    a[l] = 0;
    pos[l] = 0;
    // A step with no machine or position has nothing to close on a machine.
    if (m < 1 || p < 1) continue;
    s.touch_machine(m);
    int* seq = s.sequence(m);
    int* step = s.step_at(m);
    const int n = seq[0];
    // Later jobs shift one place left; with n = 4 and p = 2, positions 3 and 4 move to 2 and 3,
    // slot 4 is zeroed and the count becomes 3.
    for (int q = p; q < n; ++q) {
      const int moved = seq[q + 1];
      seq[q] = moved;
      step[q] = step[q + 1];
      s.position_of(moved)[step[q]] = q;
    }
    seq[n] = 0;
    step[n] = 0;
    seq[0] = n - 1;
  }
}

void insert_job_random(SearchSolution& s, int job, const Problem& problem, Random& rng) {
  place_job_random(s, job, problem, rng, [&](int m) { return rng.mod(s.sequence(m)[0] + 1) + 1; });
}

void change_job(SearchSolution& s, int job, const Problem& problem, Random& rng) {
  remove_job(s, job);
  insert_job_random(s, job, problem, rng);
}

void copy_job_assignment(SearchSolution& s, int from_job, int to_job) {
  remove_job(s, to_job);
  const int* a = s.assignment(from_job);
  const int route = a[0];
  s.set_route(to_job, route);
  const int k = route_length(route);
  // to_job takes from_job's route and, on each step, from_job's machine and current position.
  for (int l = 1; l <= k; ++l) s.insert_job_at(to_job, l, a[l], s.position_of(from_job)[l]);
}

void change_order(SearchSolution& s, int order, const Problem& problem, Random& rng) {
  const ORDER& o = problem.Orders[order];
  const int f = o.FirstJob;
  change_job(s, f, problem, rng);
  // Copies run from the order's last job back to its second, all from the freshly placed first
  // job.
  for (int b = f + o.NJob - 1; b >= f + 1; --b) copy_job_assignment(s, f, b);
}

bool do_pi(SearchSolution& s, int machine, Random& rng, OperatorWorkspace& workspace,
           int first_free) {
  // u counts the positions after the first first_free ones; c below is 1..u, and c = 1 changes
  // nothing but still returns true.
  const int u = s.sequence(machine)[0] - first_free;
  if (u < 2) return false;
  s.touch_machine(machine);
  int* seq = s.sequence(machine);
  int* step = s.step_at(machine);
  const int c = rng.mod(u) + 1;
  // The free positions not drawn yet, in increasing order; the drawn ones
  // are collected at the end of the same buffer (q1 at index u, q2 at u-1,
  // ...).
  std::vector<int>& buf = workspace.positions();
  for (int i = 1; i <= u; ++i) buf[i] = first_free + i;
  int remaining = u;
  for (int i = 1; i <= c; ++i) {
    const int idx = rng.mod(remaining) + 1;
    const int drawn = buf[idx];
    for (int t = idx; t < remaining; ++t) buf[t] = buf[t + 1];
    buf[remaining] = drawn;  // q_i lands at index u - i + 1
    --remaining;
  }
  auto q = [&](int i) { return buf[u - i + 1]; };
  // The job at q(i-1) moves to q(i); the one at q(c) moves to q(1).
  const int last_job = seq[q(c)];
  const int last_step = step[q(c)];
  // With c = 3 the job at q(2) moves to q(3), the one at q(1) to q(2), and the old q(3) job to
  // q(1).
  for (int i = c; i >= 2; --i) {
    seq[q(i)] = seq[q(i - 1)];
    step[q(i)] = step[q(i - 1)];
    s.position_of(seq[q(i)])[step[q(i)]] = q(i);
  }
  seq[q(1)] = last_job;
  step[q(1)] = last_step;
  s.position_of(last_job)[last_step] = q(1);
  return true;
}

int draw_late_job(const SearchSolution& w, Problem& problem, OBJ_VALUE& values, Random& rng) {
  w.compute_objectives(values, problem);
  const int late = values.n_of_Late_Jobs;
  if (late <= 0) return 0;
  const int t = rng.mod(late) + 1;
  int count = 0;
  for (int j = 1; j <= problem.N_Job; ++j) {
    const JOB& job = problem.Jobs[j];
    // The t-th job, in job order, whose completion lies after its order's due time.
    if (job.completion > problem.Orders[job.O_ID].CET && ++count == t) return j;
  }
  return 0;
}

int pick_late_job(SearchSolution& w, Problem& problem, OBJ_VALUE& values, Random& rng) {
  w.evaluate(problem);
  return draw_late_job(w, problem, values, rng);
}

bool apply_operator(int k, SearchSolution& w, Problem& problem, OBJ_VALUE& values, Random& rng,
                    OperatorWorkspace& workspace) {
  return apply_operator_picking(k, w, problem, rng, workspace, [&](SearchSolution& s) {
    return pick_late_job(s, problem, values, rng);
  });
}

}  // namespace vema
