/*
 * Builds one Gantt page: on the left, a fixed-width panel holds a single-selection list of
 * tickable lines and four buttons; on the right, a check box sits above the chart, which gets
 * pointers to the page's own two series. The three tick buttons change the list model directly and
 * then emit selection_changed themselves. Edits of single ticks reach the same signal through the
 * model's ticks_edited. The fourth button only forwards late_requested, and select_line turns a
 * 1-based line number into the model's 0-based row.
 */
#include "viewer/windows/gantt_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/windows/controls.h"
#include "viewer/windows/gantt_chart_widget.h"
#include "viewer/windows/selection_list_model.h"

namespace vema {

namespace {

// The prefix the list model puts before its line names. A value outside the three kinds gives an
// empty prefix.
const char* line_prefix(GanttKind kind) {
  switch (kind) {
    case GanttKind::kJob:
      return "Job_";
    case GanttKind::kMachine:
      return "Mach_";
    case GanttKind::kOrder:
      return "Order_";
  }
  return "";
}

}  // namespace

GanttPage::GanttPage(GanttKind kind, const ChartColours& colours, QWidget* parent)
    : QWidget(parent), kind_(kind) {
  // The initial series starts inactive, so the painter skips it until it is switched on.
  current_.reset(0, 0);
  initial_.reset(0, 0.5);
  initial_.active = false;

  list_panel_ = new QWidget(this);
  model_ = new SelectionListModel(line_prefix(kind), this);
  view_ = new QListView(list_panel_);
  view_->setModel(model_);
  view_->setUniformItemSizes(true);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* select_all = make_button("Select All", list_panel_);
  auto* unselect_all = make_button("Unselect All", list_panel_);
  auto* invert = make_button("Invert Selection", list_panel_);
  auto* late =
      make_button(kind == GanttKind::kMachine ? "Sel. Overloaded" : "Select Late", list_panel_);
  auto* list_layout = new QVBoxLayout(list_panel_);
  list_layout->setContentsMargins(0, 0, 0, 0);
  list_layout->setSpacing(3);
  list_layout->addWidget(view_, 1);
  for (QPushButton* b : {select_all, unselect_all, invert, late}) list_layout->addWidget(b);
  list_panel_->setFixedWidth(132);

  hide_selection_ = new QCheckBox(QStringLiteral("Hide Selection"), this);
  chart_ = new GanttChartWidget(kind, colours, this);
  // The chart only refers to the two series, which live as members of this page.
  chart_->set_series(&current_, &initial_);
  auto* chart_layout = new QVBoxLayout;
  chart_layout->setContentsMargins(0, 0, 0, 0);
  chart_layout->setSpacing(2);
  chart_layout->addWidget(hide_selection_, 0, Qt::AlignLeft);
  chart_layout->addWidget(chart_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(6);
  layout->addWidget(list_panel_);
  layout->addLayout(chart_layout, 1);

  connect(model_, &SelectionListModel::ticks_edited, this, &GanttPage::selection_changed);
  connect(select_all, &QPushButton::clicked, this, [this] {
    model_->tick_all(true);
    emit selection_changed();
  });
  connect(unselect_all, &QPushButton::clicked, this, [this] {
    model_->tick_all(false);
    emit selection_changed();
  });
  connect(invert, &QPushButton::clicked, this, [this] {
    model_->invert();
    emit selection_changed();
  });
  // The late button is only forwarded; the page itself does not choose any lines.
  connect(late, &QPushButton::clicked, this, &GanttPage::late_requested);
  // Hiding the list gives its room to the chart; showing it takes it back.
  connect(hide_selection_, &QCheckBox::toggled, list_panel_, &QWidget::setHidden);
}

QPushButton* GanttPage::button(const QString& text) const {
  return child_with_text<QPushButton>(*this, text);
}

void GanttPage::select_line(int k) {
  // k counts from 1, so 0 or any number past the last line changes nothing.
  if (k < 1 || k > model_->count()) return;
  const QModelIndex index = model_->index(k - 1);
  view_->setCurrentIndex(index);
  view_->scrollTo(index);
}

}  // namespace vema
