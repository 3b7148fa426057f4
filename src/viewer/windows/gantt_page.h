// One Gantt page of the results window: the selection list with its
// buttons beside the chart, and the chart's two series (the current
// schedule's and the initial state's). The page owns its series and list;
// the results window fills the series.
#pragma once

#include <QWidget>

#include "viewer/chart_colours.h"
#include "viewer/gantt_chart.h"

class QCheckBox;
class QListView;
class QPushButton;

namespace vema {

class GanttChartWidget;
class SelectionListModel;

class GanttPage : public QWidget {
  Q_OBJECT

 public:
  // The colours must outlive the page.
  GanttPage(GanttKind kind, const ChartColours& colours, QWidget* parent = nullptr);

  GanttKind kind() const { return kind_; }
  GanttChartWidget* chart() const { return chart_; }
  SelectionListModel* list() const { return model_; }
  QListView* list_view() const { return view_; }
  QCheckBox* hide_selection_box() const { return hide_selection_; }
  QWidget* list_panel() const { return list_panel_; }
  QPushButton* button(const QString& text) const;
  GanttSeries& current() { return current_; }
  GanttSeries& initial() { return initial_; }

  // Makes line k the list's current line and scrolls to it.
  void select_line(int k);

 signals:
  // The ticks changed: a line was ticked or unticked, or a list button used.
  void selection_changed();
  // "Select Late" (job and order pages) or "Sel. Overloaded" (machine page).
  void late_requested();

 private:
  GanttKind kind_;
  GanttSeries current_;
  GanttSeries initial_;
  SelectionListModel* model_ = nullptr;
  QListView* view_ = nullptr;
  QWidget* list_panel_ = nullptr;
  QCheckBox* hide_selection_ = nullptr;
  GanttChartWidget* chart_ = nullptr;
};

}  // namespace vema
