/*
 * Routes each appended point into a column by its distance from the first x, divided by the span,
 * and either widens the last column's low and high or opens a new column. widen halves every index
 * when there are more columns than allowed, and points reads each column back as one or two points
 * in x order. Column indices rise strictly from front to back.
 */
#include "viewer/decimated_points.h"

#include <algorithm>

namespace vema {

DecimatedPoints::DecimatedPoints(int max_columns) : max_columns_(std::max(1, max_columns)) {}

void DecimatedPoints::clear() {
  columns_.clear();
  span_ = 1;
  origin_ = 0;
  count_ = 0;
}

void DecimatedPoints::append(int64_t x, double y) {
  const PlotPoint point{x, y};
  // The first point sets the origin and lands in column 0.
  if (count_++ == 0) origin_ = x;
  int64_t index = (x - origin_) / span_;
  // A smaller x never opens a column before the last one.
  if (!columns_.empty()) index = std::max(index, columns_.back().index);
  if (!columns_.empty() && columns_.back().index == index) {
    Column& last = columns_.back();
    if (y < last.low.y) last.low = point;
    if (y > last.high.y) last.high = point;
    return;
  }
  columns_.push_back(Column{index, point, point});
  while (columns_.size() > static_cast<size_t>(max_columns_)) widen();
}

void DecimatedPoints::widen() {
  span_ *= 2;
  size_t kept = 0;
  for (const Column& c : columns_) {
    // Indices 0,1,2,3 become 0,0,1,1, and neighbours that now share an index merge.
    const int64_t index = c.index / 2;
    if (kept > 0 && columns_[kept - 1].index == index) {
      Column& into = columns_[kept - 1];
      // The earlier column comes first, so ties keep the earlier point.
      if (c.low.y < into.low.y) into.low = c.low;
      if (c.high.y > into.high.y) into.high = c.high;
    } else {
      // The compaction is in place, and kept never passes the column being read, so no unread
      // column is overwritten.
      columns_[kept] = c;
      columns_[kept].index = index;
      ++kept;
    }
  }
  columns_.resize(kept);
}

void DecimatedPoints::points(std::vector<PlotPoint>& out) const {
  out.clear();
  for (const Column& c : columns_) {
    if (c.low.y == c.high.y) {
      // Both points have the same y, so the one with the smaller x is drawn.
      out.push_back(c.low.x <= c.high.x ? c.low : c.high);
    } else if (c.low.x <= c.high.x) {
      out.push_back(c.low);
      out.push_back(c.high);
    } else {
      out.push_back(c.high);
      out.push_back(c.low);
    }
  }
}

}  // namespace vema
