// Axis arithmetic shared by the charts: number formats, tick steps and the
// visible range of an axis as it is zoomed and panned.
#pragma once

#include <cstdint>
#include <string>

namespace vema {

// n with a comma between groups of three digits: "1,234,567", "-12".
std::string format_grouped(int64_t n);

// A row label of a Gantt chart's left axis, formatted like "J#,##0": the
// prefix and the grouped number ("J1", "M12", "O1,234").
std::string row_label(const char* prefix, int64_t n);

// The tick step for `span` units shown with at most `max_ticks` ticks: 1, 2
// or 5 times a power of ten, never below min_step.
double nice_step(double span, int max_ticks, double min_step);

// A visible range of an axis, lo < hi.
struct AxisRange {
  double lo = 0;
  double hi = 1;
  double span() const { return hi - lo; }
  bool operator==(const AxisRange&) const = default;
};

// The range zoomed by `factor` (below 1 zooms in) around `anchor`, which
// keeps its place on the axis. The span stays within [min_span, the span of
// `limits`] and the range inside `limits`.
AxisRange zoom_range(const AxisRange& range, double anchor, double factor, double min_span,
                     const AxisRange& limits);

// The range moved by delta units, kept inside `limits` (a range wider than
// the limits is not moved).
AxisRange pan_range(const AxisRange& range, double delta, const AxisRange& limits);

}  // namespace vema
