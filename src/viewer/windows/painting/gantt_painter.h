// Paints a Gantt chart (job, machine or order) onto any paint device: a
// widget, an image, an SVG generator or a PDF writer. Bars come from the
// chart data of viewer/gantt_chart.h; only the bars in view are painted.
#pragma once

#include <QRectF>
#include <string>

#include "viewer/chart_axis.h"
#include "viewer/chart_colours.h"
#include "viewer/gantt_chart.h"

class QPainter;
class QPaintDevice;

namespace vema {

// Everything one drawing of a Gantt chart needs. The series are referenced,
// not owned.
struct GanttPicture {
  GanttKind kind = GanttKind::kJob;
  const GanttSeries* current = nullptr;
  const GanttSeries* initial = nullptr;  // painted while active
  AxisRange time{0, 1};                  // the time in view
  AxisRange rows{0.5, 1.5};              // the rows in view, rows.lo at the top
  int pointer_height = 4;                // half a bar's thickness, in pixels
  int mark_font_size = 8;                // in points
  bool marks_visible = true;
  bool view_3d = false;
  ChartColours colours;
  // Said in the middle of the plot, over whatever bars there are (""
  // for nothing): why the chart is empty.
  std::string notice;
};

// The chart's title, its axis titles and its row label prefix.
const char* gantt_title(GanttKind kind);
const char* gantt_axis_title(GanttKind kind);
const char* gantt_row_prefix(GanttKind kind);

// Where the plot of a Gantt chart lies inside an area, and the mapping
// between time and rows and the plot's pixels. The device (may be null)
// measures the fonts.
class GanttLayout {
 public:
  GanttLayout(const QRectF& area, const GanttPicture& picture, const QPaintDevice* device);

  const QRectF& plot() const { return plot_; }
  double x_of(double t) const;
  double y_of(double row) const;
  double time_at(double x) const;
  double row_at(double y) const;
  // Rows and time units per pixel.
  double rows_per_pixel() const;
  double time_per_pixel() const;

 private:
  QRectF plot_;
  AxisRange time_;
  AxisRange rows_;
};

// Half the thickness of the bars as painted, in pixels: the pointer height,
// but never more than 0.4 of a row, so that crowded rows do not pile up.
double painted_half_height(const GanttPicture& picture, const GanttLayout& layout);

// Paints the whole chart (title, axes, grid, bars and marks) into area.
void paint_gantt(QPainter& painter, const QRectF& area, const GanttPicture& picture);

}  // namespace vema
