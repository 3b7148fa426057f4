/*
 * Formats grouped integers and row labels, picks tick steps, and moves an axis range for zooming
 * and panning. zoom_range and pan_range both finish in keep_inside, which slides a range back
 * within the limits without changing its width, unless the range is at least as wide as the
 * limits.
 */
#include "viewer/chart_axis.h"

#include <algorithm>
#include <cmath>

namespace vema {

std::string format_grouped(int64_t n) {
  const bool negative = n < 0;
  // Digits of the magnitude, built from the right; INT64_MIN has no
  // positive counterpart, so the digits come from the negative value.
  std::string digits;
  int64_t v = n;
  do {
    const int64_t d = v % 10;
    // For negative n, % truncates toward zero, so d is zero or negative; for -1234 the first d is
    // -4 and the character is '4'.
    digits += static_cast<char>('0' + (d < 0 ? -d : d));
    v /= 10;
  } while (v != 0);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // The digits run units first, so a comma goes before every third one: 1234567 gives "7654321",
    // then "765,432,1", which reverses to "1,234,567".
    if (i > 0 && i % 3 == 0) out += ',';
    out += digits[i];
  }
  // The sign goes last so that the reversal puts it first.
  if (negative) out += '-';
  std::reverse(out.begin(), out.end());
  return out;
}

std::string row_label(const char* prefix, int64_t n) { return prefix + format_grouped(n); }

double nice_step(double span, int max_ticks, double min_step) {
  // NaN, non-positive or infinite spans and fewer than one tick fall back to min_step or 1,
  // whichever is larger.
  if (!(span > 0) || !std::isfinite(span) || max_ticks < 1) return std::max(min_step, 1.0);
  const double raw = span / max_ticks;
  // Span 37 with 5 ticks gives raw 7.4 and magnitude 1; 1, 2 and 5 are all below 7.4, so the step
  // stays 10.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * magnitude;
  for (double factor : {1.0, 2.0, 5.0}) {
    if (raw <= factor * magnitude) {
      step = factor * magnitude;
      break;
    }
  }
  return std::max(step, min_step);
}

namespace {

AxisRange keep_inside(AxisRange r, const AxisRange& limits) {
  const double span = r.span();
  if (span >= limits.span()) return limits;
  if (r.lo < limits.lo) r = {limits.lo, limits.lo + span};
  if (r.hi > limits.hi) r = {limits.hi - span, limits.hi};
  return r;
}

}  // namespace

AxisRange zoom_range(const AxisRange& range, double anchor, double factor, double min_span,
                     const AxisRange& limits) {
  if (!(factor > 0) || !std::isfinite(factor) || !(range.span() > 0)) return range;
  // The lower bound is the smaller of min_span and the limits' span, so the clamp bounds stay
  // ordered.
  const double span = std::clamp(range.span() * factor, std::min(min_span, limits.span()),
                                 std::max(limits.span(), min_span));
  // The anchor keeps its relative place.
  const double a = std::clamp(anchor, range.lo, range.hi);
  // For range [0,10], anchor 2.5 and factor 2: span 20, share 0.25, zoomed range [-2.5,17.5], then
  // kept inside the limits.
  const double share = (a - range.lo) / range.span();
  AxisRange zoomed{a - share * span, a - share * span + span};
  return keep_inside(zoomed, limits);
}

AxisRange pan_range(const AxisRange& range, double delta, const AxisRange& limits) {
  // A range that fills the limits has nowhere to go.
  if (range.span() >= limits.span() || !std::isfinite(delta)) return range;
  return keep_inside({range.lo + delta, range.hi + delta}, limits);
}

}  // namespace vema
