/*
 * Builds and runs the window that shows a schedule's figures, its Gantt, utilisation, EF and plan
 * pages, and the controls to edit, undo, save, export, import and release it. Each showing starts
 * in begin_showing, which resets the undo list and the saved copy from state_.current_schedule and
 * fills the page lists. closeEvent ends it and can restore the saved copy. Edits go through
 * recalculate, which evaluates the schedule, stores fresh objective values in
 * state_.current_values, refreshes figures and charts through redraw_all and may push an undo
 * step. A mode read from state_.operator_priority decides which editing controls show, and
 * controls registered by role follow that mode and the "Show Gantt Charts" box.
 */
#include "viewer/windows/results_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "common/scope_exit.h"
#include "common/text_file.h"
#include "common/user_interface.h"
#include "common/windows/controls.h"
#include "common/windows/window_frame.h"
#include "problem/problem.h"
#include "problem/windows/input_data_window.h"
#include "reschedule/shop.h"
#include "schedule/schedule_file.h"
#include "schedule/timing.h"
#include "schedule/undo_list.h"
#include "search/process_state.h"
#include "viewer/ef_formula.h"
#include "viewer/task_table.h"
#include "viewer/utilisation_chart.h"
#include "viewer/windows/colors_dialog.h"
#include "viewer/windows/gantt_chart_widget.h"
#include "viewer/windows/gantt_page.h"
#include "viewer/windows/painting/chart_file.h"
#include "viewer/windows/plan_comparison_page.h"
#include "viewer/windows/processing_window.h"
#include "viewer/windows/result_chart_window.h"
#include "viewer/windows/schedule_editor.h"
#include "viewer/windows/selection_list_model.h"
#include "viewer/windows/tool_row.h"
#include "viewer/windows/utilisation_page.h"
#include "viewer/windows/why_late_panel.h"

namespace vema {

namespace {

// The "Pointer height" box: half a bar's thickness in pixels, from 1 (the
// thinnest bar that still shows its colour) up.
constexpr int kPointerHeight = 4;
constexpr int kMinPointerHeight = 1;
constexpr int kMaxPointerHeight = 50;
// The mark font at the initial pointer height, one point smaller for each
// unit the height goes below it.
constexpr int kMarkFontSize = 8;

// The figures and the editor: a share of the window's width, within limits.
constexpr double kLeftColumnShare = 0.3;
// Worked numbers: a 1200-pixel-wide window gives a share of 360, kept as it is; 1000 pixels give
// 300, raised to 352; 2000 pixels give 600, cut to 560.
constexpr int kNarrowestLeftColumn = 352;
constexpr int kWidestLeftColumn = 560;
// Below this height the six performance figures stand in two columns.
constexpr int kLowWindow = 960;

// The order here is the order of the values in show_figures and of the figures_ boxes. Indexes 0
// to 2 are the counts shown in one row, and 3 to 8 are the six performance figures. Each text also
// becomes its box's object name.
constexpr const char* kFigureLabels[9] = {"Orders:",
                                          "Jobs:",
                                          "Machines:",
                                          "Num. of late orders:",
                                          "Number of late jobs:",
                                          "Sum of tardiness:",
                                          "Max. tardiness:",
                                          "Number of setups:",
                                          "Completion time:"};

// Minimum box widths for the performance figures: the full one in a single column, the narrow one
// when they stand in two. The three counts use 44 instead.
constexpr int kFigureWidth = 70;
constexpr int kNarrowFigure = 52;

// A read-only, right-aligned box that starts at "0". show_figures overwrites it, and the panel
// owns it.
QLineEdit* make_figure(QWidget* parent) {
  auto* box = new QLineEdit(QStringLiteral("0"), parent);
  box->setReadOnly(true);
  box->setAlignment(Qt::AlignRight);
  box->setMinimumWidth(kFigureWidth);
  return box;
}

// Whether the current schedule's sequences differ from the saved copy's; two
// schedules without any arrays (nothing scheduled yet) do not.
bool sequences_differ(const SCH& current, const SCH& saved) {
  if (!current.has_arrays() && !saved.has_arrays()) return false;
  // True only when same_sequences returns 0; any other result counts as no difference.
  return same_sequences(current, saved) == 0;
}

// The path with the extension added when it has none.
std::string with_extension(const std::string& path, const char* extension) {
  // For example, "plan" with ".csv" becomes "plan.csv", while "plan.txt" stays as it is, so an
  // extension the user typed is kept.
  return std::filesystem::path(path).has_extension() ? path : path + extension;
}

}  // namespace

// The panels are built before the layouts that hold them. The why-late panel needs the chart panel
// to exist, and the left column wraps the figures and editor panels. The processing notice and the
// editor are made last, and the window starts at 1200 by 760 until show_results sizes it to the
// screen.
ResultsWindow::ResultsWindow(Problem& problem, ProcessState& state, UserInterface& ui,
                             ChartColours& colours, const WindowSet& windows, QWidget* main_window)
    : QWidget(main_window, Qt::Window),
      problem_(problem),
      state_(state),
      ui_(ui),
      colours_(colours),
      windows_(windows),
      main_window_(main_window) {
  setObjectName(QStringLiteral("results_window"));
  setWindowTitle(QStringLiteral("Schedule Performance "));

  build_figures_panel();
  build_editor_panel();
  build_chart_panel();
  // why_late_ is set only here, after the chart panel and its pages exist, so redraw tests it for
  // null before telling it about a redrawn page.
  why_late_ = new WhyLatePanel(*this, problem_, state_, chart_panel_);
  chart_panel_->layout()->addWidget(why_late_);

  // The figures and the editor; on a desktop too low for them they scroll
  // rather than push the window off the screen.
  left_column_ = new QScrollArea(this);
  auto* left_panels = new QWidget(left_column_);
  auto* left = new QVBoxLayout(left_panels);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(4);
  left->addWidget(figures_panel_);
  left->addWidget(editor_panel_, 1);
  left_column_->setWidget(left_panels);
  left_column_->setWidgetResizable(true);
  left_column_->setFrameShape(QFrame::NoFrame);
  left_column_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The narrowest width is only a start; resizeEvent sets the real share once the window has a
  // size.
  left_column_->setFixedWidth(kNarrowestLeftColumn);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(left_column_);
  // With stretch 1, the chart panel takes all the width the fixed left column leaves.
  layout->addWidget(chart_panel_, 1);

  processing_ = new ProcessingWindow(this);
  editor_ = new ScheduleEditor(*this, problem_, state_, ui_);
  resize(1200, 760);
}

ResultsWindow::~ResultsWindow() = default;

// Creates the nine boxes and puts the three counts in one row with their labels. The six
// performance labels only go into figure_labels_ here; arrange_figures places them and their boxes
// in the grid.
void ResultsWindow::build_figures_panel() {
  auto* panel = new QGroupBox(this);
  figures_panel_ = panel;
  for (int k = 0; k < 9; ++k) {
    figures_[k] = make_figure(panel);
    // Each box is named after its label text, so it can be found by that name.
    figures_[k]->setObjectName(QString::fromLatin1(kFigureLabels[k]));
  }
  auto* layout = new QVBoxLayout(panel);
  layout->setSpacing(3);
  layout->setContentsMargins(8, 6, 8, 6);
  // The three counts in one row.
  auto* counts = new QHBoxLayout;
  for (int k = 0; k < 3; ++k) {
    auto* label = new QLabel(QString::fromLatin1(kFigureLabels[k]), panel);
    label->setBuddy(figures_[k]);
    // The counts stand three to a row, so they get a smaller minimum than kFigureWidth.
    figures_[k]->setMinimumWidth(44);
    counts->addWidget(label);
    counts->addWidget(figures_[k], 1);
  }
  layout->addLayout(counts);
  auto* heading = new QLabel(QStringLiteral("PERFORMANCE"), panel);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading, 0, Qt::AlignHCenter);
  performance_ = new QGridLayout;
  performance_->setHorizontalSpacing(8);
  performance_->setVerticalSpacing(3);
  for (int k = 3; k < 9; ++k) {
    auto* label = new QLabel(QString::fromLatin1(kFigureLabels[k]), panel);
    label->setBuddy(figures_[k]);
    // figure_labels_[i] pairs with figures_[i + 3], and arrange_figures relies on that pairing.
    figure_labels_[k - 3] = label;
  }
  layout->addLayout(performance_);
  // The grid is still empty at this point, so this call lays it out whatever two_figure_columns_
  // holds.
  arrange_figures(false);
  auto* show_input = make_button("Show Input Data", panel);
  auto* show_results = make_button("Show Results", panel);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(show_input);
  buttons->addWidget(show_results);
  layout->addLayout(buttons);
  connect(show_input, &QPushButton::clicked, this, &ResultsWindow::show_input_data);
  connect(show_results, &QPushButton::clicked, this, &ResultsWindow::show_result_charts);
}

// The six figures under "PERFORMANCE" top to bottom, in one column, or in
// two of three each where the window is too low for one.
void ResultsWindow::arrange_figures(bool two_columns) {
  // Skips the work when the grid already holds the requested arrangement. An empty grid (the first
  // call) is always laid out.
  if (performance_->count() > 0 && two_columns == two_figure_columns_) return;
  two_figure_columns_ = two_columns;
  // removeWidget only takes the items out of the grid. The widgets stay children of the panel and
  // are placed again below.
  for (int i = 0; i < 6; ++i) {
    performance_->removeWidget(figure_labels_[i]);
    performance_->removeWidget(figures_[i + 3]);
  }
  const int rows = two_columns ? 3 : 6;
  for (int i = 0; i < 6; ++i) {
    // Worked example with two columns: rows is 3, so figure i = 4 goes to row 1, in grid columns 2
    // and 3. With one column rows is 6, so every figure lands in columns 0 and 1.
    const int column = 2 * (i / rows);
    performance_->addWidget(figure_labels_[i], i % rows, column);
    performance_->addWidget(figures_[i + 3], i % rows, column + 1);
    // Two columns share the narrowest column's width: seven digits each.
    figures_[i + 3]->setMinimumWidth(two_columns ? kNarrowFigure : kFigureWidth);
  }
  // The boxes take the width; an empty second column takes none.
  for (int c = 0; c < 4; ++c) performance_->setColumnStretch(c, c == 1 || (c == 3 && two_columns));
}

// The figures and the editor take a share of the window's width, so that
// the editor's lists grow with the window; on a low window the figures
// stand in two columns to leave the lists more lines.
void ResultsWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Worked numbers: at 1500 pixels wide the share is 450 and is used as it is; at 1920 it is 576
  // and is clamped to 560.
  const int share = static_cast<int>(width() * kLeftColumnShare);
  const int column = std::clamp(share, kNarrowestLeftColumn, kWidestLeftColumn);
  left_column_->setFixedWidth(column);
  // Two columns of figures only where they fit.
  const bool low = height() < kLowWindow;
  arrange_figures(low);
  // Two columns are tried first. If the panel then needs more width than the column has, it goes
  // back to one column. That second call stores false, so the next resize tries two columns again.
  if (low && figures_panel_->minimumSizeHint().width() > column) arrange_figures(false);
  // Laid out at once, not after the next events: the window is shown with
  // its panels where they belong.
  layout()->activate();
}

// Makes the editing buttons and the two group boxes, each empty with a vertical layout. The file
// and undo buttons and "Save Changes" are kept in members because apply_mode shows them only in
// scheduling mode and the editing code enables them.
void ResultsWindow::build_editor_panel() {
  auto* panel = new QGroupBox(this);
  editor_panel_ = panel;
  auto* modify = make_button("Modify schedule", panel);
  auto* close = make_button("Close", panel);
  save_changes_ = make_button("Save Changes", panel);
  show_gantt_ = new QCheckBox(QStringLiteral("Show Gantt Charts"), panel);
  // Ticked from the start, so refresh draws the charts at the first showing.
  show_gantt_->setChecked(true);
  sequence_group_ = new QGroupBox(QStringLiteral("Change Job Sequence on Machine"), panel);
  assignment_group_ =
      new QGroupBox(QStringLiteral("Change Assigned  Route and  Machines to Job"), panel);
  sequence_group_->setLayout(new QVBoxLayout);
  assignment_group_->setLayout(new QVBoxLayout);
  show_messages_ = new QCheckBox(QStringLiteral("Show Messages"), panel);
  export_ = make_button("Export ", panel);
  import_ = make_button("Inport", panel);
  undo_ = make_button("Undo", panel);
  redo_ = make_button("Redo", panel);
  release_ = make_button("Release Schedule", panel);

  auto* top = new QGridLayout;
  top->setVerticalSpacing(3);
  top->addWidget(modify, 0, 0);
  top->addWidget(close, 0, 1);
  top->addWidget(save_changes_, 1, 0);
  top->addWidget(show_gantt_, 1, 1);
  auto* files = new QGridLayout;
  files->setVerticalSpacing(3);
  files->addWidget(show_messages_, 0, 0);
  files->addWidget(export_, 0, 1);
  files->addWidget(import_, 0, 2);
  files->addWidget(undo_, 1, 0);
  files->addWidget(redo_, 1, 1);
  files->addWidget(release_, 1, 2);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(4);
  layout->addLayout(top);
  // The assignment group has its four step rows besides its list: so that
  // both lists get about the same height, it gets the larger share.
  layout->addWidget(sequence_group_, 2);
  layout->addWidget(assignment_group_, 3);
  layout->addLayout(files);

  connect(modify, &QPushButton::clicked, this, &ResultsWindow::modify_schedule);
  // QWidget::close runs closeEvent, which may ask about unsaved changes.
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(save_changes_, &QPushButton::clicked, this, &ResultsWindow::save_changes);
  connect(show_gantt_, &QCheckBox::toggled, this, &ResultsWindow::show_gantt_toggled);
  connect(export_, &QPushButton::clicked, this, &ResultsWindow::export_schedule);
  connect(import_, &QPushButton::clicked, this, &ResultsWindow::import_schedule);
  connect(undo_, &QPushButton::clicked, this, &ResultsWindow::undo);
  connect(redo_, &QPushButton::clicked, this, &ResultsWindow::redo);
  connect(release_, &QPushButton::clicked, this, &ResultsWindow::release_schedule);

  // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) act as the buttons, while these are
  // there and enabled.
  const auto press = [](QPushButton* b) {
    if (b->isVisible() && b->isEnabled()) b->click();
  };
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
          [=, this] { press(undo_); });
  // Redo gets two key sequences, each with its own shortcut object owned by the window.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, [=, this] { press(redo_); });
  }
  undo_->setToolTip(QStringLiteral("Ctrl+Z"));
  redo_->setToolTip(QStringLiteral("Ctrl+Y"));
}

// Builds the settings row, the six tab pages and their connections. The code treats a tab's index
// as its ChartPage value (setTabVisible, chart_page_changed, save_chart), so the addTab order
// below has to match those values.
void ResultsWindow::build_chart_panel() {
  chart_panel_ = new QWidget(this);
  marks_visible_ = new QCheckBox(QStringLiteral("Marks visible"), chart_panel_);
  marks_visible_->setChecked(true);
  view_3d_ = new QCheckBox(QStringLiteral("View 3D"), chart_panel_);
  // The label and its up-down box wrap together.
  auto* pointer_box = new QWidget(chart_panel_);
  auto* pointer_label = new QLabel(QStringLiteral("Pointer height"), pointer_box);
  pointer_height_ = new QSpinBox(pointer_box);
  // The box allows heights from 1 to 50 and starts at 4, the height at which marks get the full
  // kMarkFontSize.
  pointer_height_->setRange(kMinPointerHeight, kMaxPointerHeight);
  pointer_height_->setValue(kPointerHeight);
  pointer_label->setBuddy(pointer_height_);
  auto* pointer_layout = new QHBoxLayout(pointer_box);
  pointer_layout->setContentsMargins(0, 0, 0, 0);
  pointer_layout->addWidget(pointer_label);
  pointer_layout->addWidget(pointer_height_);
  show_details_ = new QCheckBox(QStringLiteral("Show detailes "), chart_panel_);
  show_full_ = new QCheckBox(QStringLiteral("Show full"), chart_panel_);
  show_full_->setChecked(true);
  auto* select_colors = make_button("Select colors", chart_panel_);
  show_initial_ = new QCheckBox(QStringLiteral("Show initial data"), chart_panel_);
  full_window_ = new QCheckBox(QStringLiteral("Full Window"), chart_panel_);
  // "Show detailes " and "Show full" belong to one page each: they share
  // one place in the row, which keeps its width on the other pages.
  auto* page_settings = new QWidget(chart_panel_);
  auto* page_layout = new QHBoxLayout(page_settings);
  page_layout->setContentsMargins(0, 0, 0, 0);
  page_layout->addWidget(show_details_);
  page_layout->addWidget(show_full_);
  // The width is the larger of the two hints, so hiding one of the boxes on a page change does not
  // move the controls after it.
  page_settings->setFixedWidth(
      std::max(show_details_->sizeHint().width(), show_full_->sizeHint().width()));
  // The settings and, beyond them, fitting the view and saving the chart
  // or the task table, in one row: on a narrow screen these buttons go into
  // the row's "»" menu.
  settings_row_ = new ToolRow(chart_panel_);
  settings_row_->setObjectName(QStringLiteral("chart_settings"));
  for (QWidget* w :
       std::initializer_list<QWidget*>{marks_visible_, view_3d_, pointer_box, page_settings,
                                       select_colors, show_initial_, full_window_}) {
    settings_row_->add(w);
  }
  auto* fit = make_button("Zoom to Fit", settings_row_);
  save_chart_ = make_button("Save Chart...", settings_row_);
  auto* save_tasks = make_button("Save Tasks...", settings_row_);
  fit->setToolTip(QStringLiteral("Show every bar of the chart again"));
  save_chart_->setToolTip(QStringLiteral("Save the chart as it is shown: PNG, SVG or PDF"));
  save_tasks->setToolTip(QStringLiteral("Save every task of the schedule as a table (CSV)"));
  for (QPushButton* b : {fit, save_chart_, save_tasks}) settings_row_->add_overflowing(b);

  pages_ = new QTabWidget(chart_panel_);
  job_page_ = new GanttPage(GanttKind::kJob, colours_, pages_);
  machine_page_ = new GanttPage(GanttKind::kMachine, colours_, pages_);
  order_page_ = new GanttPage(GanttKind::kOrder, colours_, pages_);
  utilisation_ = new UtilisationPage(colours_, pages_);
  ef_text_ = new QPlainTextEdit(pages_);
  ef_text_->setReadOnly(true);
  ef_text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  pages_->addTab(job_page_, QStringLiteral("Job Gantt"));
  pages_->addTab(machine_page_, QStringLiteral("Machine Gantt"));
  pages_->addTab(order_page_, QStringLiteral("Order Gantt"));
  pages_->addTab(utilisation_, QStringLiteral("Machine Utilization"));
  pages_->addTab(ef_text_, QStringLiteral("EF Formula"));
  plans_ = new PlanComparisonPage(pages_);
  pages_->addTab(plans_, QStringLiteral("Released and new plan"));
  // The plan page starts hidden. set_plan_comparison and apply_mode show it only outside
  // scheduling mode and only when it has rows.
  pages_->setTabVisible(static_cast<int>(ChartPage::kPlans), false);

  auto* layout = new QVBoxLayout(chart_panel_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(settings_row_);
  layout->addWidget(pages_, 1);

  for (GanttPage* page : {job_page_, machine_page_, order_page_}) {
    // A change of ticks redraws only the page it came from.
    connect(page, &GanttPage::selection_changed, this, [this, page] { redraw(*page); });
    connect(page, &GanttPage::late_requested, this, [this, page] { select_late(*page); });
    connect(page->chart(), &GanttChartWidget::save_chart_requested, this,
            &ResultsWindow::save_chart);
    connect(page->chart(), &GanttChartWidget::save_tasks_requested, this,
            &ResultsWindow::save_task_table);
  }
  // The utilisation page offers only saving the chart; the task table is saved from the Gantt
  // charts or the row's button.
  connect(utilisation_->chart(), &UtilisationChartWidget::save_chart_requested, this,
          &ResultsWindow::save_chart);
  connect(marks_visible_, &QCheckBox::toggled, this, [this](bool on) {
    for (GanttPage* page : {job_page_, machine_page_, order_page_}) {
      page->chart()->set_marks_visible(on);
    }
  });
  connect(view_3d_, &QCheckBox::toggled, this, [this](bool on) {
    for (GanttPage* page : {job_page_, machine_page_, order_page_}) page->chart()->set_view_3d(on);
    utilisation_->set_view_3d(on);
  });
  connect(pointer_height_, &QSpinBox::valueChanged, this, &ResultsWindow::pointer_height_changed);
  // Only the order page is redrawn here. Other pages read the same box at their next redraw, but
  // the box is shown only on the order page.
  connect(show_details_, &QCheckBox::toggled, this, [this] { redraw(*order_page_); });
  connect(show_full_, &QCheckBox::toggled, this, &ResultsWindow::apply_show_full);
  // Showing or hiding the snapshot redraws all three Gantt pages. It then reapplies the machine
  // chart's time limit, which takes the snapshot's completion time into account only while the
  // snapshot is shown.
  connect(show_initial_, &QCheckBox::toggled, this, [this] {
    for (GanttPage* page : {job_page_, machine_page_, order_page_}) redraw(*page);
    apply_show_full();
  });
  connect(full_window_, &QCheckBox::toggled, this, &ResultsWindow::full_window_toggled);
  connect(select_colors, &QPushButton::clicked, this, &ResultsWindow::select_colors);
  connect(pages_, &QTabWidget::currentChanged, this, &ResultsWindow::chart_page_changed);
  connect(fit, &QPushButton::clicked, this, [this] {
    if (auto* page = qobject_cast<GanttPage*>(pages_->currentWidget()))
      page->chart()->zoom_to_fit();
  });
  connect(save_chart_, &QPushButton::clicked, this, &ResultsWindow::save_chart);
  connect(save_tasks, &QPushButton::clicked, this, &ResultsWindow::save_task_table);

  // chart_page_changed then sets the page-specific boxes and the save button for the order page.
  pages_->setCurrentWidget(order_page_);
  chart_page_changed(pages_->currentIndex());
}

// --- Showing and closing ---------------------------------------------------

void ResultsWindow::show_results() {
  // When the window is already visible no show event will come, so the showing is reset directly.
  // Otherwise showEvent starts it.
  if (isVisible()) {
    begin_showing();
  } else {
    // The whole desktop also where no window manager maximises windows.
    if (QScreen* s = main_window_ != nullptr ? main_window_->screen() : screen()) {
      // Uses the main window's screen when there is one, otherwise the window's own screen.
      setGeometry(s->availableGeometry());
    }
    showMaximized();  // the show event runs the show sequence
  }
  raise();
  activateWindow();
}

void ResultsWindow::show_modal(QWidget* over) {
  // Modal over the window that shows it, which may be modal itself: this
  // window takes the input and the one under it waits. Meanwhile it is a
  // dialog of that window, which a window manager keeps above it and
  // gives the focus to; a plain window could open behind the others. Type
  // and modality change only while the window is hidden.
  if (isVisible()) hide();
  const Qt::WindowFlags own_flags = windowFlags();
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  set_owner(*this, over);
  setWindowModality(Qt::ApplicationModal);
  // On leaving, back undoes each change made above: it hides the window, makes it non-modal,
  // restores its own flags and the main window as its owner, and gives the covered window back the
  // focus.
  const ScopeExit back([this, over, own_flags] {
    if (isVisible()) hide();
    setWindowModality(Qt::NonModal);
    setWindowFlags(own_flags);
    set_owner(*this, main_window_);
    if (over != nullptr && over->isVisible()) {
      over->raise();
      over->activateWindow();
    }
  });
  show_results();
  // The local loop runs until closeEvent emits closed. If show_results left the window hidden, the
  // loop is skipped and back runs at once.
  QEventLoop loop;
  const QMetaObject::Connection done =
      connect(this, &ResultsWindow::closed, &loop, &QEventLoop::quit);
  if (isVisible()) loop.exec(QEventLoop::DialogExec);
  // The connection is removed before loop goes out of scope.
  disconnect(done);
}

// has_plans_ is kept so that apply_mode can show the tab again at a later showing only when there
// are rows.
void ResultsWindow::set_plan_comparison(std::vector<PlanComparisonRow> rows) {
  has_plans_ = !rows.empty();
  plans_->set_rows(rows);
  pages_->setTabVisible(static_cast<int>(ChartPage::kPlans), !scheduling_mode() && has_plans_);
}

// Stores the snapshot pointer. A null pointer turns the initial bars off at the next redraw, since
// redraw and apply_show_full test it. Only a running showing with "Show initial data" ticked is
// redrawn at once.
void ResultsWindow::set_initial_state(const SHOP* snapshot) {
  snapshot_ = snapshot;
  if (showing_ && show_initial_->isChecked()) {
    for (GanttPage* page : {job_page_, machine_page_, order_page_}) redraw(*page);
    apply_show_full();
  }
}

void ResultsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window coming back from being minimised is no new showing.
  if (!event->spontaneous()) begin_showing();
}

// Resets the editing state from the current schedule. A new undo list holds the schedule as its
// only step, and a saved copy is made for closeEvent and save_changes to compare with. The page
// lists are sized to its orders, machines and jobs, or to zero before it has arrays. editor_reset
// is emitted after refresh.
void ResultsWindow::begin_showing() {
  const SCH& current = state_.current_schedule;
  apply_mode();
  undo_->setEnabled(false);
  redo_->setEnabled(false);
  save_changes_->setEnabled(false);
  undo_list_ = std::make_unique<UNDOLIST>(kUndoCapacity);
  undo_list_->push(current);
  saved_ = std::make_unique<SCH>();
  saved_->copy_from(current);
  const bool built = current.has_arrays();
  order_page_->list()->fill(built ? current.n_orders : 0);
  machine_page_->list()->fill(built ? current.n_machines : 0);
  job_page_->list()->fill(built ? current.n_jobs : 0);
  showing_ = true;
  refresh();
  emit editor_reset();
  utilisation_->paging_off();
}

// Unticks "Show initial data" at each showing, so no showing starts with the snapshot's bars.
// Outside scheduling mode that box is shown. In scheduling mode the file and undo buttons and the
// registered scheduling-only controls are shown, and the scheduling selectors are enabled.
void ResultsWindow::apply_mode() {
  const bool scheduling = scheduling_mode();
  show_initial_->setChecked(false);
  show_initial_->setVisible(!scheduling);
  pages_->setTabVisible(static_cast<int>(ChartPage::kPlans), !scheduling && has_plans_);
  for (QWidget* w : {export_, import_, release_, save_changes_, undo_, redo_}) {
    w->setVisible(scheduling);
  }
  for (QWidget* w : scheduling_only_) w->setVisible(scheduling);
  for (QWidget* w : scheduling_selectors_) w->setEnabled(scheduling);
}

// Scheduling mode when element 6 of operator_priority is 1; any other value gives the viewing
// mode.
bool ResultsWindow::scheduling_mode() const { return state_.operator_priority[6] == 1; }

void ResultsWindow::closeEvent(QCloseEvent* event) {
  if (showing_) {
    SCH& current = state_.current_schedule;
    // A schedule of another size has replaced the one shown (a new problem):
    // the saved copy no longer belongs to it and is not restored.
    const bool same_shop = saved_ != nullptr && saved_->n_jobs == current.n_jobs &&
                           saved_->n_machines == current.n_machines;
    // Asks only when the same shop's sequences have changed. Answering no restores the saved copy
    // and recalculates without an undo step, since the undo list is dropped right after.
    if (same_shop && sequences_differ(current, *saved_) &&
        !ui_.ask("The schedule has been changed. Would You like to save changes?")) {
      current.assign_from(*saved_);
      recalculate(Recalc::kWithoutUndo);
      ui_.message("Discard changes and exit!");
    }
    saved_.reset();
    undo_list_.reset();
    showing_ = false;
    // The lists and charts are emptied so the window holds nothing of the closed schedule. closed
    // is emitted last, after the base handler, which ends show_modal's loop.
    for (GanttPage* page : {job_page_, machine_page_, order_page_}) page->list()->fill(0);
    clear_charts();
    emit editor_reset();
  }
  event->accept();
  QWidget::closeEvent(event);
  emit closed();
}

// Ignores any page that is not a Gantt page. Otherwise it switches to the page, replaces its ticks
// and redraws it.
void ResultsWindow::show_only(ChartPage page, const Selection& ticks) {
  GanttPage* gantt = gantt_page(page);
  if (gantt == nullptr) return;
  pages_->setCurrentWidget(gantt);
  gantt->list()->set_ticks(ticks);
  redraw(*gantt);
}

// Empties both layers of each Gantt page. The initial layer is reset with the same 0.5 that redraw
// gives it and marked inactive, so no snapshot bars remain.
void ResultsWindow::clear_charts() {
  for (GanttPage* page : {job_page_, machine_page_, order_page_}) {
    page->current().reset(0, 0);
    page->initial().reset(0, 0.5);
    page->initial().active = false;
    page->chart()->zoom_to_fit();
  }
  utilisation_->set_chart(UtilisationChart{});
  ef_text_->clear();
}

// --- Figures and charts ----------------------------------------------------

void ResultsWindow::diagnostic(const char* text) {
  // Messages appear only while "Show Messages" is ticked.
  if (diagnostics_on()) ui_.message(text);
}

bool ResultsWindow::diagnostics_on() const { return show_messages_->isChecked(); }

void ResultsWindow::show_figures() {
  const OBJ_VALUE& v = state_.current_values;
  // Same order as kFigureLabels, so each value goes into the box under its own label.
  const int values[9] = {v.n_orders,         v.n_jobs,         v.n_machines,
                         v.n_of_Late_Orders, v.n_of_Late_Jobs, v.sumTardiness,
                         v.max_Tardiness,    v.n_of_Setup,     v.Completion_Time};
  for (int k = 0; k < 9; ++k) figures_[k]->setText(QString::number(values[k]));
}

// The figures are always updated, but the charts only while "Show Gantt Charts" is ticked. Ticking
// it again calls refresh, so charts skipped meanwhile are drawn then.
void ResultsWindow::refresh() {
  diagnostic("show_sch_data() refresh the data on screen!");
  show_figures();
  if (!show_gantt_->isChecked()) return;
  // The notice may take the keyboard on some desktops; the window gets it
  // back, so that its shortcuts keep working after an edit.
  const bool active = isActiveWindow();
  // The processing notice stays over the window only for the time redraw_all takes.
  processing_->show_over(this);
  redraw_all();
  processing_->hide();
  if (active && !isActiveWindow()) activateWindow();
}

// The utilisation chart and the EF text both use the current Completion_Time as their horizon.
// apply_show_full comes last because the machine chart's limit depends on the same value.
void ResultsWindow::redraw_all() {
  for (GanttPage* page : {job_page_, machine_page_, order_page_}) redraw(*page);
  const SCH& current = state_.current_schedule;
  const int horizon = state_.current_values.Completion_Time;
  utilisation_->set_chart(utilisation_chart(current, problem_.Machines, horizon));
  QString text;
  for (const std::string& line : ef_formula_lines(current, horizon)) {
    text += QString::fromStdString(line) + QLatin1Char('\n');
  }
  ef_text_->setPlainText(text);
  apply_show_full();
}

// Draws the current layer with 0 and, when "Show initial data" is ticked and a snapshot exists,
// the snapshot's layer with 0.5 and the same ticks. Otherwise the initial layer is emptied.
// data_changed then lets the chart repaint, and the why-late panel is told about the page.
void ResultsWindow::redraw(GanttPage& page) {
  const ChartRecords current{state_.current_schedule, problem_.Orders, problem_.Jobs,
                             problem_.Machines};
  const Selection& ticks = page.list()->ticks();
  const bool initial = show_initial_->isChecked() && snapshot_ != nullptr;
  const bool details = show_details_->isChecked();
  // The notice of "Select Late" and "Sel. Overloaded" lasts until the chart changes.
  page.chart()->set_notice({});
  draw_chart(page.kind(), current, ticks, 0, details, page.current());
  page.current().active = true;
  if (initial) {
    const ChartRecords snapshot{snapshot_->sch, snapshot_->orders, snapshot_->jobs,
                                snapshot_->machines};
    draw_chart(page.kind(), snapshot, ticks, 0.5, details, page.initial());
    page.initial().active = true;
  } else {
    page.initial().reset(0, 0.5);
    page.initial().active = false;
  }
  page.chart()->data_changed();
  if (why_late_ != nullptr) why_late_->page_redrawn(page);
}

// With "Show full" unticked, the machine chart is cut at the latest completion time: the current
// one, or the larger of the current and the snapshot's while initial data is shown. Example:
// current 120 and snapshot 150 give a limit of 150. With it ticked the limit stays empty.
void ResultsWindow::apply_show_full() {
  std::optional<double> limit;
  if (!show_full_->isChecked()) {
    double hi = state_.current_values.Completion_Time;
    if (show_initial_->isChecked() && snapshot_ != nullptr) {
      hi = std::max(hi, static_cast<double>(snapshot_->values.Completion_Time));
    }
    limit = hi;
  }
  machine_page_->chart()->set_time_limit(limit);
}

// first is the line the selecting function returns, and 0 means nothing was ticked. The machine
// page never selects a line. The notice is set after redraw because redraw clears it.
void ResultsWindow::select_late(GanttPage& page) {
  const ChartRecords records{state_.current_schedule, problem_.Orders, problem_.Jobs,
                             problem_.Machines};
  Selection ticks;
  int first = 0;
  switch (page.kind()) {
    case GanttKind::kJob:
      first = select_late_jobs(records, ticks);
      break;
    case GanttKind::kOrder:
      first = select_late_orders(records, ticks);
      break;
    case GanttKind::kMachine:
      first = select_overloaded_machines(records, ticks);
      break;
  }
  page.list()->set_ticks(ticks);
  // "Select Late" also selects the first line it ticked.
  if (first > 0 && page.kind() != GanttKind::kMachine) page.select_line(first);
  redraw(page);
  if (first == 0) page.chart()->set_notice(nothing_selected_notice(page.kind()));
}

// The save button is enabled for pages up to kUtilisation, so the EF text and plan pages cannot be
// saved as charts.
void ResultsWindow::chart_page_changed(int index) {
  const bool order = index == static_cast<int>(ChartPage::kOrder);
  const bool machine = index == static_cast<int>(ChartPage::kMachine);
  show_details_->setVisible(order);
  show_details_->setEnabled(order);
  show_full_->setVisible(machine);
  show_full_->setEnabled(machine);
  save_chart_->setEnabled(index <= static_cast<int>(ChartPage::kUtilisation));
}

void ResultsWindow::pointer_height_changed(int height) {
  // Each step below the initial height makes the marks one point smaller.
  const int font = kMarkFontSize - std::max(0, kPointerHeight - height);
  for (GanttPage* page : {job_page_, machine_page_, order_page_}) {
    page->chart()->set_pointer_height(height);
    page->chart()->set_mark_font_size(font);
  }
}

// Full Window hides the figures and editor column; the chart panel then takes the whole width.
void ResultsWindow::full_window_toggled(bool on) { left_column_->setVisible(!on); }

// Hides the charts and the registered chart-only controls together. Ticking the box during a
// showing redraws, since refresh skipped the charts while it was unticked.
void ResultsWindow::show_gantt_toggled(bool on) {
  chart_panel_->setVisible(on);
  for (QWidget* w : with_charts_) w->setVisible(on);
  if (on && showing_) refresh();
}

// Registers a control so that later mode changes or Gantt toggles reach it, and sets its state now
// to match the current mode or box.
void ResultsWindow::add_editor_control(QWidget* control, EditorControl role) {
  switch (role) {
    case EditorControl::kSchedulingOnly:
      scheduling_only_.push_back(control);
      control->setVisible(scheduling_mode());
      break;
    case EditorControl::kSchedulingSelector:
      scheduling_selectors_.push_back(control);
      control->setEnabled(scheduling_mode());
      break;
    case EditorControl::kWithCharts:
      with_charts_.push_back(control);
      control->setVisible(show_gantt_->isChecked());
      break;
  }
}

// --- Recalculation and editing ---------------------------------------------

void ResultsWindow::recalculate(Recalc kind) {
  SCH& current = state_.current_schedule;
  // evaluate runs on the schedule first, then compute_objectives fills fresh from it. set_from
  // stores fresh with the schedule's counts before refresh shows the figures. Any freeze time set
  // in the why-late panel is cleared.
  evaluate(current, problem_);
  why_late_->set_freeze_time(std::nullopt);
  if (!scheduling_mode()) ui_.message("Job time data have been recalculated!");
  OBJ_VALUE fresh;
  diagnostic(" calc_obj_and_show_sch_data () calculate schedule data");
  compute_objectives(current, fresh, problem_);
  state_.current_values.set_from(fresh, current.n_orders, current.n_jobs, current.n_machines);
  refresh();
  // Only kinds other than kWithoutUndo push a step. A push enables Undo and disables Redo.
  if (kind != Recalc::kWithoutUndo && undo_list_ != nullptr) {
    undo_list_->push(current);
    undo_->setEnabled(true);
    redo_->setEnabled(false);
  }
}

void ResultsWindow::save_machine_sequence(int machine, const std::vector<std::string>& labels) {
  diagnostic(" calc_obj_and_show_sch_data() saves the ListBox1 job sequence! ");
  // When the labels cannot be set as the machine's sequence, nothing is recalculated.
  if (!state_.current_schedule.set_machine_sequence_from_labels(labels, machine, ui_)) return;
  recalculate(Recalc::kAfterSequenceEdit);
}

void ResultsWindow::modify_schedule() {
  diagnostic("Button1 load the ListBox1 and ComboBox7!");
  emit editor_refresh_requested();
  save_changes_->setEnabled(true);
}

// Updates only saved_, the copy closeEvent compares against; nothing is written to a file.
void ResultsWindow::save_changes() {
  if (saved_ == nullptr) return;
  if (!sequences_differ(state_.current_schedule, *saved_)) {
    ui_.message("There is no changes in the schedule!");
    return;
  }
  saved_->assign_from(state_.current_schedule);
  ui_.message("The schedule has been saved succesfully!");
}

void ResultsWindow::undo() {
  if (undo_list_ == nullptr) return;
  // A result of 0 or less changes nothing. A result of 2 also disables Undo, and any positive
  // result enables Redo. kWithoutUndo keeps the restored schedule from being pushed as a new step,
  // and modify_schedule then asks the editor to reload.
  const int result = undo_list_->undo(state_.current_schedule);
  if (result <= 0) return;
  if (result == 2) undo_->setEnabled(false);
  redo_->setEnabled(true);
  recalculate(Recalc::kWithoutUndo);
  modify_schedule();
}

void ResultsWindow::redo() {
  if (undo_list_ == nullptr) return;
  // Mirrors undo: a result of 2 disables Redo, and any positive result enables Undo.
  const int result = undo_list_->redo(state_.current_schedule);
  if (result <= 0) return;
  if (result == 2) redo_->setEnabled(false);
  undo_->setEnabled(true);
  recalculate(Recalc::kWithoutUndo);
  modify_schedule();
}

// --- Files -----------------------------------------------------------------

void ResultsWindow::export_schedule() {
  // Only the result kFileDone counts as success.
  const int result = export_sch(state_.current_schedule, ui_, state_.program_folder);
  ui_.message(result == kFileDone ? "Schedule has been exported into file successfully!"
                                  : "Schedule cannot be exported!");
}

void ResultsWindow::import_schedule() {
  FileDialogRequest request;
  request.title = "Import schedule";
  request.filter = "Schedule files (*.sch)|*.sch;*.SCH";
  request.initial_folder = state_.program_folder;
  const std::optional<std::string> path = ui_.open_file(request);
  if (!path) return;
  // A failed import returns before the undo list or the screen is touched.
  if (import_sch(state_.current_schedule, *path, problem_) != kFileDone) {
    ui_.message("Schedule cannot be inported!");
    return;
  }
  ui_.message("Schedule has been inported from file successfully!");
  // The undo list starts over with the imported schedule as its only step, so Undo cannot return
  // to the schedule it replaced. saved_ is left as it was, so closing can still offer to restore
  // it.
  undo_list_ = std::make_unique<UNDOLIST>(kUndoCapacity);
  undo_list_->push(state_.current_schedule);
  recalculate(Recalc::kWithoutUndo);
  undo_->setEnabled(false);
  redo_->setEnabled(false);
  ui_.message("Schedule has been refreshed on the screen successfully!");
  modify_schedule();
}

void ResultsWindow::release_schedule() {
  // Only the result kFileDone counts as success.
  const int result = release(state_.current_schedule, problem_, ui_, state_.program_folder);
  ui_.message(result == kFileDone ? "Schedule has been released successfully!"
                                  : "Schedule cannot be released!");
}

// Works only from the Gantt pages and the utilisation page. The suggested file is the page title
// with spaces turned into underscores, for example Machine_Utilization.png in the program folder.
void ResultsWindow::save_chart() {
  const int index = pages_->currentIndex();
  auto* gantt = qobject_cast<GanttPage*>(pages_->currentWidget());
  if (gantt == nullptr && index != static_cast<int>(ChartPage::kUtilisation)) return;
  QWidget* chart = gantt != nullptr ? static_cast<QWidget*>(gantt->chart())
                                    : static_cast<QWidget*>(utilisation_->chart());
  const std::string title = gantt != nullptr ? gantt_title(gantt->kind()) : "Machine Utilization";
  std::string name = title;
  std::replace(name.begin(), name.end(), ' ', '_');
  FileDialogRequest request;
  request.title = "Save chart";
  request.filter = "PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf";
  request.initial_folder = state_.program_folder;
  request.file_name = (std::filesystem::path(state_.program_folder) / (name + ".png")).string();
  request.default_extension = "png";
  const std::optional<SaveFileChoice> choice = ui_.save_file_choice(request);
  if (!choice) return;
  constexpr ChartFileFormat kByFilter[] = {ChartFileFormat::kPng, ChartFileFormat::kSvg,
                                           ChartFileFormat::kPdf};
  // A format recognised from the chosen path wins. Otherwise the filter index, clamped to 1..3,
  // picks it; for example filter 2 gives SVG, and the extension is added only when the path has
  // none.
  std::optional<ChartFileFormat> format = chart_format_of(choice->path);
  std::string path = choice->path;
  if (!format) {
    format = kByFilter[std::clamp(choice->filter_index, 1, 3) - 1];
    path = with_extension(path, chart_extension(*format));
  }
  // The file takes the chart widget's current size, and the painter callback renders the same
  // chart that is shown into the area it is given.
  const FileResult written =
      write_chart_file(path, *format, chart->size(), QString::fromStdString(title),
                       [gantt, this](QPainter& p, const QRectF& area) {
                         if (gantt != nullptr) {
                           gantt->chart()->render(p, area);
                         } else {
                           utilisation_->chart()->render(p, area);
                         }
                       });
  ui_.message(written ? "The chart has been saved into " + path
                      : "The chart cannot be saved into " + path + ": " + written.reason);
}

void ResultsWindow::save_task_table() {
  FileDialogRequest request;
  request.title = "Save task table";
  request.filter = "CSV file (*.csv)|*.csv";
  request.initial_folder = state_.program_folder;
  request.file_name = (std::filesystem::path(state_.program_folder) / "tasks.csv").string();
  request.default_extension = "csv";
  const std::optional<std::string> chosen = ui_.save_file(request);
  if (!chosen) return;
  // ".csv" is added only when the chosen name has no extension.
  const std::string path = with_extension(*chosen, ".csv");
  const FileResult written = write_text_file(
      path,
      task_table_csv(state_.current_schedule, problem_.Orders, problem_.Jobs, problem_.Machines));
  ui_.message(written ? "The task table has been saved into " + path
                      : "The task table cannot be saved into " + path + ": " + written.reason);
}

// --- Other windows ---------------------------------------------------------

void ResultsWindow::show_result_charts() {
  if (ResultChartWindow* chart = windows_.chart) {
    chart->hide();
    // It belongs to this window, which may be modal, and comes up over it.
    chart->show_on(ResultChartWindow::Page::kAverage, this);
  }
}

void ResultsWindow::show_input_data() {
  // Does nothing when no input data window exists.
  if (windows_.input_data != nullptr) windows_.input_data->exec_browsing();
}

void ResultsWindow::select_colors() {
  if (windows_.colors == nullptr) return;
  // During a showing everything is redrawn after the dialog, so the charts are drawn again once it
  // closes.
  windows_.colors->run();
  if (showing_) refresh();
}

// --- For tests ---------------------------------------------------------------

QPushButton* ResultsWindow::button(const QString& text) const {
  return child_with_text<QPushButton>(*this, text);
}

QCheckBox* ResultsWindow::check_box(const QString& text) const {
  return child_with_text<QCheckBox>(*this, text);
}

// Returns null for any index outside 0..8.
QLineEdit* ResultsWindow::figure(int k) const { return k >= 0 && k < 9 ? figures_[k] : nullptr; }

// The utilisation, EF and plan pages give null, which show_only treats as "nothing to do".
GanttPage* ResultsWindow::gantt_page(ChartPage page) const {
  switch (page) {
    case ChartPage::kJob:
      return job_page_;
    case ChartPage::kMachine:
      return machine_page_;
    case ChartPage::kOrder:
      return order_page_;
    default:
      return nullptr;
  }
}

}  // namespace vema
