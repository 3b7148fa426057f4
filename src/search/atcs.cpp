#include "search/atcs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "schedule/timing_rules.h"
#include "search/tabu_search.h"

namespace vema {

namespace {

// The shop as the rule fills it: jobs are only ever appended, so every task
// is timed once, when it is placed, exactly as the full timing will time it.
class Dispatcher {
 public:
  Dispatcher(SearchSolution& s, const Problem& problem) : s_(s), p_(problem) {
    const int M = problem.N_Machine;
    views_.reserve(static_cast<size_t>(M) + 1);
    views_.emplace_back(MACHINE{});
    for (int m = 1; m <= M; ++m) views_.emplace_back(problem.Machines[m]);
    last_.assign(static_cast<size_t>(M) + 1, TimingRecord{});
    // Every machine starts in setup state 1.
    last_type_.assign(static_cast<size_t>(M) + 1, 1);
    cursor_.assign(static_cast<size_t>(M) + 1, CalendarCursor{});
  }

  // When machine m is free: the end of its last task, or its ready time.
  int64_t free_at(int m) const {
    return s_.sequence(m)[0] > 0 ? last_[m].EndT : std::max(0, views_[m].ready_time);
  }
  // The setup of a job of the order after machine m's last task.
  int setup_before(int m, const ORDER& order) const {
    const MachineView& v = views_[m];
    return v.speed != 0 ? v.setup_time(last_type_[m], order.SetupType) : 0;
  }
  int processing_on(int m, const ORDER& order) const {
    return views_[m].speed != 0 ? processing_time(order.SJob, views_[m].speed) : 0;
  }

  // Times a task of the order at the end of machine m.
  TimingRecord time_at_end(int m, const ORDER& order, bool first_task, int route_pred_end) {
    TaskContext c;
    c.size = order.SJob;
    c.setup_type = order.SetupType;
    c.cst = order.CST;
    c.first_task = first_task;
    c.route_pred_end = route_pred_end;
    if (s_.sequence(m)[0] > 0) {
      c.prev = &last_[m];
      c.prev_setup_type = last_type_[m];
    }
    c.cursor = &cursor_[m];
    TimingRecord r;
    time_task(views_[m], c, r);
    return r;
  }

  // Appends job j with its first route step on machine m: of the order's
  // routes that start in m's group, the one that ends soonest, each later
  // step on the allowed machine where it ends soonest.
  void place(int j, int m) {
    const ORDER& order = p_.Orders[p_.Jobs[j].O_ID];
    const int g = p_.Machines[m].group;
    int best_route = 0;
    int64_t best_end = std::numeric_limits<int64_t>::max();
    std::array<int, kMaxRouteLen + 1> machines{}, chosen{};
    std::array<TimingRecord, kMaxRouteLen + 1> records{}, chosen_records{};
    for (int r = 1; r <= order.R_feasible[0]; ++r) {
      const int route = order.R_feasible[r];
      if (R_MG_ex[route][1] != g) continue;
      machines[1] = m;
      records[1] = time_at_end(m, order, true, 0);
      bool placed = true;
      for (int l = 2, k = route_length(route); l <= k && placed; ++l) {
        const CountedList& allowed = order.allowed_machines[R_MG_ex[route][l]];
        placed = false;
        for (int i = 1; !allowed.empty() && i <= allowed[0]; ++i) {
          const int m2 = allowed[i];
          const TimingRecord rec =
              time_at_end(m2, order, is_start_group(p_.Machines[m2].group), records[l - 1].EndT);
          if (!placed || rec.EndT < records[l].EndT) {
            records[l] = rec;
            machines[l] = m2;
            placed = true;
          }
        }
      }
      const int k = route_length(route);
      if (placed && records[k].EndT < best_end) {
        best_end = records[k].EndT;
        best_route = route;
        chosen = machines;
        chosen_records = records;
      }
    }
    if (best_route == 0) return;
    s_.set_route(j, best_route);
    for (int l = 1, k = route_length(best_route); l <= k; ++l) {
      s_.append_job(j, l, chosen[l]);
      last_[chosen[l]] = chosen_records[l];
      last_type_[chosen[l]] = order.SetupType;
    }
  }

 private:
  SearchSolution& s_;
  const Problem& p_;
  std::vector<MachineView> views_;
  std::vector<TimingRecord> last_;
  std::vector<int> last_type_;  // the setup type each machine is in
  std::vector<CalendarCursor> cursor_;
};

// The least processing one job of the order needs on a route that starts in
// group g (each step on its fastest allowed machine); -1 when no route does.
int64_t route_processing(const Problem& problem, const ORDER& order, int g) {
  int64_t best = -1;
  for (int r = 1; r <= order.R_feasible[0]; ++r) {
    const int route = order.R_feasible[r];
    if (R_MG_ex[route][1] != g) continue;
    int64_t total = 0;
    for (int l = 1, k = route_length(route); l <= k; ++l) {
      const CountedList& allowed = order.allowed_machines[R_MG_ex[route][l]];
      int64_t fastest = -1;
      for (int i = 1; !allowed.empty() && i <= allowed[0]; ++i) {
        const int speed = problem.Machines[allowed[i]].Speed;
        const int64_t t = speed != 0 ? processing_time(order.SJob, speed) : 0;
        fastest = fastest < 0 ? t : std::min(fastest, t);
      }
      total += std::max<int64_t>(fastest, 0);
    }
    best = best < 0 ? total : std::min(best, total);
  }
  return best;
}

// The mean setup time between different setup types the orders use, over
// (a sample of at most 200 of) the machines.
double mean_setup(const Problem& problem) {
  std::vector<int> types;
  for (int o = 1; o <= problem.N_Order; ++o) types.push_back(problem.Orders[o].SetupType);
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  const size_t type_stride = std::max<size_t>(1, types.size() / 50);
  const int machine_stride = std::max(1, problem.N_Machine / 200);
  double sum = 0;
  int64_t count = 0;
  for (int m = 1; m <= problem.N_Machine; m += machine_stride) {
    const MachineView v(problem.Machines[m]);
    if (v.speed == 0) continue;
    for (size_t a = 0; a < types.size(); a += type_stride) {
      for (size_t b = 0; b < types.size(); b += type_stride) {
        if (a == b) continue;
        sum += v.setup_time(types[a], types[b]);
        ++count;
      }
    }
  }
  return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

}  // namespace

void build_atcs_schedule(SearchSolution& s, const Problem& problem, const AtcsParameters& k) {
  Dispatcher d(s, problem);
  const int M = problem.N_Machine;
  const int O = problem.N_Order;

  // The machines where routes begin, and per machine the orders that may
  // begin a route there, with what their index needs.
  struct Candidate {
    int order = 0;
    double latest = 0;  // the due time less the processing of the route from here
    double log_p = 0;   // of the processing on the machine
  };
  std::vector<int> start_machines;
  std::vector<std::vector<Candidate>> candidates(static_cast<size_t>(M) + 1);
  double total_processing = 0;
  int64_t jobs = 0;
  for (int o = 1; o <= O; ++o) {
    const ORDER& order = problem.Orders[o];
    int64_t least = -1;
    for (int g = 1; g <= kGroups; ++g) {
      const int64_t rest = route_processing(problem, order, g);
      if (rest < 0) continue;
      least = least < 0 ? rest : std::min(least, rest);
      const CountedList& allowed = order.allowed_machines[g];
      for (int i = 1; !allowed.empty() && i <= allowed[0]; ++i) {
        const int m = allowed[i];
        candidates[m].push_back({o, static_cast<double>(order.CET) - static_cast<double>(rest),
                                 std::log(std::max(1, d.processing_on(m, order)))});
      }
    }
    if (least >= 0) {
      total_processing += static_cast<double>(least) * order.NJob;
      jobs += order.NJob;
    }
  }
  for (int m = 1; m <= M; ++m) {
    if (!candidates[m].empty()) start_machines.push_back(m);
  }
  const double mean_processing = jobs > 0 ? total_processing / static_cast<double>(jobs) : 1.0;
  const double p_scale = k.k1 * std::max(1.0, mean_processing);
  const double s_scale = k.k2 * mean_setup(problem);

  std::vector<int> next(static_cast<size_t>(O) + 1);
  for (int o = 1; o <= O; ++o) next[o] = problem.Orders[o].FirstJob;
  const auto remaining = [&](int o) {
    const ORDER& order = problem.Orders[o];
    return next[o] < order.FirstJob + order.NJob;
  };

  while (!start_machines.empty()) {
    // The machine that falls free first among those where routes with work
    // left begin (the lowest number of equally early ones).
    size_t at = 0;
    int64_t t = 0;
    for (size_t i = 0; i < start_machines.size(); ++i) {
      const int64_t free = d.free_at(start_machines[i]);
      if (i == 0 || free < t || (free == t && start_machines[i] < start_machines[at])) {
        at = i;
        t = free;
      }
    }
    const int m = start_machines[at];
    // Its orders with jobs left; when there are none, the machine is done.
    std::vector<Candidate>& list = candidates[m];
    int64_t first_release = std::numeric_limits<int64_t>::max();
    for (size_t c = 0; c < list.size();) {
      if (remaining(list[c].order)) {
        first_release = std::min<int64_t>(first_release, problem.Orders[list[c].order].CST);
        ++c;
      } else {
        list[c] = list.back();
        list.pop_back();
      }
    }
    if (list.empty()) {
      start_machines[at] = start_machines.back();
      start_machines.pop_back();
      continue;
    }
    // Orders released by then; when there are none, the machine waits for
    // the first release.
    t = std::max(t, first_release);
    int chosen = 0;
    double chosen_index = 0;
    for (const Candidate& c : list) {
      const ORDER& order = problem.Orders[c.order];
      if (order.CST > t) continue;
      const double slack = std::max(0.0, c.latest - static_cast<double>(t));
      const double setup = d.setup_before(m, order);
      // The logarithm of the index: larger is more urgent; the lowest
      // order number of equal ones.
      const double index = -c.log_p - slack / p_scale - (s_scale > 0 ? setup / s_scale : 0.0);
      if (chosen == 0 || index > chosen_index || (index == chosen_index && c.order < chosen)) {
        chosen = c.order;
        chosen_index = index;
      }
    }
    d.place(next[chosen]++, m);
  }
}

std::vector<AtcsParameters> atcs_parameter_grid(const Problem& problem) {
  // Small problems try every pair; large ones a few around the middle, so
  // that the rule costs little next to the search.
  static constexpr double kK1[] = {0.5, 1, 2, 4, 8};
  static constexpr double kK2[] = {0.1, 0.3, 1, 3};
  std::vector<AtcsParameters> grid;
  if (problem.N_Job <= 500) {
    for (double k1 : kK1) {
      for (double k2 : kK2) grid.push_back({k1, k2});
    }
  } else {
    grid = {{1, 0.1}, {1, 0.3}, {2, 0.3}, {4, 0.3}, {8, 0.3}, {8, 1}};
  }
  return grid;
}

AtcsParameters best_atcs_schedule(SearchSolution& s, Problem& problem, const Priorities& priorities,
                                  OBJ_VALUE& values) {
  AtcsParameters best;
  bool have = false;
  OBJ_VALUE trial_values;
  for (const AtcsParameters& k : atcs_parameter_grid(problem)) {
    SearchSolution fresh(problem);
    build_atcs_schedule(fresh, problem, k);
    evaluate_into(fresh, problem, trial_values);
    if (!have || better_than(trial_values, values, priorities)) {
      s.assign_from(fresh);
      values = trial_values;
      best = k;
      have = true;
    }
  }
  return best;
}

std::string atcs_description(const AtcsParameters& k) {
  std::ostringstream out;
  out << kAtcsMethod << ", k1 = " << k.k1 << ", k2 = " << k.k2;
  return out.str();
}

}  // namespace vema
