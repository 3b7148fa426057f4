// The machine utilisation chart: four bars per machine over the horizon H
// (the completion time of the schedule). With P the processing time and W
// the busy time (end minus start, setups included) of the machine's tasks
// and A its available time before H, the series are P / H, W / H, P / A and
// W / A. A ratio with a zero divisor is 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "problem/records.h"
#include "schedule/sch.h"
#include "viewer/chart_colours.h"

namespace vema {

inline constexpr int kUtilisationSeries = 4;

// The chart colour of each series: P / H Intime, W / H Setup, P / A Late,
// W / A Constraint window.
inline constexpr std::array<ChartColour, kUtilisationSeries> kUtilisationColours = {
    ChartColour::kIntime, ChartColour::kSetup, ChartColour::kLate, ChartColour::kConstraint};

struct UtilisationChart {
  int machines = 0;
  // value[s][m - 1]: 100 times the ratio of series s for machine m.
  std::array<std::vector<double>, kUtilisationSeries> value;
  // mark[s][m - 1]: the percentage cut (not rounded) to two decimals.
  std::array<std::vector<std::string>, kUtilisationSeries> mark;
};

// The chart for machines 1..n_machines of the schedule with horizon H. A
// horizon of 0 or less (an empty or untimed schedule) counts as a zero
// divisor.
UtilisationChart utilisation_chart(const SCH& schedule, const std::vector<MACHINE>& machines,
                                   int horizon);

// The mark of the ratio numerator / denominator: floor(ratio * 10000) / 100,
// computed exactly and written with thousands separators and at most two
// decimals ("12.34" for 123456 / 1000000, "50" for 1 / 2); "0" for a zero
// denominator.
std::string utilisation_mark(int64_t numerator, int64_t denominator);

// Paging: with `per_page` machines on a page (0 for all on one), the number
// of pages and the machines [first, last] of page p (1-based, clamped).
int utilisation_pages(int machines, int per_page);
void utilisation_page(int machines, int per_page, int page, int& first, int& last);

// All machines on one page: each machine keeps at least kMinMachineWidth
// pixels for its four bars, so a plot too narrow for all of them shows as
// many as fit and scrolls through the rest. The machines [first, last] a
// plot `plot_width` pixels wide shows from machine `from` on; `from` is
// moved back where the view would otherwise end before the last machine.
inline constexpr double kMinMachineWidth = 28;
int utilisation_machines_in_view(double plot_width);
void utilisation_view(int machines, double plot_width, int from, int& first, int& last);

}  // namespace vema
