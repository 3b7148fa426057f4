// A Gantt chart on screen: paints a current and an initial series with the
// chart painter, zooms the time axis with the wheel around the pointer (the
// rows with Ctrl+wheel; Shift+wheel scrolls the rows), pans by dragging,
// fits everything on a double click (or Home), shows what a bar stands for
// in a tooltip and tells which bar lies under a point. While a drag planner
// is set, a task's bar can be dragged to another place or row. The series
// are referenced, not owned; the chart colours are read at every paint.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "viewer/gantt_chart.h"
#include "viewer/why_late.h"
#include "viewer/windows/painting/gantt_painter.h"

class QMenu;

namespace vema {

// Where a dragged bar would land, as its planner sees it.
struct BarDragPreview {
  bool allowed = false;
  bool changes = false;  // dropping it there changes the schedule
  double marker = 0;     // the time where it would land
  QString reason;        // why it may not go there
};
// Plans the drop of `bar` on row `row` with the middle of its task at time
// `centre`.
using BarDragPlanner = std::function<BarDragPreview(const GanttBar& bar, int row, double centre)>;
// A line a bar of the current series adds to its tooltip; none for no line.
using BarNote = std::function<std::optional<std::string>(const GanttBar& bar)>;

class GanttChartWidget : public QWidget {
  Q_OBJECT

 public:
  // The colours must outlive the widget.
  GanttChartWidget(GanttKind kind, const ChartColours& colours, QWidget* parent = nullptr);

  // The series to paint (null: none). They must stay alive while set.
  void set_series(const GanttSeries* current, const GanttSeries* initial);
  // After the bars changed: the view is fitted again where the planner has
  // not zoomed, and kept (within the new bars) where he has.
  void data_changed();
  // The end of the time axis while it is not zoomed: fixed at `hi`, or (no
  // value) as far as the bars reach.
  void set_time_limit(std::optional<double> hi);

  void set_pointer_height(int half_thickness);
  void set_mark_font_size(int points);
  void set_marks_visible(bool visible);
  void set_view_3d(bool on);
  // Said in the middle of the chart ("" for nothing).
  void set_notice(const std::string& text);
  const std::string& notice() const { return notice_; }

  // Shows every bar again.
  void zoom_to_fit();
  // Zooms the time axis by factor (below 1 zooms in) around a time.
  void zoom_time(double factor, double anchor);
  const AxisRange& time_view() const { return time_; }
  const AxisRange& row_view() const { return rows_; }
  // The view that shows everything.
  const GanttView& fitted() const { return fitted_; }

  // What the widget paints now.
  GanttPicture picture() const;
  // Paints the chart as it is on screen into any area (for export).
  void render(QPainter& painter, const QRectF& area) const;

  // The bar under a point of the widget, and where a bar's middle is.
  GanttHit hit(const QPoint& pos) const;
  const GanttBar* bar(const GanttHit& hit) const;
  QPoint bar_centre(const GanttHit& hit) const;
  GanttKind kind() const { return kind_; }

  // Dragging tasks: with a planner set, a left press on a setup or
  // processing bar of the current series drags that bar (elsewhere the view
  // is dragged as before); an empty planner turns it off. While dragging, a
  // ghost bar follows the pointer, a mark shows where the bar would land
  // and a refusal shows its reason; Escape cancels.
  void set_bar_drag_planner(BarDragPlanner planner);
  bool bar_dragging() const { return bar_drag_.has_value() && bar_drag_->started; }
  // The reason of the last refused drop, shown in a tooltip ("" after an
  // accepted one).
  const QString& drop_refusal() const { return drop_refusal_; }

  // A chain of waits marked on the current series, painted over the chart
  // on screen and in exports; set anew after the series changed. An
  // inactive one clears it.
  void set_highlight(ChartHighlight highlight);
  const ChartHighlight& highlight() const { return highlight_; }
  void set_bar_note(BarNote note) { note_ = std::move(note); }
  // The tooltip of the bar at a point: what it stands for and its note;
  // empty where there is no bar.
  QString tooltip_at(const QPoint& pos) const;
  // Pans the view, its zoom kept, until the bar is in it.
  void reveal(const GanttBar& bar);
  // Shows that part of the chart (within the fitted view).
  void show_view(const GanttView& view) { apply(view.time, view.rows); }

 signals:
  // Before the chart's context menu opens: `hit` names the bar under the
  // pointer (series -1 when none); slots may add their own items.
  void context_menu_about_to_show(QMenu* menu, GanttHit hit);
  // A bar was dropped where its planner allows it and the drop changes the
  // schedule.
  void bar_dropped(const GanttBar& bar, int row, double centre);
  void save_chart_requested();
  void save_tasks_requested();
  void view_changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void refit();
  double min_time_span() const;
  void apply(const AxisRange& time, const AxisRange& rows);
  // Follows the pointer while a bar is dragged.
  void drag_bar_to(const QPoint& pos);
  void paint_bar_drag(QPainter& painter) const;

  GanttKind kind_;
  const ChartColours& colours_;
  const GanttSeries* current_ = nullptr;
  const GanttSeries* initial_ = nullptr;
  GanttSeries none_;
  std::optional<double> time_limit_;
  GanttView fitted_;
  AxisRange time_{0, 1};
  AxisRange rows_{0.5, 1.5};
  bool time_zoomed_ = false;
  bool rows_zoomed_ = false;
  int pointer_height_ = 4;
  int mark_font_size_ = 8;
  bool marks_visible_ = true;
  bool view_3d_ = false;
  std::string notice_;
  // Dragging: where it started and the view then.
  std::optional<QPoint> drag_from_;
  AxisRange drag_time_;
  AxisRange drag_rows_;
  // Dragging a bar: the bar, where the press was, and where it would land.
  struct BarDrag {
    GanttBar bar;
    QPoint from;
    QPoint at;
    bool started = false;  // moved farther than the start distance
    int row = 0;
    double centre = 0;
    BarDragPreview preview;
  };
  BarDragPlanner planner_;
  std::optional<BarDrag> bar_drag_;
  QString drop_refusal_;
  ChartHighlight highlight_;
  BarNote note_;
};

}  // namespace vema
