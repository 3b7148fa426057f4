/*
 * Shows a running schedule generation: its name, step counts, start and current time and its best
 * objective values, all taken from RunStatus. A run calls begin_run, then show_start and
 * show_status as it goes, and end_run at the end. The loop and tabu fields, the Stop button and
 * the time limit write straight into the shared ProcessState, which the run reads. Three check
 * boxes open and place the chart, priority and operators windows beside this one, and each is
 * unchecked when its window emits closed. A one-second clock, a half-second chart refresh and a
 * single-shot time-limit timer drive the updates, and labels are reached by object name through a
 * cache.
 */
#include "search/windows/progress_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "common/windows/window_frame.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/result_chart_window.h"

namespace vema {

namespace {

constexpr int kClockInterval = 1000;  // ms
constexpr int kChartInterval = 500;   // ms
// The largest accepted limit; 241 minutes is 14,460,000 ms, which still fits the int the timer
// takes.
constexpr int kMaxTimeLimit = 241;    // minutes
constexpr int kMillisecondsPerMinute = 60 * 1000;

const QString kTimerInactive = QStringLiteral("Timer inactive");
// Followed by the time of day at which the timer was armed, as hh:mm:ss.
const QString kTimerActive = QStringLiteral("Timer active! Start time: ");

QString time_of_day() { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); }

// A label that shows a value of the run; a new run clears it.
QLabel* value_label(const QString& name, QWidget* parent, QList<QLabel*>& values) {
  auto* label = new QLabel(parent);
  values.append(label);
  label->setObjectName(name);
  // Sized for seven digits so growing values do not widen the columns.
  label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("0000000")));
  return label;
}

// The size of a window with its frame. A window that was never shown nor
// sized yet takes the size its contents ask for, as its first showing would.
QSize outer_size(QWidget& window) {
  if (!window.isVisible() && !window.testAttribute(Qt::WA_Resized)) {
    window.ensurePolished();
    window.adjustSize();
  }
  return window.frameGeometry().size();
}

int right_edge(const QRect& r) { return r.x() + r.width(); }    // first pixel to the right
int bottom_edge(const QRect& r) { return r.y() + r.height(); }  // first pixel below

// A spin box the planner changes only through its arrows (and the arrow
// keys): its text cannot be typed into.
QSpinBox* arrow_field(int maximum, QWidget* parent) {
  auto* field = new QSpinBox(parent);
  field->setRange(1, maximum);
  // Each arrow step moves by 5 from 1: 1, 6, 11 and so on, clamped at the maximum.
  field->setSingleStep(5);
  field->setValue(1);
  if (auto* edit = field->findChild<QLineEdit*>()) edit->setReadOnly(true);
  field->setMinimumWidth(QFontMetrics(field->font()).horizontalAdvance(QStringLiteral("00000")) +
                         40);
  return field;
}

}  // namespace

ProgressWindow::ProgressWindow(ProcessState& state, QWidget* main_window, ResultChartWindow& chart,
                               ObjectiveFunctionsWindow& objectives,
                               SearchingOperatorsWindow& operators)
    : QWidget(main_window, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      main_window_(main_window),
      chart_(chart),
      objectives_(objectives),
      operators_(operators) {
  // The window flags give a title bar with no close button.
  setWindowTitle(QStringLiteral("Generating Schedule"));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);

  // Run identification, steps and times.
  auto* title = value_label(QStringLiteral("title"), this, value_labels_);
  QFont title_font = title->font();
  title_font.setBold(true);
  title_font.setPointSizeF(title_font.pointSizeF() * 1.4);
  title->setFont(title_font);
  title->setAlignment(Qt::AlignHCenter);
  layout->addWidget(title);
  auto* subtitle = value_label(QStringLiteral("subtitle"), this, value_labels_);
  subtitle->setAlignment(Qt::AlignHCenter);
  layout->addWidget(subtitle);

  auto* run_grid = new QGridLayout;
  run_grid->setHorizontalSpacing(6);
  // The start time and the current time each span all four columns of the step line.
  run_grid->addWidget(value_label(QStringLiteral("start_time"), this, value_labels_), 0, 0, 1, 4);
  step_caption_ = new QLabel(QStringLiteral("STEP:"), this);
  step_caption_->setObjectName(QStringLiteral("step_caption"));
  run_grid->addWidget(step_caption_, 1, 0);
  auto* step = value_label(QStringLiteral("step"), this, value_labels_);
  step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  run_grid->addWidget(step, 1, 1);
  auto* slash = new QLabel(QStringLiteral("/"), this);
  slash->setObjectName(QStringLiteral("steps_slash"));
  run_grid->addWidget(slash, 1, 2);
  run_grid->addWidget(value_label(QStringLiteral("steps"), this, value_labels_), 1, 3);
  auto* best_caption = new QLabel(QStringLiteral("The best step:"), this);
  best_caption->setObjectName(QStringLiteral("best_step_caption"));
  run_grid->addWidget(best_caption, 2, 0);
  auto* best_step = value_label(QStringLiteral("best_step"), this, value_labels_);
  best_step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  run_grid->addWidget(best_step, 2, 1);
  run_grid->addWidget(value_label(QStringLiteral("current_time"), this, value_labels_), 3, 0, 1, 4);
  // Only the last column stretches, so the step numbers, the slash and the caption stay close
  // together.
  run_grid->setColumnStretch(3, 1);
  layout->addLayout(run_grid);

  // The run's best values.
  objectives_group_ = new QGroupBox(QStringLiteral("Objective functions"), this);
  auto* values = new QGridLayout(objectives_group_);
  values->setVerticalSpacing(2);
  // The second name of each pair is the object name that show_status looks up through label().
  const std::pair<const char*, const char*> kValueRows[] = {
      {"Num. of late orders:", "late_orders"},
      {"Num. of late jobs:", "late_jobs"},
      {"Sum of tardiness:", "sum_tardiness"},
      {"Max tardiness:", "max_tardiness"},
      {"Num of setups:", "setups"},
      {"Completion time:", "completion_time"}};
  int row = 0;
  for (const auto& [caption, name] : kValueRows) {
    values->addWidget(new QLabel(QString::fromLatin1(caption), objectives_group_), row, 0);
    auto* value = value_label(QString::fromLatin1(name), objectives_group_, value_labels_);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    values->addWidget(value, row, 1);
    ++row;
  }
  values->setColumnStretch(2, 1);

  // The deviations from the released plan, for a rescheduling run.
  rescheduling_group_ =
      new QGroupBox(QStringLiteral("Rescheduling  Objective func."), objectives_group_);
  auto* deviations = new QGridLayout(rescheduling_group_);
  deviations->setVerticalSpacing(2);
  const std::pair<const char*, const char*> kDeviationRows[] = {
      {"Late orders      dev.:", "late_orders"},
      {"Late jobs           dev.:", "late_jobs"},
      {"Mach. setups   dev.:", "setups"}};
  row = 0;
  for (const auto& [caption, name] : kDeviationRows) {
    // The suffixes keep these names apart from the value labels of the same base, since findChild
    // searches all descendants.
    const QString base = QString::fromLatin1(name);
    deviations->addWidget(new QLabel(QString::fromLatin1(caption), rescheduling_group_), row, 0);
    auto* deviation =
        value_label(base + QStringLiteral("_dev"), rescheduling_group_, value_labels_);
    deviation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    deviations->addWidget(deviation, row, 1);
    deviations->addWidget(new QLabel(QStringLiteral("new:"), rescheduling_group_), row, 2);
    auto* fresh = value_label(base + QStringLiteral("_new"), rescheduling_group_, value_labels_);
    fresh->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    deviations->addWidget(fresh, row, 3);
    ++row;
  }
  deviations->setColumnStretch(4, 1);
  // After the deviation loop row is 3, so the group lands in grid row 9, below the six value rows
  // 0 to 5.
  values->addWidget(rescheduling_group_, row + 6, 0, 1, 3);
  layout->addWidget(objectives_group_);

  // The windows beside this one.
  chart_box_ = new QCheckBox(QStringLiteral("Chart visible"), this);
  priority_box_ = new QCheckBox(QStringLiteral("Priority control visible"), this);
  operators_box_ = new QCheckBox(QStringLiteral("Search operators visible"), this);
  layout->addWidget(chart_box_);
  layout->addWidget(priority_box_);
  layout->addWidget(operators_box_);

  // The live run parameters.
  controls_group_ = new QGroupBox(QStringLiteral("Control parameters"), this);
  auto* controls = new QGridLayout(controls_group_);
  // Both fields start at 1 and are set from the run state in begin_run.
  loops_ = arrow_field(999, controls_group_);
  tabu_ = arrow_field(9999, controls_group_);
  auto* loops_caption = new QLabel(QStringLiteral("Num. of loops:"), controls_group_);
  loops_caption->setBuddy(loops_);
  auto* tabu_caption = new QLabel(QStringLiteral("TabuList size:"), controls_group_);
  tabu_caption->setBuddy(tabu_);
  controls->addWidget(loops_caption, 0, 0);
  controls->addWidget(loops_, 0, 1);
  controls->addWidget(tabu_caption, 1, 0);
  controls->addWidget(tabu_, 1, 1);
  controls->setColumnStretch(2, 1);
  layout->addWidget(controls_group_);

  // The time limit.
  auto* limit_row = new QHBoxLayout;
  auto* limit_caption = new QLabel(QStringLiteral("Max scheduling time:"), this);
  time_limit_ = new QLineEdit(this);
  time_limit_->setFixedWidth(
      QFontMetrics(time_limit_->font()).horizontalAdvance(QStringLiteral("00000")) + 12);
  limit_caption->setBuddy(time_limit_);
  limit_row->addWidget(limit_caption);
  limit_row->addWidget(time_limit_);
  limit_row->addWidget(new QLabel(QStringLiteral("min"), this));
  limit_row->addStretch(1);
  layout->addLayout(limit_row);
  time_limit_status_ = new QLabel(this);
  time_limit_status_->setObjectName(QStringLiteral("time_limit_status"));
  layout->addWidget(time_limit_status_);

  stop_ = new QPushButton(QStringLiteral("Stop"), this);
  layout->addSpacing(6);
  layout->addWidget(stop_);
  layout->addStretch(1);

  // The window is as wide as its widest line ever gets, the active timer
  // line included, and keeps that width whatever the run shows.
  time_limit_status_->setText(kTimerActive + QStringLiteral("00:00:00"));
  setFixedWidth(std::max(sizeHint().width(), 260));
  time_limit_status_->setText(kTimerInactive);
  // Stays hidden until a run's status asks for the deviations.
  rescheduling_group_->hide();

  time_limit_timer_ = new QTimer(this);
  time_limit_timer_->setSingleShot(true);
  chart_timer_ = new QTimer(this);
  chart_timer_->setInterval(kChartInterval);
  clock_ = new QTimer(this);
  clock_->setInterval(kClockInterval);

  // Stop only raises the flag; the run itself decides when to end.
  connect(stop_, &QPushButton::clicked, this, [this] { state_.stop_requested = true; });
  connect(loops_, &QSpinBox::valueChanged, this,
          [this](int value) { state_.run.loops_per_step = value; });
  connect(tabu_, &QSpinBox::valueChanged, this,
          [this](int value) { state_.run.tabu_size = value; });
  connect(time_limit_, &QLineEdit::textChanged, this, &ProgressWindow::time_limit_edited);
  connect(time_limit_timer_, &QTimer::timeout, this, &ProgressWindow::time_limit_expired);
  connect(chart_timer_, &QTimer::timeout, this, &ProgressWindow::chart_tick);
  connect(clock_, &QTimer::timeout, this, &ProgressWindow::clock_tick);
  connect(chart_box_, &QCheckBox::toggled, this, &ProgressWindow::chart_box_toggled);
  connect(priority_box_, &QCheckBox::toggled, this, &ProgressWindow::priority_box_toggled);
  connect(operators_box_, &QCheckBox::toggled, this, &ProgressWindow::operators_box_toggled);
  // The side windows closed by themselves.
  connect(&chart_, &ResultChartWindow::closed, this, [this] { chart_box_->setChecked(false); });
  connect(&objectives_, &ObjectiveFunctionsWindow::closed, this,
          [this] { priority_box_->setChecked(false); });
  connect(&operators_, &SearchingOperatorsWindow::closed, this,
          [this] { operators_box_->setChecked(false); });
}

void ProgressWindow::begin_run(const RunStatus& status) {
  // Unchecking fires the toggled handlers, which close any side windows left open by an earlier
  // run; a box that is already off emits nothing.
  chart_box_->setChecked(false);
  priority_box_->setChecked(false);
  operators_box_->setChecked(false);
  for (QLabel* value : value_labels_) value->clear();
  {
    // Without the blockers, setValue would write back into the state; a stored value of 0 would be
    // clamped to 1 by the spin box and then stored as 1.
    const QSignalBlocker block_loops(loops_);
    const QSignalBlocker block_tabu(tabu_);
    loops_->setValue(state_.run.loops_per_step);
    tabu_->setValue(state_.run.tabu_size);
  }
  show_heading(status);
  // Placed before show() so the window first appears at its final position.
  place_window();
  show();
  raise();
  // The first tick comes one second later, so the current time stays blank until then.
  if (shows_times(status)) clock_->start();
}

void ProgressWindow::show_start(const RunStatus& status) { show_heading(status); }

void ProgressWindow::show_status(const RunStatus& status) {
  show_heading(status);
  // Only the runs that show their best values have a best step.
  if (!status.show_objectives) return;
  label(QStringLiteral("best_step"))->setText(QString::number(status.best_step));
  const OBJ_VALUE& best = status.best_values;
  label(QStringLiteral("late_orders"))->setText(QString::number(best.n_of_Late_Orders));
  label(QStringLiteral("late_jobs"))->setText(QString::number(best.n_of_Late_Jobs));
  label(QStringLiteral("sum_tardiness"))->setText(QString::number(best.sumTardiness));
  label(QStringLiteral("max_tardiness"))->setText(QString::number(best.max_Tardiness));
  label(QStringLiteral("setups"))->setText(QString::number(best.n_of_Setup));
  label(QStringLiteral("completion_time"))->setText(QString::number(best.Completion_Time));
  if (status.show_rescheduling) {
    const auto& d = best.deviation;
    label(QStringLiteral("late_orders_dev"))->setText(QString::number(d[7]));
    label(QStringLiteral("late_orders_new"))->setText(QString::number(d[8]));
    label(QStringLiteral("late_jobs_dev"))->setText(QString::number(d[3]));
    label(QStringLiteral("late_jobs_new"))->setText(QString::number(d[4]));
    label(QStringLiteral("setups_dev"))->setText(QString::number(d[9]));
    label(QStringLiteral("setups_new"))->setText(QString::number(d[10]));
  }
}

// The batch run and the performance test have no start time, clock or
// best step to show: the batch run shows only its name and mode, the test
// its iterations.
bool ProgressWindow::shows_times(const RunStatus& status) {
  return status.kind != RunKind::kBatch && status.kind != RunKind::kPerfTest;
}

// The groups and lines the run fills, the run's name, its start and where it
// stands in its count.
void ProgressWindow::show_heading(const RunStatus& status) {
  // Visibility is set on every call, so a status can change which groups show during a run.
  objectives_group_->setVisible(status.show_objectives);
  rescheduling_group_->setVisible(status.show_rescheduling);
  controls_group_->setVisible(status.show_controls);
  const bool times = shows_times(status);
  for (const char* name : {"start_time", "best_step_caption", "best_step", "current_time"}) {
    label(QString::fromLatin1(name))->setVisible(times);
  }
  for (const char* name : {"step_caption", "step", "steps_slash", "steps"}) {
    // The performance test keeps its step line, for its iterations; only the batch run hides it.
    label(QString::fromLatin1(name))->setVisible(status.kind != RunKind::kBatch);
  }
  // Only the searches keep a history for the live chart.
  chart_box_->setVisible(status.kind == RunKind::kSearch);

  label(QStringLiteral("title"))->setText(QString::fromStdString(status.title));
  label(QStringLiteral("subtitle"))->setText(QString::fromStdString(status.subtitle));
  // An empty start time leaves the label blank, and there is no space after the colon.
  label(QStringLiteral("start_time"))
      ->setText(status.start_time.empty()
                    ? QString()
                    : QStringLiteral("Start time:") + QString::fromStdString(status.start_time));
  step_caption_->setText(status.counts_iterations ? QStringLiteral("Iteration:")
                                                  : QStringLiteral("STEP:"));
  // A step of 0 or less shows nothing.
  label(QStringLiteral("step"))
      ->setText(status.step > 0 ? QString::number(status.step) : QString());
  QString steps;
  // steps_text wins over steps: an empty text with steps at 50 shows "50", and an empty text with
  // steps at 0 shows nothing.
  if (!status.steps_text.empty()) {
    steps = QString::fromStdString(status.steps_text);
  } else if (status.steps > 0) {
    steps = QString::number(status.steps);
  }
  label(QStringLiteral("steps"))->setText(steps);
}

void ProgressWindow::show_again() {
  show();
  raise();
}

void ProgressWindow::end_run() {
  // Only the repeating timers stop here; the check boxes keep their state until the next begin_run
  // clears them.
  clock_->stop();
  chart_timer_->stop();
  hide();
}

QRect ProgressWindow::main_frame() const {
  // Falls back from the main window to this window's screen, then to the primary screen, then to a
  // 1024 x 768 rectangle.
  if (main_window_ != nullptr) return main_window_->frameGeometry();
  QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  return s != nullptr ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Inside the main window, below its caption, down to just above its bottom.
void ProgressWindow::place_window() {
  const QRect main = main_frame();
  const int top = main.y() + 26;
  // With the main frame at y 0 and 800 tall, top is 26 and the height is 800 - 2 - 26 = 772 less
  // frame_extra's height, because resize() sets the size inside the frame.
  const int height = bottom_edge(main) - 2 - top - frame_extra(*this, main_window_).height();
  move(main.x() + 4, top);
  // The width is fixed in the constructor, and the height never drops below what the layout needs.
  resize(width(), std::max(height, minimumSizeHint().height()));
}

// Right of this window up to just short of the main window's right edge,
// ending above the priority and operators windows when they stand below it
// (above the taller one when both do).
void ProgressWindow::place_chart() {
  const QRect self = frameGeometry();
  const QRect main = main_frame();
  // With this frame at x 4 and 300 wide, and the main frame's right edge at 1280, the chart starts
  // at 308 and is 1280 - 4 - 308 = 968 wide, but never less than 200.
  const int left = right_edge(self) + 4;
  const int top = self.y();
  int bottom = bottom_edge(self);
  for (QWidget* below : {static_cast<QWidget*>(&objectives_), static_cast<QWidget*>(&operators_)}) {
    // A visible window below pulls the bottom up to 4 pixels above its top; with both visible, the
    // higher top wins.
    if (below->isVisible()) bottom = std::min(bottom, below->frameGeometry().y() - 4);
  }
  const int width = std::max(right_edge(main) - 4 - left, 200);
  // Never shorter than 150, even when a window below sits close under the top.
  const QRect frame(left, top, width, std::max(bottom - top, 150));
  chart_.place(kept_inside(frame, desktop_around(frame)));
}

// Shows a side window at the given left edge with its bottom 2 pixels above
// the main window's bottom edge.
void ProgressWindow::show_above_main_bottom(QWidget& window, int left) {
  const int bottom = bottom_edge(main_frame()) - 2;
  // outer_size gives the frame size, so the frame's bottom, not its client area's, is aimed at the
  // target line.
  window.move(left, bottom - outer_size(window).height());
  window.show();
  // Showing may settle the window at another height than it asked for.
  const QRect frame = window.frameGeometry();
  if (bottom_edge(frame) != bottom) window.move(left, bottom - frame.height());
  // On a narrow desktop the window slides left rather than past its edge.
  keep_on_desktop(window);
}

void ProgressWindow::chart_box_toggled(bool on) {
  if (on) {
    place_chart();
    chart_.show_on(ResultChartWindow::Page::kObjValues);
    // The chart refresh runs only while this box is checked.
    chart_timer_->start();
  } else {
    chart_timer_->stop();
    if (chart_.isVisible()) chart_.close();
    chart_.recentre_next_show();
  }
}

void ProgressWindow::priority_box_toggled(bool on) {
  if (on) {
    // While the priority window is open during a run, slider moves reach the priorities at once.
    objectives_.set_active_control(true);
    show_above_main_bottom(objectives_, right_edge(frameGeometry()) + 4);
    // The chart's bottom depends on the windows below it, so it is placed again.
    if (chart_.isVisible()) place_chart();
  } else {
    objectives_.set_active_control(false);
    if (objectives_.isVisible()) objectives_.close();
  }
}

void ProgressWindow::operators_box_toggled(bool on) {
  if (on) {
    operators_.set_counters_visible(true);
    // The operators window goes to the right of where the objectives window sits: with this frame
    // ending at 304 and the objectives window 250 wide, its left edge is 304 + 250 + 8 = 562.
    show_above_main_bottom(operators_,
                           right_edge(frameGeometry()) + outer_size(objectives_).width() + 8);
    if (chart_.isVisible()) place_chart();
  } else if (operators_.isVisible()) {
    operators_.close();
  }
}

void ProgressWindow::time_limit_edited(const QString& text) {
  // Checking each character turns away text such as a leading sign, which toInt would still parse.
  const bool digits_only =
      std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  bool ok = false;
  const int minutes = text.toInt(&ok);
  // "0" and "242" are turned away and cleared; "30" arms the timer for 1,800,000 ms.
  if (text.isEmpty() || !digits_only || !ok || minutes < 1 || minutes > kMaxTimeLimit) {
    time_limit_timer_->stop();
    time_limit_status_->setText(kTimerInactive);
    // Clearing comes back here with an empty text, which only disarms.
    if (!text.isEmpty()) time_limit_->clear();
    return;
  }
  // Each valid edit re-arms the timer from now: typing "30" arms 3 minutes at the "3", then 30
  // minutes at the "0".
  time_limit_timer_->start(minutes * kMillisecondsPerMinute);
  time_limit_status_->setText(kTimerActive + time_of_day());
}

void ProgressWindow::time_limit_expired() {
  time_limit_timer_->stop();
  time_limit_status_->setText(kTimerInactive);
  // Clearing brings time_limit_edited an empty text, which stops the timer again and shows it as
  // inactive.
  time_limit_->clear();
  // The run asks whether to stop at the start of its next step.
  state_.stop_requested = true;
}

void ProgressWindow::chart_tick() {
  // While the chart is hidden history_plotted stays put, so the next visible tick appends
  // everything gathered meanwhile.
  if (!chart_.isVisible()) return;
  RunStatus& status = state_.status;
  // Appends the entries from history_plotted up to history_count, then marks them plotted so the
  // next tick sends only newer ones.
  chart_.append_history(status, status.history_plotted, status.history_count);
  status.history_plotted = status.history_count;
}

void ProgressWindow::clock_tick() {
  label(QStringLiteral("current_time"))->setText(QStringLiteral("Current time: ") + time_of_day());
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  // Closing this window asks the run to stop and closes the side windows, whose closed signals
  // then uncheck the boxes.
  state_.stop_requested = true;
  if (chart_.isVisible()) chart_.close();
  if (objectives_.isVisible()) objectives_.close();
  if (operators_.isVisible()) operators_.close();
  QWidget::closeEvent(event);
}

// Looked up once per name: the labels are refreshed at every step of a run.
QLabel* ProgressWindow::label(const QString& name) const {
  // operator[] inserts a null entry for a new name, and a name still not found is searched again
  // on each later call.
  QLabel*& found = labels_[name];
  if (found == nullptr) found = findChild<QLabel*>(name);
  return found;
}
QCheckBox* ProgressWindow::chart_visible_box() const { return chart_box_; }
QCheckBox* ProgressWindow::priority_visible_box() const { return priority_box_; }
QCheckBox* ProgressWindow::operators_visible_box() const { return operators_box_; }
QSpinBox* ProgressWindow::loops_field() const { return loops_; }
QSpinBox* ProgressWindow::tabu_field() const { return tabu_; }
QLineEdit* ProgressWindow::time_limit_field() const { return time_limit_; }
QLabel* ProgressWindow::time_limit_label() const { return time_limit_status_; }
QPushButton* ProgressWindow::stop_button() const { return stop_; }
QTimer* ProgressWindow::time_limit_timer() const { return time_limit_timer_; }
QTimer* ProgressWindow::chart_timer() const { return chart_timer_; }
QTimer* ProgressWindow::clock_timer() const { return clock_; }
QGroupBox* ProgressWindow::objectives_group() const { return objectives_group_; }
QGroupBox* ProgressWindow::rescheduling_group() const { return rescheduling_group_; }
QGroupBox* ProgressWindow::controls_group() const { return controls_group_; }

}  // namespace vema
