/*
 * Ties the manual editor's controls, placed in the two group boxes the results window provides, to
 * the process-wide current schedule. The machine selector feeds the job sequence list. The order
 * selector feeds the job list, which feeds the route selector, which feeds up to four step
 * selectors. At each stage a stored value (stored_order_, loaded_job_, stored_route_,
 * stored_steps_) tells a loading done by the program from a change made by the planner, so only
 * the planner's changes are written into state_.current_schedule. Those changes go back through
 * the window's save_machine_sequence or recalculate. The window's editor_refresh_requested and
 * editor_reset signals drive refill and reset, and the three Gantt pages add "set focus" menus
 * and, on the machine chart, bar dragging.
 */
#include "viewer/windows/schedule_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "common/labels.h"
#include "common/user_interface.h"
#include "common/windows/controls.h"
#include "problem/problem.h"
#include "problem/route_tables.h"
#include "search/process_state.h"
#include "viewer/schedule_edits.h"
#include "viewer/windows/gantt_chart_widget.h"
#include "viewer/windows/gantt_page.h"
#include "viewer/windows/results_window.h"
#include "viewer/windows/selection_list_model.h"

namespace vema {

namespace {

using Role = ResultsWindow::EditorControl;
using ChartPage = ResultsWindow::ChartPage;

// Turns item_label's text into Qt text; number_of reads the number back through label_number, so
// lookups by text such as findText and findItems only match while both helpers agree.
QString label(const char* prefix, int number) { return qtext(item_label(prefix, number)); }

int number_of(const QString& text) { return label_number(text.toStdString()); }

// The selector entry showing `text`, or -1.
int entry_of(const QComboBox& box, const QString& text) { return box.findText(text); }

// Sets a selector's entry as the program does: no change event.
void set_entry(QComboBox& box, int entry) {
  // The blocker lasts until the function returns, so no handler connected to the box's change
  // signals runs for this selection made by the program.
  const QSignalBlocker quiet(box);
  box.setCurrentIndex(entry);
}

// The job list's context menu copies the assignment of the selected job to
// the job under the pointer. So a right press must leave the selection as
// it is, and the menu key, whose event Qt aims at the selected line, aims at
// the line under the pointer as well. Owned by the list.
class JobListMenuFilter : public QObject {
 public:
  // show(pos, global): pos in the list's viewport, global where the menu opens.
  JobListMenuFilter(QListWidget& list, std::function<void(const QPoint&, const QPoint&)> show)
      : QObject(&list), list_(list), show_(std::move(show)) {
    list.installEventFilter(this);
    list.viewport()->installEventFilter(this);
  }

  // Installed on both the list and its viewport, because mouse events arrive at the viewport while
  // a keyboard context menu event arrives at the list.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // Swallowing only right presses on the viewport keeps the current line, the copy source,
        // as it is; left presses and every other event pass through.
        return watched == list_.viewport() &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
      case QEvent::ContextMenu: {
        const auto* e = static_cast<QContextMenuEvent*>(event);
        QWidget* viewport = list_.viewport();
        QPoint global = e->globalPos();
        // A context menu that is not opened by the mouse, such as from the menu key, takes the
        // line under the pointer, not the line Qt aimed it at.
        if (e->reason() != QContextMenuEvent::Mouse) {
          // The pointer's line is the target; the menu opens there when the
          // pointer is over the list, else where Qt put it.
          const QPoint pointer = QCursor::pos();
          if (viewport->rect().contains(viewport->mapFromGlobal(pointer))) global = pointer;
          // The local point is passed even when the pointer is outside the list; itemAt then finds
          // no line there and the menu offers a copy with no target.
          show_(viewport->mapFromGlobal(pointer), global);
        } else {
          show_(viewport->mapFromGlobal(global), global);
        }
        // Consuming the event stops Qt's own handling of it, so the menu opens once and only
        // through show_.
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QListWidget& list_;
  std::function<void(const QPoint&, const QPoint&)> show_;
};

// One text per step row, picked in step_changed through slot(step) for steps 1 to 4.
const char* const kStepDiagnostics[4] = {
    "Combobox3 Onchange save machine", "Combobox4 Onchange save machine",
    "Combobox5 Onchange save machine", "Combobox6 Onchange save machine"};

}  // namespace

// The window must already hold both group boxes and the Gantt pages, because building and
// connect_pages reach them through the window. Being a child of the window, the editor is deleted
// with it.
ScheduleEditor::ScheduleEditor(ResultsWindow& window, Problem& problem, ProcessState& state,
                               UserInterface& ui)
    : QObject(&window), window_(window), problem_(problem), state_(state), ui_(ui) {
  build_sequence_group();
  build_assignment_group();
  connect_pages();
  connect(&window_, &ResultsWindow::editor_refresh_requested, this, &ScheduleEditor::refill);
  connect(&window_, &ResultsWindow::editor_reset, this, &ScheduleEditor::reset);
}

// --- Building ----------------------------------------------------------------

void ScheduleEditor::build_sequence_group() {
  // The group's layout is cast to QBoxLayout further down, so the window has to have given the
  // sequence group a box layout before this runs.
  QGroupBox* group = window_.sequence_group();
  machine_selector_ = new QComboBox(group);
  machine_selector_->setObjectName(QStringLiteral("machine_selector"));
  machine_selector_->setMinimumContentsLength(7);
  auto* show = make_button("Show Machine ", group);
  auto_machine_ = new QCheckBox(QStringLiteral("Auto show"), group);
  auto_machine_->setObjectName(QStringLiteral("auto_show_machine"));
  auto* caption = new QLabel(QStringLiteral("Job sequence"), group);
  sequence_list_ = new QListWidget(group);
  sequence_list_->setObjectName(QStringLiteral("job_sequence"));
  // Extended selection lets the move, join and select buttons work on several lines at once.
  sequence_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sequence_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  sequence_list_->setUniformItemSizes(true);
  sequence_list_->setMinimumWidth(86);
  // The list takes the room left beside its buttons; it does not ask for more.
  sequence_list_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  sequence_list_->setMinimumHeight(58);
  caption->setBuddy(sequence_list_);

  auto* top = new QHBoxLayout;
  top->addWidget(machine_selector_, 1);
  top->addWidget(show);
  top->addWidget(auto_machine_);
  auto* list = new QVBoxLayout;
  list->setSpacing(1);
  list->addWidget(caption);
  list->addWidget(sequence_list_, 1);
  auto* buttons = new QGridLayout;
  buttons->setSpacing(3);
  struct Entry {
    const char* text;
    int row;
    int column;
  };
  // A three by three grid. The texts must stay exactly as written, because the connections below
  // look the buttons up again by these texts.
  const Entry entries[] = {{"Up", 0, 0},         {"Down", 0, 1},      {"Join", 0, 2},
                           {"Top", 1, 0},        {"Bottom", 1, 1},    {"Unselect", 1, 2},
                           {"Sel. Order", 2, 0}, {"Sel. Prod", 2, 1}, {"Build batch", 2, 2}};
  for (const Entry& e : entries) {
    QPushButton* b = make_button(e.text, group);
    b->setMinimumWidth(10);
    buttons->addWidget(b, e.row, e.column);
    // Registered as scheduling-only, so the window hides the sequence buttons in the rescheduling
    // view.
    window_.add_editor_control(b, Role::kSchedulingOnly);
  }
  // A stretching fourth row pushes the three button rows to the top of the grid.
  buttons->setRowStretch(3, 1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(list, 1);
  middle->addLayout(buttons, 0);
  auto* layout = static_cast<QBoxLayout*>(group->layout());
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(3);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  window_.add_editor_control(show, Role::kWithCharts);
  window_.add_editor_control(auto_machine_, Role::kWithCharts);

  // activated comes only from the planner's choices, so the selections the program makes
  // (set_entry, refill) never trigger machine_changed on their own.
  connect(machine_selector_, &QComboBox::activated, this, &ScheduleEditor::machine_changed);
  connect(show, &QPushButton::clicked, this, &ScheduleEditor::show_machine);
  // Only a tick acts. It unticks the other two "Auto show" boxes and shows the chart at once.
  connect(auto_machine_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) auto_show_ticked(auto_machine_);
  });
  connect(button(QStringLiteral("Up")), &QPushButton::clicked, this,
          [this] { move(move_up, "Move Up button changes the job sequence!"); });
  connect(button(QStringLiteral("Down")), &QPushButton::clicked, this,
          [this] { move(move_down, "Move Down button changes the job sequence!"); });
  connect(button(QStringLiteral("Top")), &QPushButton::clicked, this,
          [this] { move(move_top, "Move Top button changes the job sequence!"); });
  connect(button(QStringLiteral("Bottom")), &QPushButton::clicked, this,
          [this] { move(move_bottom, "Move Bottom button changes the job sequence!"); });
  connect(button(QStringLiteral("Join")), &QPushButton::clicked, this,
          [this] { move(join_selection, "Join button changes the job sequence!"); });
  connect(button(QStringLiteral("Unselect")), &QPushButton::clicked, this,
          &ScheduleEditor::unselect);
  connect(button(QStringLiteral("Sel. Order")), &QPushButton::clicked, this,
          &ScheduleEditor::select_order);
  connect(button(QStringLiteral("Sel. Prod")), &QPushButton::clicked, this,
          &ScheduleEditor::select_product);
  connect(button(QStringLiteral("Build batch")), &QPushButton::clicked, this,
          &ScheduleEditor::build_batch);
  // For a list widget the point is in viewport coordinates, which matches both itemAt and the
  // viewport's mapToGlobal.
  connect(sequence_list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu menu(sequence_list_);
    fill_sequence_menu(menu, pos);
    menu.exec(sequence_list_->viewport()->mapToGlobal(pos));
  });
}

// Like the sequence group, this relies on the window having given the assignment group a box
// layout.
void ScheduleEditor::build_assignment_group() {
  QGroupBox* group = window_.assignment_group();
  order_selector_ = new QComboBox(group);
  order_selector_->setObjectName(QStringLiteral("order_selector"));
  order_selector_->setMinimumContentsLength(8);
  auto* show_order_button = make_button("Show Order", group);
  auto_order_ = new QCheckBox(QStringLiteral("Auto show"), group);
  auto_order_->setObjectName(QStringLiteral("auto_show_order"));
  job_list_ = new QListWidget(group);
  job_list_->setObjectName(QStringLiteral("job_list"));
  // Single selection: the current line is the one job whose route and steps are loaded.
  job_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  job_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  job_list_->setUniformItemSizes(true);
  job_list_->setMinimumWidth(86);
  job_list_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  job_list_->setMinimumHeight(58);
  auto* show_job_button = make_button("Show Job", group);
  auto_job_ = new QCheckBox(QStringLiteral("Auto show"), group);
  auto_job_->setObjectName(QStringLiteral("auto_show_job"));
  auto* route_caption = new QLabel(QStringLiteral("Execution Route"), group);
  route_selector_ = new QComboBox(group);
  route_selector_->setObjectName(QStringLiteral("route_selector"));
  route_selector_->setMinimumContentsLength(8);
  route_caption->setBuddy(route_selector_);

  auto* top = new QHBoxLayout;
  top->addWidget(order_selector_, 1);
  top->addWidget(show_order_button);
  top->addWidget(auto_order_);
  auto* side = new QGridLayout;
  side->setVerticalSpacing(3);
  side->addWidget(show_job_button, 0, 0);
  side->addWidget(auto_job_, 0, 1);
  side->addWidget(route_caption, 1, 0);
  side->addWidget(route_selector_, 1, 1);
  side->setRowStretch(2, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(job_list_, 1);
  middle->addLayout(side);
  auto* steps = new QGridLayout;
  steps->setVerticalSpacing(2);
  steps->setColumnStretch(0, 1);
  // Step rows are numbered 1 to 4, and slot(s) maps each number to its place in the arrays.
  for (int s = 1; s <= 4; ++s) {
    auto* caption = new QLabel(group);
    auto* selector = new QComboBox(group);
    selector->setObjectName(QStringLiteral("step_selector_%1").arg(s));
    selector->setMinimumContentsLength(7);
    caption->setBuddy(selector);
    // The four rows keep their room while hidden: the job list above them
    // stays where it is whatever the number of the route's steps.
    for (QWidget* w : std::initializer_list<QWidget*>{caption, selector}) {
      QSizePolicy policy = w->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      w->setSizePolicy(policy);
    }
    steps->addWidget(caption, s - 1, 0);
    steps->addWidget(selector, s - 1, 1);
    step_labels_[slot(s)] = caption;
    step_selectors_[slot(s)] = selector;
    // Step selectors, like the route selector, are disabled but still visible in the rescheduling
    // view.
    window_.add_editor_control(selector, Role::kSchedulingSelector);
    // s is captured by value, so each row reports its own step number.
    connect(selector, &QComboBox::activated, this, [this, s] { step_changed(s); });
  }
  auto* layout = static_cast<QBoxLayout*>(group->layout());
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(3);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addLayout(steps);
  window_.add_editor_control(route_selector_, Role::kSchedulingSelector);
  for (QWidget* w : std::initializer_list<QWidget*>{show_order_button, auto_order_, show_job_button,
                                                    auto_job_}) {
    window_.add_editor_control(w, Role::kWithCharts);
  }
  // The rows start hidden and empty; route_changed shows only as many rows as the loaded route has
  // steps.
  hide_step_rows();

  connect(order_selector_, &QComboBox::activated, this, &ScheduleEditor::order_changed);
  // currentRowChanged also fires when the program changes the row. That is why every place that
  // sets the row itself blocks the list's signals and then calls job_clicked explicitly.
  connect(job_list_, &QListWidget::currentRowChanged, this, &ScheduleEditor::job_clicked);
  connect(route_selector_, &QComboBox::activated, this, &ScheduleEditor::route_changed);
  connect(show_order_button, &QPushButton::clicked, this, &ScheduleEditor::show_order);
  connect(show_job_button, &QPushButton::clicked, this, &ScheduleEditor::show_job);
  connect(auto_order_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) auto_show_ticked(auto_order_);
  });
  connect(auto_job_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) auto_show_ticked(auto_job_);
  });
  // The filter, not customContextMenuRequested, opens this menu, and Qt deletes the filter with
  // the list that parents it.
  new JobListMenuFilter(*job_list_, [this](const QPoint& pos, const QPoint& global) {
    QMenu menu(job_list_);
    fill_job_list_menu(menu, pos);
    menu.exec(global);
  });
}

// Only the job, machine and order pages get focus menus. The utilisation, formula and plan pages
// are left alone.
void ScheduleEditor::connect_pages() {
  for (ChartPage kind : {ChartPage::kJob, ChartPage::kMachine, ChartPage::kOrder}) {
    GanttPage* page = window_.gantt_page(kind);
    QListView* view = page->list_view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, page, view](const QPoint& pos) {
              QMenu menu(view);
              fill_list_focus_menu(menu, *page, pos);
              menu.exec(view->viewport()->mapToGlobal(pos));
            });
    GanttChartWidget* chart = page->chart();
    connect(chart, &GanttChartWidget::context_menu_about_to_show, this,
            [this, chart](QMenu* menu, GanttHit hit) {
              // Adds the focus entry to the menu the chart is about to show. bar(hit) may be null
              // when no bar is under the pointer.
              fill_chart_focus_menu(*menu, chart->kind(), chart->bar(hit));
            });
  }
  GanttChartWidget* machines = window_.gantt_page(ChartPage::kMachine)->chart();
  // Only the machine chart accepts dropped bars.
  connect(machines, &GanttChartWidget::bar_dropped, this, &ScheduleEditor::drop_bar);
}

// --- State of the window -------------------------------------------------------

void ScheduleEditor::apply_mode() {
  GanttChartWidget* machines = window_.gantt_page(ChartPage::kMachine)->chart();
  if (!window_.scheduling_mode()) {
    // In the rescheduling view an empty planner is set on the machine chart.
    machines->set_bar_drag_planner({});
    return;
  }
  // The planner runs plan_bar_drop against the current schedule for each drag position and only
  // converts its result into a preview. drop_bar repeats the same plan when the bar is released.
  machines->set_bar_drag_planner([this](const GanttBar& bar, int row, double centre) {
    const BarDrop drop = plan_bar_drop(state_.current_schedule, problem_.Orders, problem_.Jobs,
                                       bar.job, bar.step, row, centre);
    BarDragPreview preview;
    preview.allowed = drop.allowed;
    preview.changes = drop.changes;
    preview.marker = drop.marker;
    preview.reason = QString::fromStdString(drop.reason);
    return preview;
  });
}

// Empties every selector and list and returns the stored values to their start, so that the next
// refill loads everything again.
void ScheduleEditor::reset() {
  for (QComboBox* box : {machine_selector_, order_selector_, route_selector_}) box->clear();
  {
    // Blocked so that clearing the job list does not run job_clicked.
    const QSignalBlocker quiet(job_list_);
    job_list_->clear();
  }
  sequence_list_->clear();
  hide_step_rows();
  // -1 differs from any order entry, so the next order_changed cannot return early.
  stored_order_ = -1;
  loaded_job_ = 0;
  stored_route_ = kLoadingMark;
  stored_steps_.fill(kLoadingMark);
  menu_order_ = menu_job_ = menu_machine_ = 0;
  copy_source_ = copy_target_ = 0;
  apply_mode();
}

void ScheduleEditor::hide_step_rows() {
  for (int s = 1; s <= 4; ++s) {
    step_labels_[slot(s)]->hide();
    step_selectors_[slot(s)]->hide();
    // Clearing the selectors as well leaves step_changed with entry -1 for hidden rows, so it does
    // nothing for them.
    step_selectors_[slot(s)]->clear();
  }
}

// Called after "Modify schedule", "Undo", "Redo" and an import. A schedule without arrays gives
// empty machine and order selectors.
void ScheduleEditor::refill() {
  const SCH& current = state_.current_schedule;
  const int machines = current.has_arrays() ? current.n_machines : 0;
  const int orders = current.has_arrays() ? current.n_orders : 0;
  {
    const QSignalBlocker quiet(machine_selector_);
    machine_selector_->clear();
    for (int m = 1; m <= machines; ++m) machine_selector_->addItem(label("Mach_", m));
    // The first machine is selected, and machine_changed is called explicitly because the change
    // is blocked here and activated does not fire for it.
    machine_selector_->setCurrentIndex(machines > 0 ? 0 : -1);
  }
  if (machines > 0) {
    machine_changed();
  } else {
    sequence_list_->clear();
  }
  {
    const QSignalBlocker quiet(order_selector_);
    order_selector_->clear();
    order_selector_->addItem(QStringLiteral("All Orders"));
    for (int o = 1; o <= orders; ++o) order_selector_->addItem(label("Order_", o));
    order_selector_->setCurrentIndex(0);
  }
  // Resetting both stored values forces order_changed and job_clicked to reload, even when the
  // same entry and job come back after an undo or redo.
  stored_order_ = -1;
  loaded_job_ = 0;
  order_changed();
}

// --- Machine and its sequence --------------------------------------------------

int ScheduleEditor::current_machine() const { return number_of(machine_selector_->currentText()); }

// Returns 0 when the job list has no current line.
int ScheduleEditor::current_job() const {
  const QListWidgetItem* item = job_list_->currentItem();
  return item != nullptr ? number_of(item->text()) : 0;
}

// Returns false and leaves the selector unchanged when the machine has no entry, for example while
// the selectors are empty.
bool ScheduleEditor::select_machine(int machine) {
  const int entry = entry_of(*machine_selector_, label("Mach_", machine));
  if (entry < 0) return false;
  set_entry(*machine_selector_, entry);
  return true;
}

// Reloads the sequence list from the current schedule. The current job's line is then highlighted,
// and with "Auto show" ticked the machine chart shows only this machine.
void ScheduleEditor::machine_changed() {
  window_.diagnostic("Combobox1 Onchange load job sequence on machine!");
  std::vector<std::string> labels;
  state_.current_schedule.machine_job_labels(current_machine(), labels);
  sequence_list_->clear();
  for (const std::string& line : labels) sequence_list_->addItem(QString::fromStdString(line));
  if (const QListWidgetItem* job = job_list_->currentItem()) select_sequence_line(job->text());
  if (auto_machine_->isChecked()) show_machine();
}

// Exact text match: a line is highlighted only when the sequence label equals the job's label. It
// becomes the only selected line.
void ScheduleEditor::select_sequence_line(const QString& text) {
  const QList<QListWidgetItem*> found = sequence_list_->findItems(text, Qt::MatchExactly);
  if (found.isEmpty()) return;
  sequence_list_->clearSelection();
  sequence_list_->setCurrentItem(found.front());
  found.front()->setSelected(true);
  sequence_list_->scrollToItem(found.front());
}

std::vector<std::string> ScheduleEditor::sequence_lines() const {
  std::vector<std::string> lines;
  for (int k = 0; k < sequence_list_->count(); ++k) {
    lines.push_back(sequence_list_->item(k)->text().toStdString());
  }
  return lines;
}

// lines and selected stay parallel, one flag (1 or 0) for each line in list order.
SequenceList ScheduleEditor::read_sequence() const {
  SequenceList list;
  for (int k = 0; k < sequence_list_->count(); ++k) {
    const QListWidgetItem* item = sequence_list_->item(k);
    list.lines.push_back(item->text().toStdString());
    list.selected.push_back(item->isSelected() ? 1 : 0);
  }
  return list;
}

// Only overwrites texts and flags of lines that already exist, up to the shorter of the two
// counts. The edits used here keep the number of lines.
void ScheduleEditor::write_sequence(const SequenceList& list) {
  const QSignalBlocker quiet(sequence_list_);
  for (int k = 0; k < list.size() && k < sequence_list_->count(); ++k) {
    QListWidgetItem* item = sequence_list_->item(k);
    item->setText(QString::fromStdString(list.lines[static_cast<size_t>(k)]));
    item->setSelected(list.is_selected(k));
  }
  const int first = list.first_selected();
  if (first >= 0) sequence_list_->scrollToItem(sequence_list_->item(first));
}

// Writes back the lines shown. The window refuses, and shows why, when they do not name the
// machine's jobs.
void ScheduleEditor::save_sequence(const SequenceList& list) {
  const int machine = current_machine();
  window_.save_machine_sequence(machine, list.lines);
  // A refused write-back leaves the schedule as it was: show that again.
  std::vector<std::string> now;
  state_.current_schedule.machine_job_labels(machine, now);
  // After a refusal the list shown and the schedule differ, so the list is reloaded from the
  // schedule.
  if (now != list.lines) machine_changed();
}

// how edits the list in place and returns false when nothing changed. In that case neither the
// list nor the schedule is touched.
void ScheduleEditor::move(bool (*how)(SequenceList&), const char* diagnostic_text) {
  window_.diagnostic(diagnostic_text);
  SequenceList list = read_sequence();
  if (!how(list)) return;
  // The list shows the new order first, then the order is saved, which recalculates and records an
  // undo step.
  write_sequence(list);
  save_sequence(list);
}

void ScheduleEditor::unselect() { sequence_list_->clearSelection(); }

// Only the selection changes, so nothing is saved. The helper chooses the lines that share the
// first selected line's order.
void ScheduleEditor::select_order() {
  SequenceList list = read_sequence();
  const auto order_of = [this](const std::string& line) {
    return order_of_job(problem_.Jobs, label_number(line));
  };
  if (select_group_of_first(list, order_of)) write_sequence(list);
}

void ScheduleEditor::select_product() {
  SequenceList list = read_sequence();
  const auto product_of = [this](const std::string& line) {
    return product_of_job(problem_.Orders, problem_.Jobs, label_number(line));
  };
  if (select_group_of_first(list, product_of)) write_sequence(list);
}

// Unlike the select buttons, a batch rebuild reorders lines and is therefore saved. The message
// tells whether the helper changed anything.
void ScheduleEditor::build_batch() {
  SequenceList list = read_sequence();
  const auto order_of = [this](const std::string& line) {
    return order_of_job(problem_.Jobs, label_number(line));
  };
  if (vema::build_batch(list, order_of)) {
    write_sequence(list);
    save_sequence(list);
    ui_.message("Sequence schanged!");
  } else {
    ui_.message("Sequence did not schange!");
  }
}

// --- Order, job, route and steps -----------------------------------------------

void ScheduleEditor::order_changed() {
  const int entry = order_selector_->currentIndex();
  if (entry < 0 || entry == stored_order_) return;
  window_.diagnostic("ComboBox7 Onchange load ListBox2");
  stored_order_ = entry;
  const SCH& current = state_.current_schedule;
  const int jobs = current.has_arrays() ? current.n_jobs : 0;
  int first = 1;
  int last = jobs;
  // A single order lists its own jobs, capped by the schedule's job count. For example, FirstJob
  // 5, NJob 3 and 6 jobs give last = min(6, 7) = 6, so Job_5 and Job_6 are listed.
  if (entry > 0) {
    const int o = number_of(order_selector_->currentText());
    if (o >= 1 && static_cast<size_t>(o) < problem_.Orders.size()) {
      first = problem_.Orders[static_cast<size_t>(o)].FirstJob;
      last = std::min(jobs, first + problem_.Orders[static_cast<size_t>(o)].NJob - 1);
    } else {
      // An order number outside the table leaves the job list empty.
      last = 0;
    }
  }
  {
    const QSignalBlocker quiet(job_list_);
    job_list_->clear();
    for (int j = std::max(first, 1); j <= last; ++j) job_list_->addItem(label("Job_", j));
    // The first job becomes current while signals are blocked; job_clicked below then runs once
    // instead of twice.
    if (job_list_->count() > 0) job_list_->setCurrentRow(0);
  }
  if (job_list_->count() > 0) {
    window_.diagnostic("ComboBox7 Onchange calls ListBox2Clisck");
    // If that job is already the loaded one, job_clicked returns at once and its rows stay as they
    // are.
    job_clicked();
  } else {
    // No job to show: the rows of the job loaded before go.
    loaded_job_ = 0;
    route_selector_->clear();
    hide_step_rows();
  }
  if (auto_order_->isChecked()) show_order();
  if (auto_job_->isChecked()) show_job();
}

// Loads the current job's feasible routes and selects the route the schedule gives it (0 when out
// of range). Reclicking the loaded job does nothing.
void ScheduleEditor::job_clicked() {
  const int job = current_job();
  if (job <= 0 || job == loaded_job_) return;
  window_.diagnostic("ListBox2 Onchange load ComboBox2");
  loaded_job_ = job;
  const SCH& current = state_.current_schedule;
  const int order = order_of_job(problem_.Jobs, job);
  const int route = current.has_arrays() && job <= current.n_jobs
                        ? current.job_route[static_cast<size_t>(job)]
                        : 0;
  {
    const QSignalBlocker quiet(route_selector_);
    route_selector_->clear();
    if (order >= 1 && static_cast<size_t>(order) < problem_.Orders.size()) {
      const auto& feasible = problem_.Orders[static_cast<size_t>(order)].R_feasible;
      // Element 0 of R_feasible holds the count, and elements 1 to count hold the route numbers.
      for (int i = 1; i <= feasible[0]; ++i) {
        route_selector_->addItem(label("Route_", feasible[static_cast<size_t>(i)]));
      }
    }
    // When the job's route is not among the feasible routes, entry_of gives -1 and route_changed
    // only hides the step rows.
    route_selector_->setCurrentIndex(entry_of(*route_selector_, label("Route_", route)));
  }
  // Marks the route_changed call that follows as a load, not a choice by the planner, so nothing
  // is written into the schedule.
  stored_route_ = kLoadingMark;
  route_changed();
  // Its line stands out where the sequence shown holds it.
  select_sequence_line(label("Job_", job));
}

// Fills one step row per step of the selected route with the machines allowed for that step's
// group.
void ScheduleEditor::route_changed() {
  const int job = current_job();
  const int entry = route_selector_->currentIndex();
  if (job <= 0 || entry == stored_route_) return;
  window_.diagnostic("ComboBox2 Onchange load ComboBox3-ComboBox6");
  hide_step_rows();
  if (entry < 0) {
    stored_route_ = entry;
    return;
  }
  SCH& current = state_.current_schedule;
  const int order = order_of_job(problem_.Jobs, job);
  const int route = number_of(route_selector_->currentText());
  const int steps = route_length(route);
  const int job_route = current.job_route[static_cast<size_t>(job)];
  JobAssignment now{};
  current.read_job_assignment(job, now);
  // Each row starts at its first allowed machine, and its stored value is marked as loading so
  // step_changed does not take this selection for a change.
  for (int s = steps; s >= 1; --s) {
    const int group = R_MG_ex[static_cast<size_t>(route)][static_cast<size_t>(s)];
    QLabel* caption = step_labels_[slot(s)];
    QComboBox* selector = step_selectors_[slot(s)];
    caption->setText(QString::fromStdString(step_row_caption(s, group)));
    caption->show();
    selector->show();
    const QSignalBlocker quiet(selector);
    for (int m : allowed_machines(problem_.Orders, order, group)) {
      selector->addItem(label("Mach_", m));
    }
    selector->setCurrentIndex(0);
    stored_steps_[slot(s)] = kLoadingMark;
  }
  // Only on the job's own route do the rows show the machines it is assigned to now. Another route
  // keeps the first allowed machines.
  if (route == job_route) {
    for (int s = 1; s <= steps; ++s) {
      QComboBox* selector = step_selectors_[slot(s)];
      const int at = entry_of(*selector, label("Mach_", now[static_cast<size_t>(s)]));
      if (at >= 0) set_entry(*selector, at);
    }
  }
  if (stored_route_ != kLoadingMark) {
    // The planner chose another route: the job takes it with the machines
    // shown, and the change of step 1 recalculates and records it.
    window_.diagnostic("ComboBox2 Onchange saves ComboBox3-ComboBox6 machines");
    JobAssignment assignment{};
    assignment[0] = route;
    for (int s = 1; s <= steps; ++s) {
      assignment[static_cast<size_t>(s)] = number_of(step_selectors_[slot(s)]->currentText());
    }
    current.set_job_assignment(steps, assignment, job);
    // The special mark differs from every entry and from the loading mark, so step_changed(1)
    // below moves step 1 and recalculates.
    stored_steps_[slot(1)] = kRouteChangeMark;
  }
  // When loading, step 1 only moves the machine selector to step 1's machine if it differs, so the
  // sequence holding the job is shown.
  step_changed(1);
  stored_route_ = entry;
  // Rows still marked as loading now store their shown entry. A later choice by the planner is
  // compared with that entry.
  for (int s = 1; s <= steps; ++s) {
    if (stored_steps_[slot(s)] == kLoadingMark) {
      stored_steps_[slot(s)] = step_selectors_[slot(s)]->currentIndex();
    }
  }
}

// Moves the job's step to the machine chosen in its row and recalculates. The stored entry tells
// whether the choice is new.
void ScheduleEditor::step_changed(int step) {
  if (step < 1 || step > 4) return;
  QComboBox* selector = step_selectors_[slot(step)];
  const int entry = selector->currentIndex();
  const int job = current_job();
  if (entry < 0 || job <= 0) return;
  window_.diagnostic(kStepDiagnostics[slot(step)]);
  const int machine = number_of(selector->currentText());
  int& stored = stored_steps_[slot(step)];
  // The machine selector follows the step's machine whenever it shows another machine, even
  // without an edit.
  bool show = current_machine() != machine;
  // For example, stored 0 and a newly chosen entry 2 lead to a move and a recalculation. An
  // unchanged entry or the loading mark do not.
  if (entry != stored && stored != kLoadingMark) {
    // A program-made selection (loading) is never taken for a change.
    state_.current_schedule.move_step_to_machine(machine, step, job);
    window_.recalculate(ResultsWindow::Recalc::kAfterEdit);
    show = true;
  }
  if (show && select_machine(machine)) machine_changed();
  // Stored afterwards, so the next choice is compared with this one.
  stored = entry;
}

// --- Showing on the charts ------------------------------------------------------

void ScheduleEditor::show_machine() {
  // Index 0 of the ticks is unused by a single machine. When no machine is selected, every tick
  // stays 0.
  const SCH& current = state_.current_schedule;
  Selection ticks(static_cast<size_t>(current.n_machines) + 1, 0);
  const int machine = current_machine();
  if (machine >= 1 && machine <= current.n_machines) ticks[static_cast<size_t>(machine)] = 1;
  window_.show_only(ChartPage::kMachine, ticks);
}

void ScheduleEditor::show_order() {
  const SCH& current = state_.current_schedule;
  // "All Orders" ticks every entry, index 0 included. Otherwise only the selected order is ticked.
  const bool all = order_selector_->currentIndex() == 0;
  Selection ticks(static_cast<size_t>(current.n_orders) + 1, all ? 1 : 0);
  const int order = all ? 0 : number_of(order_selector_->currentText());
  if (order >= 1 && order <= current.n_orders) ticks[static_cast<size_t>(order)] = 1;
  window_.show_only(ChartPage::kOrder, ticks);
}

void ScheduleEditor::show_job() {
  const SCH& current = state_.current_schedule;
  // Ticks every job in the job list, that is the selected order's jobs or all of them. Numbers
  // outside 1 to n_jobs are skipped.
  Selection ticks(static_cast<size_t>(current.n_jobs) + 1, 0);
  for (int k = 0; k < job_list_->count(); ++k) {
    const int job = number_of(job_list_->item(k)->text());
    if (job >= 1 && job <= current.n_jobs) ticks[static_cast<size_t>(job)] = 1;
  }
  window_.show_only(ChartPage::kJob, ticks);
}

// Keeps at most one "Auto show" box ticked. The blockers stop the other boxes' toggled handlers
// from running while they are unticked.
void ScheduleEditor::auto_show_ticked(QCheckBox* box) {
  for (QCheckBox* other : {auto_machine_, auto_order_, auto_job_}) {
    if (other == box) continue;
    const QSignalBlocker quiet(other);
    other->setChecked(false);
  }
  if (box == auto_machine_) show_machine();
  if (box == auto_order_) show_order();
  if (box == auto_job_) show_job();
}

// Returns null for a kind outside the three chart kinds.
QCheckBox* ScheduleEditor::auto_show(GanttKind kind) const {
  switch (kind) {
    case GanttKind::kMachine:
      return auto_machine_;
    case GanttKind::kOrder:
      return auto_order_;
    case GanttKind::kJob:
      return auto_job_;
  }
  return nullptr;
}

// Searches the sequence group first, then the assignment group, by exact button text.
QPushButton* ScheduleEditor::button(const QString& text) const {
  for (QGroupBox* group : {window_.sequence_group(), window_.assignment_group()}) {
    if (QPushButton* b = child_with_text<QPushButton>(*group, text)) return b;
  }
  return nullptr;
}

// --- Context menus ----------------------------------------------------------------

void ScheduleEditor::fill_sequence_menu(QMenu& menu, const QPoint& pos) {
  // The menu values are cleared first, so a click outside any line leaves "Show Detailes" disabled
  // and show_details with nothing to do.
  const QListWidgetItem* item = sequence_list_->itemAt(pos);
  menu_order_ = menu_job_ = menu_machine_ = 0;
  std::string line;
  if (item != nullptr) {
    line = item->text().toStdString();
    menu_job_ = label_number(line);
    menu_order_ = order_of_job(problem_.Jobs, menu_job_);
    // The machine is taken now because show_details may move the selector before it selects the
    // machine again.
    menu_machine_ = current_machine();
  }
  QAction* caption =
      menu.addAction(QString::fromStdString(sequence_menu_caption(line, menu_order_)));
  caption->setEnabled(false);
  QAction* details =
      menu.addAction(QStringLiteral("Show Detailes"), this, &ScheduleEditor::show_details);
  details->setEnabled(menu_job_ > 0);
}

// Focuses the editor on the job chosen from the menu: its order, the job with its rows, then the
// machine and its line.
void ScheduleEditor::show_details() {
  if (menu_job_ <= 0) return;
  const int job = menu_job_;
  const int machine = menu_machine_;
  // If the order has no entry, set_entry clears the selection and order_changed returns at once.
  set_entry(*order_selector_, entry_of(*order_selector_, label("Order_", menu_order_)));
  order_changed();
  const QList<QListWidgetItem*> found = job_list_->findItems(label("Job_", job), Qt::MatchExactly);
  if (!found.isEmpty()) {
    {
      const QSignalBlocker quiet(job_list_);
      job_list_->setCurrentItem(found.front());
    }
    // job_clicked may move the machine selector to step 1's machine, so the machine the menu was
    // opened on is selected again just after.
    job_clicked();
  }
  if (select_machine(machine)) machine_changed();
  select_sequence_line(label("Job_", job));
}

// The source is the selected job, which the filter's swallowed right press left unchanged. The
// target is the job under the pointer, or 0.
void ScheduleEditor::fill_job_list_menu(QMenu& menu, const QPoint& pos) {
  const QListWidgetItem* under = job_list_->itemAt(pos);
  const int target = under != nullptr ? number_of(under->text()) : 0;
  const int source = current_job();
  const bool allowed = copy_assignment_allowed(problem_.Jobs, source, target);
  // Only an allowed pair is kept for the action. Otherwise both are 0 and the action does nothing.
  copy_source_ = allowed ? source : 0;
  copy_target_ = allowed ? target : 0;
  menu.addAction(QString::fromStdString(copy_assignment_caption(problem_.Jobs, source, target)),
                 this, &ScheduleEditor::copy_assignment);
}

// The pair is cleared before use, so a stale pair can never run a second time.
void ScheduleEditor::copy_assignment() {
  const int source = copy_source_;
  const int target = copy_target_;
  copy_source_ = copy_target_ = 0;
  if (source <= 0 || target <= 0) return;
  if (!copy_job_assignment(state_.current_schedule, problem_.Jobs, source, target)) return;
  const QList<QListWidgetItem*> found =
      job_list_->findItems(label("Job_", target), Qt::MatchExactly);
  if (!found.isEmpty()) {
    {
      const QSignalBlocker quiet(job_list_);
      job_list_->setCurrentItem(found.front());
    }
    // Forces a reload even when the target was already the loaded job.
    loaded_job_ = 0;  // the target is loaded with its new assignment
    job_clicked();
  }
  // The recalculation runs whether or not the target is in the job list shown.
  window_.recalculate(ResultsWindow::Recalc::kAfterEdit);
}

// The list line under the pointer names the object. No line gives number 0, and the action then
// does nothing.
void ScheduleEditor::fill_list_focus_menu(QMenu& menu, GanttPage& page, const QPoint& pos) {
  const QModelIndex index = page.list_view()->indexAt(pos);
  const QString line = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
  const int number = index.isValid() ? number_of(line) : 0;
  const GanttKind kind = page.kind();
  const QString caption = number > 0 ? QStringLiteral(" Set focus on the ") + line
                                     : QString::fromStdString(set_focus_caption(kind, 0));
  menu.addAction(caption, this, [this, kind, number] { set_focus(kind, number); });
}

void ScheduleEditor::fill_chart_focus_menu(QMenu& menu, GanttKind kind, const GanttBar* bar) {
  // A bar's row is floored. A bar drawn at row 3.5, half a row below row 3 as the rescheduler's
  // initial state is drawn, still names object 3.
  const int number = bar != nullptr ? static_cast<int>(std::floor(bar->row)) : 0;
  menu.addAction(QString::fromStdString(set_focus_caption(kind, number)), this,
                 [this, kind, number] { set_focus(kind, number); });
}

// Nothing happens for number 0. An empty order selector means the editor was never filled, so
// "Modify schedule" runs first to fill it.
void ScheduleEditor::set_focus(GanttKind kind, int number) {
  if (number <= 0) return;
  if (order_selector_->count() == 0) window_.modify_schedule();
  switch (kind) {
    case GanttKind::kOrder: {
      const int entry = entry_of(*order_selector_, label("Order_", number));
      if (entry < 0) return;
      set_entry(*order_selector_, entry);
      order_changed();
      return;
    }
    case GanttKind::kMachine:
      if (select_machine(number)) machine_changed();
      return;
    case GanttKind::kJob: {
      // A job is reached through its order: first the order's entry, then its job list, then the
      // job's line.
      const int entry =
          entry_of(*order_selector_, label("Order_", order_of_job(problem_.Jobs, number)));
      if (entry < 0) return;
      set_entry(*order_selector_, entry);
      order_changed();
      const QList<QListWidgetItem*> found =
          job_list_->findItems(label("Job_", number), Qt::MatchExactly);
      if (found.isEmpty()) return;
      {
        const QSignalBlocker quiet(job_list_);
        job_list_->setCurrentItem(found.front());
      }
      job_clicked();
      return;
    }
  }
}

// --- Dragging on the machine chart ---------------------------------------------

void ScheduleEditor::drop_bar(const GanttBar& bar, int row, double centre) {
  if (!window_.scheduling_mode()) return;
  SCH& current = state_.current_schedule;
  // The drop is planned again from the current schedule, as the drag preview was. A refused drop
  // or one that changes nothing stops here.
  const BarDrop drop =
      plan_bar_drop(current, problem_.Orders, problem_.Jobs, bar.job, bar.step, row, centre);
  if (!drop.allowed || !drop.changes) return;
  // Moving within the same row only reorders the machine's sequence. The window recalculates it as
  // a sequence edit, as the buttons do.
  if (drop.to == drop.from) {
    // Within its row it is a new sequence of the machine, as by the buttons.
    window_.save_machine_sequence(drop.to, labels_after_drop(current, drop));
  } else {
    // A move to another machine goes through apply_bar_drop, which gets the user interface. If it
    // fails, neither a recalculation nor an undo step follows.
    if (!apply_bar_drop(current, drop, ui_)) return;
    window_.recalculate(ResultsWindow::Recalc::kAfterEdit);
  }
  // The editor follows: the moved job's rows and the target machine.
  if (drop.job == loaded_job_ && drop.job == current_job()) {
    loaded_job_ = 0;
    job_clicked();
  }
  // With a filled selector the target machine's sequence is shown and the moved job's line is
  // highlighted.
  if (machine_selector_->count() > 0 && select_machine(drop.to)) {
    machine_changed();
    select_sequence_line(label("Job_", drop.job));
  }
}

}  // namespace vema
