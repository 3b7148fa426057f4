// The "Generating Schedule" window: its labels, the live controls that reach
// the running search, the time limit, the live chart and the side windows.
#include "search/windows/progress_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QXYSeries>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "gui/gui_test_support.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/result_chart_window.h"

namespace vema {
namespace {

using Page = ResultChartWindow::Page;

// The application's windows around one progress window, on a main window
// that fills a 1366 x 768 desktop below its task bar.
struct Rig {
  // One process state is shared by every window: the objectives and operators windows receive its
  // priority members and the progress window receives the whole state. The tests therefore read
  // run parameters, status and stop_requested straight from it.
  ProcessState state;
  QWidget main;
  // Each side window has the main window as its parent. The tests measure each side window's frame
  // against the main window's frame.
  ResultChartWindow chart{&main};
  ObjectiveFunctionsWindow objectives{state.priorities, &main};
  SearchingOperatorsWindow operators{state.operator_priority, &main};
  // Members are constructed in declaration order, so the three side windows exist before the
  // progress window is handed them. On teardown the progress window is destroyed first.
  ProgressWindow progress{state, &main, chart, objectives, operators};

  Rig() {
    // 728 is the 768-pixel desktop height less 40 pixels for the task bar. The placement
    // expectations are built on this frame.
    main.setGeometry(0, 0, 1366, 728);
    main.show();
  }
};

// What a tabu search run shows after its first improvements.
RunStatus search_status() {
  RunStatus status;
  status.title = "VEMA Solver";
  status.start_time = "09:15:02";
  status.steps = 2000;
  status.step = 37;
  status.best_step = 35;
  // This is a reference, so the assignments below fill status.best_values itself.
  OBJ_VALUE& v = status.best_values;
  v.n_of_Late_Orders = 3;
  v.n_of_Late_Jobs = 11;
  v.sumTardiness = 1250;
  v.max_Tardiness = 240;
  v.n_of_Setup = 48;
  v.Completion_Time = 13870;
  // Indexes 1..kDeviations are written, so measure d shows 100 + d. For example, measure 7 shows
  // 107 in the late_orders_dev label, and index 0 is left untouched.
  for (int d = 1; d <= kDeviations; ++d) v.deviation[static_cast<size_t>(d)] = 100 + d;
  return status;
}

// Gives the run history entries 1..count - 1, each value its index.
void write_history(RunStatus& status, int count) {
  // Resizing keeps entries already written. A later call with a larger count only appends.
  status.history.resize(static_cast<size_t>(count));
  // The loop starts at history_count, so a second call writes only the new entries. After
  // write_history(status, 8), a call with 11 fills 8, 9 and 10. Series k of entry h holds (k + 1)
  // * h.
  for (int h = status.history_count; h < count; ++h) {
    OBJ_VALUE& v = status.history[static_cast<size_t>(h)];
    v.n_of_Late_Orders = h;
    v.n_of_Late_Jobs = 2 * h;
    v.max_Tardiness = 3 * h;
    v.n_of_Setup = 4 * h;
    v.Completion_Time = 5 * h;
  }
  // history_count marks how many entries exist. The chart's history_plotted is compared against
  // it.
  status.history_count = count;
}

// Emits the timer's timeout signal at once instead of waiting out the interval. The emission does
// not stop the timer, so any later inactive check shows that the window stopped it.
void tick(QTimer* timer) { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); }

// Asks the field's current style where the up button lies in the field's own coordinates. The
// click then lands on the arrow whatever style is active.
QRect up_arrow(QSpinBox* field) {
  QStyleOptionSpinBox option;
  option.initFrom(field);
  option.rect = field->rect();
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                       QStyle::SC_SpinBoxEditField;
  option.buttonSymbols = field->buttonSymbols();
  // Both steps are marked enabled so the style lays out an active up button regardless of the
  // field's value.
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  option.frame = field->hasFrame();
  return field->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, field);
}

// x + width is one past QRect::right(), which returns x + width - 1. The 4-pixel gaps below are
// measured from this exclusive edge.
int right_edge(const QRect& r) { return r.x() + r.width(); }
int bottom_edge(const QRect& r) { return r.y() + r.height(); }

}  // namespace

class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls init before and cleanup after every test function, so each test starts from a
  // freshly built Rig with default state.
  void init() { rig_ = std::make_unique<Rig>(); }
  void cleanup() { rig_.reset(); }

  void beginRunPlacesWindowAndResetsIt();
  void labelsFollowTheRun_data();
  void labelsFollowTheRun();
  void arrowsWriteTheLiveParameters();
  void stopAndClosingRequestAStop();
  void timeLimitField_data();
  void timeLimitField();
  void timeLimitExpiryRequestsAStop();
  void liveChartDrawsEachEntryOnce();
  void sideWindowsFollowTheirBoxes();
  void sideWindowsStayOnANarrowDesktop();
  void screenshot();

 private:
  std::unique_ptr<Rig> rig_;
};

void ProgressWindowTest::beginRunPlacesWindowAndResetsIt() {
  Rig& r = *rig_;
  ProgressWindow& w = r.progress;
  QCOMPARE(w.windowTitle(), QStringLiteral("Generating Schedule"));
  // The window offers no close, minimize or maximize buttons. Equal minimum and maximum widths fix
  // its width.
  QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
  QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
  QCOMPARE(w.minimumWidth(), w.maximumWidth());
  QCOMPARE(w.time_limit_label()->text(), QStringLiteral("Timer inactive"));

  // A previous run left values, open side windows and other field values.
  w.begin_run(search_status());
  w.show_status(search_status());
  w.chart_visible_box()->setChecked(true);
  w.priority_visible_box()->setChecked(true);
  w.operators_visible_box()->setChecked(true);
  QVERIFY(r.chart.isVisible() && r.objectives.isVisible() && r.operators.isVisible());
  w.end_run();
  QVERIFY(!w.isVisible());
  QVERIFY(!w.clock_timer()->isActive());

  // The spin fields must be loaded from these state values by the next begin_run, not kept from
  // the last run.
  r.state.run.loops_per_step = 120;
  r.state.run.tabu_size = 300;
  RunStatus next;
  next.title = "VEMA Solver";
  w.begin_run(next);

  QVERIFY(w.isVisible());
  QVERIFY(!w.chart_visible_box()->isChecked());
  QVERIFY(!w.priority_visible_box()->isChecked());
  QVERIFY(!w.operators_visible_box()->isChecked());
  QVERIFY(!r.chart.isVisible() && !r.objectives.isVisible() && !r.operators.isVisible());
  QCOMPARE(w.loops_field()->value(), 120);
  QCOMPARE(w.tabu_field()->value(), 300);
  // Loading the field must not write a different value back into the state.
  QCOMPARE(r.state.run.loops_per_step, 120);
  for (const char* name : {"step", "steps", "best_step", "start_time", "current_time",
                           "late_orders", "completion_time", "setups_new"}) {
    QVERIFY2(w.label(QString::fromLatin1(name))->text().isEmpty(), name);
  }
  QCOMPARE(w.label(QStringLiteral("title"))->text(), QStringLiteral("VEMA Solver"));
  QVERIFY(w.clock_timer()->isActive());
  QCOMPARE(w.clock_timer()->interval(), 1000);

  // Inside the main window below its caption, down to 2 pixels above its
  // bottom, and everything fits on a 768-pixel desktop.
  const QRect frame = w.frameGeometry();
  // (4, 26) is the frame's top-left inside the main window, which sits at the desktop origin. The
  // bottom stops 2 pixels above the main window's bottom.
  QCOMPARE(frame.topLeft(), QPoint(4, 26));
  QCOMPARE(bottom_edge(frame), bottom_edge(r.main.frameGeometry()) - 2);
  // The window must fit in the height it was given without squeezing below its layout's minimum.
  QVERIFY(w.minimumSizeHint().height() <= frame.height());

  // The clock shows the time of day.
  tick(w.clock_timer());
  // One clock tick formats the time of day as HH:MM:SS.
  QVERIFY(QRegularExpression(QStringLiteral("^Current time: \\d\\d:\\d\\d:\\d\\d$"))
              .match(w.label(QStringLiteral("current_time"))->text())
              .hasMatch());
}

void ProgressWindowTest::labelsFollowTheRun_data() {
  QTest::addColumn<int>("kind");
  // Each row's kind is an index into the kinds array in the test. The five expected strings are
  // compared in this order.
  QTest::addColumn<QStringList>("expected");  // step caption, step, steps, best step, late jobs
  QTest::addColumn<bool>("objectives");
  QTest::addColumn<bool>("rescheduling");
  QTest::addColumn<bool>("controls");
  QTest::addColumn<bool>("steps_shown");  // the "STEP:" or "Iteration:" line
  QTest::addColumn<bool>("times_shown");  // start, best step and clock
  QTest::addColumn<bool>("chart_box");
  QTest::newRow("tabu search") << 0 << QStringList{"STEP:", "37", "2000", "35", "11"} << true
                               << false << true << true << true << true;
  QTest::newRow("rescheduling") << 1 << QStringList{"STEP:", "37", "2000", "35", "11"} << true
                                << true << true << true << true << true;
  // An enumeration shows the run's steps_text, not the numeric steps. Its best step and late jobs
  // stay empty.
  QTest::newRow("enumeration") << 2 << QStringList{"STEP:", "37", "1.2096e+07", "", ""} << false
                               << false << false << true << true << false;
  // counts_iterations switches the caption to "Iteration:". The run has no start time, so times
  // and the clock stay hidden.
  QTest::newRow("performance test") << 3 << QStringList{"Iteration:", "37", "2000", "", ""} << false
                                    << false << false << true << false << false;
  // A batch run, with steps and step both 0, leaves the whole step line hidden and empty.
  QTest::newRow("batch") << 4 << QStringList{"STEP:", "", "", "", ""} << false << false << false
                         << false << false << false;
}

// Guards against the batch run and the performance test showing empty
// "STEP:  /" and "The best step:" lines and a "Chart visible" box that opens
// an empty chart: each run shows the lines it fills and no others.
void ProgressWindowTest::labelsFollowTheRun() {
  QFETCH(int, kind);
  QFETCH(QStringList, expected);
  QFETCH(bool, objectives);
  QFETCH(bool, rescheduling);
  QFETCH(bool, controls);
  QFETCH(bool, steps_shown);
  QFETCH(bool, times_shown);
  QFETCH(bool, chart_box);
  ProgressWindow& w = rig_->progress;
  RunStatus status = search_status();
  const RunKind kinds[] = {RunKind::kSearch, RunKind::kSearch, RunKind::kEnumeration,
                           RunKind::kPerfTest, RunKind::kBatch};
  // Kinds 0 and 1 both map to a search. Row 1 differs only by the rescheduling group turned on
  // below.
  status.kind = kinds[kind];
  status.show_rescheduling = kind == 1;
  // Enumeration, performance test and batch hide both the objectives and the live controls.
  if (kind >= 2) {
    status.show_objectives = false;
    status.show_controls = false;
  }
  if (kind == 2) status.steps_text = "1.2096e+07";
  status.counts_iterations = kind == 3;
  // The performance test and batch run carry no start time, which matches their times_shown being
  // false.
  if (kind >= 3) status.start_time.clear();
  if (kind == 4) {
    status.subtitle = "Batch scheduling mode";
    status.steps = 0;
    status.step = 0;
  }

  w.begin_run(status);
  w.show_status(status);

  QCOMPARE(w.objectives_group()->isVisible(), objectives);
  QCOMPARE(w.rescheduling_group()->isVisible(), rescheduling);
  QCOMPARE(w.controls_group()->isVisible(), controls);
  QCOMPARE(w.label(QStringLiteral("title"))->text(), QStringLiteral("VEMA Solver"));
  QCOMPARE(w.label(QStringLiteral("subtitle"))->text(), QString::fromStdString(status.subtitle));
  for (const char* name : {"step_caption", "step", "steps_slash", "steps"}) {
    QVERIFY2(w.label(QString::fromLatin1(name))->isVisible() == steps_shown, name);
  }
  for (const char* name : {"start_time", "best_step_caption", "best_step", "current_time"}) {
    QVERIFY2(w.label(QString::fromLatin1(name))->isVisible() == times_shown, name);
  }
  // The one-second clock runs only when the time lines are shown.
  QCOMPARE(w.clock_timer()->isActive(), times_shown);
  QCOMPARE(w.chart_visible_box()->isVisible(), chart_box);
  QCOMPARE(w.label(QStringLiteral("step_caption"))->text(), expected[0]);
  QCOMPARE(w.label(QStringLiteral("step"))->text(), expected[1]);
  QCOMPARE(w.label(QStringLiteral("steps"))->text(), expected[2]);
  QCOMPARE(w.label(QStringLiteral("best_step"))->text(), expected[3]);
  QCOMPARE(w.label(QStringLiteral("late_jobs"))->text(), expected[4]);
  if (times_shown) {
    QCOMPARE(w.label(QStringLiteral("start_time"))->text(), QStringLiteral("Start time:09:15:02"));
  }
  // Each row saves its own screenshot, named by its data tag.
  testing::save_screenshot(&w, QStringLiteral("progress_window_") + QTest::currentDataTag());
  // Rows without the objectives group stop here. Their objective labels are not checked.
  if (!objectives) return;

  const std::pair<const char*, QString> values[] = {
      {"late_orders", "3"},     {"late_jobs", "11"}, {"sum_tardiness", "1250"},
      {"max_tardiness", "240"}, {"setups", "48"},    {"completion_time", "13870"}};
  for (const auto& [name, text] : values) {
    QCOMPARE(w.label(QString::fromLatin1(name))->text(), text);
  }
  if (!rescheduling) return;
  // Deviation measures 7/8 (orders), 3/4 (jobs) and 9/10 (setups).
  const std::pair<const char*, QString> deviations[] = {
      {"late_orders_dev", "107"}, {"late_orders_new", "108"}, {"late_jobs_dev", "103"},
      {"late_jobs_new", "104"},   {"setups_dev", "109"},      {"setups_new", "110"}};
  for (const auto& [name, text] : deviations) {
    QCOMPARE(w.label(QString::fromLatin1(name))->text(), text);
  }
}

void ProgressWindowTest::arrowsWriteTheLiveParameters() {
  Rig& r = *rig_;
  ProgressWindow& w = r.progress;
  // Set before begin_run, so the fields open at 100 and 150.
  r.state.run.loops_per_step = 100;
  r.state.run.tabu_size = 150;
  w.begin_run(search_status());
  QSpinBox* loops = w.loops_field();
  QCOMPARE(loops->minimum(), 1);
  QCOMPARE(loops->maximum(), 999);
  QCOMPARE(w.tabu_field()->maximum(), 9999);

  // One click on the up arrow moves 100 to 105, a step of 5. The new value reaches the state at
  // once.
  QTest::mouseClick(loops, Qt::LeftButton, {}, up_arrow(loops).center());
  QCOMPARE(loops->value(), 105);
  QCOMPARE(r.state.run.loops_per_step, 105);

  // The text cannot be typed over; the arrow keys step like the buttons.
  loops->setFocus();
  // Typing a digit changes nothing, so the state keeps 105.
  QTest::keyClicks(loops, QStringLiteral("7"));
  QCOMPARE(r.state.run.loops_per_step, 105);
  // Down on the tabu field moves 150 to 145 with the same step of 5, and it leaves loops_per_step
  // alone.
  QTest::keyClick(w.tabu_field(), Qt::Key_Down);
  QCOMPARE(r.state.run.tabu_size, 145);
  QCOMPARE(r.state.run.loops_per_step, 105);
}

void ProgressWindowTest::stopAndClosingRequestAStop() {
  Rig& r = *rig_;
  ProgressWindow& w = r.progress;
  w.begin_run(search_status());
  // The stop button only raises the flag in the shared state. The running search reads it from
  // there.
  QTest::mouseClick(w.stop_button(), Qt::LeftButton);
  QVERIFY(r.state.stop_requested);

  // The planner declines; then closes the window with its side windows open.
  r.state.stop_requested = false;
  w.show_again();
  w.chart_visible_box()->setChecked(true);
  w.priority_visible_box()->setChecked(true);
  w.operators_visible_box()->setChecked(true);
  QVERIFY(!r.state.stop_requested);
  // Closing the window also raises the stop flag. It closes every side window, clears their boxes
  // and stops the chart timer.
  w.close();
  QVERIFY(r.state.stop_requested);
  QVERIFY(!r.chart.isVisible() && !r.objectives.isVisible() && !r.operators.isVisible());
  QVERIFY(!w.chart_visible_box()->isChecked());
  QVERIFY(!w.priority_visible_box()->isChecked());
  QVERIFY(!w.operators_visible_box()->isChecked());
  QVERIFY(!w.chart_timer()->isActive());

  // Declined again: the window comes back.
  w.show_again();
  QVERIFY(w.isVisible());
}

void ProgressWindowTest::timeLimitField_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("minutes");  // 0: no timer
  // 241 minutes is the largest limit accepted. 242 leaves the field empty and no timer running.
  QTest::newRow("longest limit") << "241"
                                 << "241" << 241;
  QTest::newRow("one minute") << "1"
                              << "1" << 1;
  QTest::newRow("too long") << "242"
                            << "" << 0;
  QTest::newRow("zero") << "0"
                        << "" << 0;
  QTest::newRow("letter after digits") << "12a"
                                       << "" << 0;
  // The '-' is not accepted, so only the 5 remains and a 5-minute limit starts.
  QTest::newRow("sign") << "-5"
                        << "5" << 5;  // the '-' is cleared, then 5 is typed
}

void ProgressWindowTest::timeLimitField() {
  QFETCH(QString, typed);
  QFETCH(QString, field);
  QFETCH(int, minutes);
  ProgressWindow& w = rig_->progress;
  w.begin_run(search_status());
  QTest::keyClicks(w.time_limit_field(), typed);

  QCOMPARE(w.time_limit_field()->text(), field);
  // A limit starts the single-shot timer as soon as a valid value is typed.
  QCOMPARE(w.time_limit_timer()->isActive(), minutes > 0);
  QVERIFY(w.time_limit_timer()->isSingleShot());
  if (minutes > 0) {
    // The interval is minutes converted to milliseconds. For example, 241 gives 241 * 60 * 1000 =
    // 14,460,000.
    QCOMPARE(w.time_limit_timer()->interval(), minutes * 60 * 1000);
    QVERIFY(QRegularExpression(QStringLiteral("^Timer active! Start time: \\d\\d:\\d\\d:\\d\\d$"))
                .match(w.time_limit_label()->text())
                .hasMatch());
  } else {
    QCOMPARE(w.time_limit_label()->text(), QStringLiteral("Timer inactive"));
  }

  // Emptying the field cancels any limit.
  w.time_limit_field()->clear();
  QVERIFY(!w.time_limit_timer()->isActive());
  QCOMPARE(w.time_limit_label()->text(), QStringLiteral("Timer inactive"));
}

void ProgressWindowTest::timeLimitExpiryRequestsAStop() {
  Rig& r = *rig_;
  ProgressWindow& w = r.progress;
  w.begin_run(search_status());
  QTest::keyClicks(w.time_limit_field(), QStringLiteral("3"));
  QVERIFY(w.time_limit_timer()->isActive());

  // Fires the 3-minute limit without waiting for it.
  tick(w.time_limit_timer());

  // Expiry raises the stop flag, stops the timer, empties the field and resets the label, ready
  // for a new limit.
  QVERIFY(r.state.stop_requested);
  QVERIFY(!w.time_limit_timer()->isActive());
  QVERIFY(w.time_limit_field()->text().isEmpty());
  QCOMPARE(w.time_limit_label()->text(), QStringLiteral("Timer inactive"));
}

void ProgressWindowTest::liveChartDrawsEachEntryOnce() {
  Rig& r = *rig_;
  ProgressWindow& w = r.progress;
  RunStatus& status = r.state.status;
  status = search_status();
  w.begin_run(status);
  // Entries 0..7 exist before the chart is opened. The chart must still pick up the backlog on its
  // first tick.
  write_history(status, 8);  // entries 1..7 before the chart is opened

  // Checking the box starts a 500 ms chart timer that polls the shared history.
  w.chart_visible_box()->setChecked(true);
  QVERIFY(w.chart_timer()->isActive());
  QCOMPARE(w.chart_timer()->interval(), 500);
  tick(w.chart_timer());
  for (int s = 0; s < ResultChartWindow::kHistorySeries; ++s) {
    // Eight entries give 7 points per series, since the chart draws entries from 1 onward.
    QCOMPARE(r.chart.point_count(Page::kObjValues, s), 7);
  }
  // history_plotted records the next entry to draw, 8 after this tick.
  QCOMPARE(status.history_plotted, 8);

  write_history(status, 11);
  tick(w.chart_timer());
  // The second tick finds history_plotted equal to history_count and adds no duplicate points.
  tick(w.chart_timer());  // nothing new: nothing drawn
  for (int s = 0; s < ResultChartWindow::kHistorySeries; ++s) {
    QCOMPARE(r.chart.point_count(Page::kObjValues, s), 10);
  }
  // Point 9 is entry 10. Series 3 holds 4 * h, so it plots (10, 40).
  QCOMPARE(r.chart.point_series(Page::kObjValues, 3)->at(9), QPointF(10, 40));
  QCOMPARE(status.history_plotted, 11);

  // Closed by the planner: the box is unchecked and the chart stops.
  r.chart.close();
  QVERIFY(!w.chart_visible_box()->isChecked());
  QVERIFY(!w.chart_timer()->isActive());
}

void ProgressWindowTest::sideWindowsFollowTheirBoxes() {
  Rig& r = *rig_;
  ProgressWindow& w = r.progress;
  w.begin_run(search_status());
  const QRect self = w.frameGeometry();
  const QRect main = r.main.frameGeometry();

  // The chart: right of this window up to 4 pixels short of the main
  // window's right edge, on its "Obj. values" page.
  r.chart.show_on(Page::kIndex);
  r.chart.close();
  w.chart_visible_box()->setChecked(true);
  QVERIFY(r.chart.isVisible());
  QCOMPARE(r.chart.current_page(), Page::kObjValues);
  // The chart starts 4 pixels right of this window at its top. It stretches to 4 pixels short of
  // the main window's right edge.
  QCOMPARE(r.chart.frameGeometry().topLeft(), QPoint(right_edge(self) + 4, self.y()));
  QCOMPARE(right_edge(r.chart.frameGeometry()), right_edge(main) - 4);

  // The priority window below it, its bottom 2 pixels above the main
  // window's; the chart now ends 4 pixels above it.
  w.priority_visible_box()->setChecked(true);
  QVERIFY(r.objectives.isVisible());
  // Opening through the box gives the priority window an active control. Unchecking takes it away
  // again.
  QVERIFY(r.objectives.active_control());
  const QRect objectives = r.objectives.frameGeometry();
  QCOMPARE(objectives.x(), right_edge(self) + 4);
  QCOMPARE(bottom_edge(objectives), bottom_edge(main) - 2);
  QCOMPARE(bottom_edge(r.chart.frameGeometry()), objectives.y() - 4);

  // The operators window beside the priority window.
  w.operators_visible_box()->setChecked(true);
  QVERIFY(r.operators.isVisible());
  // The operators window sits beside the priority window, with two 4-pixel gaps: self to priority,
  // and priority to operators.
  QCOMPARE(r.operators.frameGeometry().x(), right_edge(self) + objectives.width() + 8);
  QCOMPARE(bottom_edge(r.operators.frameGeometry()), bottom_edge(main) - 2);
  // The chart stays clear of both.
  QCOMPARE(bottom_edge(r.chart.frameGeometry()),
           std::min(objectives.y(), r.operators.frameGeometry().y()) - 4);

  // Unchecked: the priority window loses its active control and closes.
  w.priority_visible_box()->setChecked(false);
  QVERIFY(!r.objectives.isVisible());
  QVERIFY(!r.objectives.active_control());

  // Closed by themselves: the boxes follow.
  r.operators.close();
  QVERIFY(!w.operators_visible_box()->isChecked());
  // The box is checked again first, so that the priority window's own close has a checked box to
  // clear.
  w.priority_visible_box()->setChecked(true);
  r.objectives.close();
  QVERIFY(!w.priority_visible_box()->isChecked());
  r.chart.close();
  QVERIFY(!w.chart_visible_box()->isChecked());
  QVERIFY(!w.chart_timer()->isActive());
}

// Guards against the operators window, placed beside where the priority
// window would stand, reaching past the right edge of a 1024-pixel desktop.
void ProgressWindowTest::sideWindowsStayOnANarrowDesktop() {
  Rig& r = *rig_;
  const QList<QScreen*> screens = QGuiApplication::screens();
  // This test needs the second, 1024-pixel-wide screen. It is skipped when that screen is absent.
  if (screens.size() < 2) QSKIP("needs the narrow second desktop of the window tests' screens");
  const QRect desktop = screens[1]->availableGeometry();
  QCOMPARE(desktop.width(), 1024);
  // The main window fills the narrow desktop less 40 pixels, like the Rig's main window on the
  // wide one.
  r.main.setGeometry(desktop.x(), desktop.y(), desktop.width(), desktop.height() - 40);
  ProgressWindow& w = r.progress;
  w.begin_run(search_status());
  const QRect self = w.frameGeometry();

  // Alone, it keeps its place beside the empty spot when it fits; here it
  // does not, and it ends at the desktop's right edge instead.
  w.operators_visible_box()->setChecked(true);
  const QRect operators = r.operators.frameGeometry();
  // This is the precondition: placed beside the empty priority spot, the operators window would
  // overflow the desktop.
  QVERIFY(right_edge(self) + r.objectives.frameGeometry().width() + 8 + operators.width() >
          right_edge(desktop));
  // Instead it is pulled back to end exactly at the desktop's right edge, keeping its bottom 2
  // pixels above the main window's.
  QCOMPARE(right_edge(operators), right_edge(desktop));
  QCOMPARE(bottom_edge(operators), bottom_edge(r.main.frameGeometry()) - 2);

  w.priority_visible_box()->setChecked(true);
  w.chart_visible_box()->setChecked(true);
  for (QWidget* side : std::initializer_list<QWidget*>{&r.operators, &r.objectives, &r.chart}) {
    QVERIFY(side->isVisible());
    // With all three side windows open, each must lie wholly within the narrow desktop.
    QVERIFY2(desktop.contains(side->frameGeometry()), side->windowTitle().toLatin1());
  }
  // The priority window keeps its usual place 4 pixels right of this window.
  QCOMPARE(r.objectives.frameGeometry().x(), right_edge(self) + 4);
  testing::save_desktop_screenshot(QStringLiteral("progress_desktop_narrow"));
}

void ProgressWindowTest::screenshot() {
  Rig& r = *rig_;
  ProgressWindow& w = r.progress;
  RunStatus status = search_status();
  status.show_rescheduling = true;
  r.state.run.loops_per_step = 100;
  r.state.run.tabu_size = 150;
  w.begin_run(status);
  w.show_status(status);
  // A 30-minute limit makes the timer label show its active text in the shot.
  QTest::keyClicks(w.time_limit_field(), QStringLiteral("30"));
  tick(w.clock_timer());
  // The shot is grabbed only after the window is exposed, so it is not blank.
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  testing::save_screenshot(&w, QStringLiteral("progress_window_rescheduling"));

  RunStatus perf;
  perf.title = "VEMA Solver";
  perf.kind = RunKind::kPerfTest;
  perf.counts_iterations = true;
  perf.show_objectives = false;
  perf.show_controls = false;
  perf.steps = 20;
  perf.step = 4;
  // The same window is reused: begin_run must reset it from the rescheduling layout to the
  // performance-test layout.
  w.begin_run(perf);
  w.show_status(perf);
  testing::save_screenshot(&w, QStringLiteral("progress_window_perf_test"));

  // The whole desktop during a run with every side window open.
  w.begin_run(status);
  w.show_status(status);
  // History is written into the shared state's status, which the chart timer reads. The 41 entries
  // yield 40 points per series on the tick.
  write_history(r.state.status, 41);
  w.chart_visible_box()->setChecked(true);
  w.priority_visible_box()->setChecked(true);
  w.operators_visible_box()->setChecked(true);
  tick(w.chart_timer());
  testing::save_desktop_screenshot(QStringLiteral("progress_desktop"));
  QVERIFY(w.isVisible());
}

}  // namespace vema

// QTEST_MAIN supplies main: it creates the application object and runs every private slot of the
// test class.
QTEST_MAIN(vema::ProgressWindowTest)
#include "progress_window_test.moc"
