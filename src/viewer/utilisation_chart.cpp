/*
 * Builds the utilisation chart by summing each machine's task times along its machine list and
 * dividing them by the horizon and by the machine's available time. Each ratio is kept both as a
 * number for the bar and as an exact text mark, and the paging helpers split the machines into
 * pages.
 */
#include "viewer/utilisation_chart.h"

#include <algorithm>
#include <cstdint>

#include "viewer/chart_axis.h"

namespace vema {

namespace {

// Floor of a / b for b > 0.
int64_t floor_div(int64_t a, int64_t b) {
  // Division truncates toward zero, so -7 / 2 gives -3 here and -4 is returned.
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

std::string utilisation_mark(int64_t numerator, int64_t denominator) {
  if (denominator == 0) return "0";
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  // floor(n * 10000 / d) without overflow: whole part and remainder apart.
  const int64_t whole = floor_div(numerator, denominator);
  const int64_t rest = numerator - whole * denominator;  // 0 <= rest < d
  // whole * 10000 plus floor(rest * 10000 / d) equals the floor of the whole product. For -1 / 3,
  // whole is -1 and rest is 2, so cents is -10000 + 6666 = -3334 and the mark reads -33.34.
  const int64_t cents = whole * 10000 + rest * 10000 / denominator;
  const int64_t magnitude = cents < 0 ? -cents : cents;
  std::string text = cents < 0 ? "-" : "";
  text += format_grouped(magnitude / 100);
  const int64_t fraction = magnitude % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    // A zero second decimal is dropped: 50 / 10000 gives cents 50 and the mark 0.5.
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

UtilisationChart utilisation_chart(const SCH& schedule, const std::vector<MACHINE>& machines,
                                   int horizon) {
  UtilisationChart chart;
  chart.machines = schedule.has_arrays() ? schedule.n_machines : 0;
  for (int s = 0; s < kUtilisationSeries; ++s) {
    chart.value[s].assign(static_cast<size_t>(chart.machines), 0.0);
    chart.mark[s].assign(static_cast<size_t>(chart.machines), std::string());
  }
  for (int m = 1; m <= chart.machines; ++m) {
    int64_t processing = 0, busy = 0;
    for (const TASK* t = schedule.machine_first[static_cast<size_t>(m)]; t != nullptr;
         t = t->next_on_machine) {
      processing += t->ProcT;
      busy += static_cast<int64_t>(t->EndT) - t->StartT;
    }
    const bool has_record = static_cast<size_t>(m) < machines.size();
    // A negative horizon counts as 0. Without a horizon or a machine record the available time is
    // 0 too, so those series get value 0 and mark 0.
    const int64_t h = horizon > 0 ? horizon : 0;
    const int64_t available =
        h > 0 && has_record ? available_time(machines[static_cast<size_t>(m)], horizon) : 0;
    const int64_t numerators[kUtilisationSeries] = {processing, busy, processing, busy};
    const int64_t denominators[kUtilisationSeries] = {h, h, available, available};
    for (int s = 0; s < kUtilisationSeries; ++s) {
      const double ratio = denominators[s] != 0 ? static_cast<double>(numerators[s]) /
                                                      static_cast<double>(denominators[s])
                                                : 0.0;
      chart.value[s][static_cast<size_t>(m - 1)] = 100.0 * ratio;
      chart.mark[s][static_cast<size_t>(m - 1)] = utilisation_mark(numerators[s], denominators[s]);
    }
  }
  return chart;
}

int utilisation_pages(int machines, int per_page) {
  if (per_page <= 0 || machines <= 0) return 1;
  return (machines + per_page - 1) / per_page;
}

void utilisation_page(int machines, int per_page, int page, int& first, int& last) {
  if (per_page <= 0) {
    first = 1;
    last = machines;
    return;
  }
  page = std::clamp(page, 1, utilisation_pages(machines, per_page));
  first = (page - 1) * per_page + 1;
  // With 10 machines and 4 per page, page 3 runs from 9 to 10. With no machines, page 1 gives
  // first 1 and last 0, an empty range.
  last = std::min(machines, page * per_page);
}

}  // namespace vema
