// A growing series of points, cut down to what a plot can show. The x
// values (run steps, counted in whole numbers) fall into columns of `span`
// consecutive values; each column keeps its lowest and its highest point,
// which is all a plot shows of a column once the column is a pixel or two
// wide. While the series has at most `max_columns` distinct columns the span
// is 1 and every point is kept; beyond that the span doubles and neighbouring
// columns merge, so the points to draw never exceed twice max_columns and
// appending costs the same at the 50,000th point as at the 50th.
#pragma once

#include <cstdint>
#include <vector>

namespace vema {

struct PlotPoint {
  int64_t x = 0;
  double y = 0;
  bool operator==(const PlotPoint&) const = default;
};

class DecimatedPoints {
 public:
  // max_columns below 1 counts as 1.
  explicit DecimatedPoints(int max_columns);

  // Starts over, with the span back at 1.
  void clear();
  // Appends a point; x should be larger than the x appended before (a
  // smaller one joins the last column).
  void append(int64_t x, double y);

  // The points to draw, in rising x: of each column its lowest and its
  // highest point, or one point when both have the same value (the earlier
  // of equal values).
  void points(std::vector<PlotPoint>& out) const;
  // Points appended since the last clear, kept or not.
  int64_t count() const { return count_; }
  // Consecutive x values one column holds: 1, 2, 4, ...
  int64_t span() const { return span_; }
  int max_columns() const { return max_columns_; }

 private:
  struct Column {
    int64_t index = 0;  // (x - origin) / span
    PlotPoint low;
    PlotPoint high;
  };
  // Doubles the span and merges the columns that then share an index.
  void widen();

  int max_columns_;
  int64_t span_ = 1;
  int64_t origin_ = 0;  // the first x appended
  int64_t count_ = 0;
  std::vector<Column> columns_;
};

}  // namespace vema
