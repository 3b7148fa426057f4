// The scheduler window driven as a planner would: fields, loading, runs of
// every method through the real progress and result windows, stopping and
// steering a run. Messages, questions and file dialogs are scripted.
#include "search/windows/scheduler_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "app/application.h"
#include "gui/gui_test_support.h"
#include "gui/scripted_windows_ui.h"
#include "problem/input_check_session.h"
#include "search/enumeration.h"
#include "search/windows/number_field.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/progress_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/result_chart_window.h"

using vema::testing::ScriptedWindowsUi;

namespace vema {

// Each private slot is one Qt Test function, and each row of a _data slot runs its test once more.
// Qt Test calls init before every run and cleanup after it, so every case starts from a new
// Application with empty scripted queues.
class SchedulerWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Called before each test and each data row, so no window, field value or scripted answer
  // carries over from an earlier case.
  void init();
  // Called after each test and each data row, undoing what init built.
  void cleanup();

  void starts_without_data_with_the_defaults();
  void change_check_empties_invalid_text_data();
  void change_check_empties_invalid_text();
  void leaving_check_resets_with_message_data();
  void leaving_check_resets_with_message();
  void auto_stop_fields_follow_method_and_perf_test();
  void seconds_field_gives_the_iterated_greedy_its_budget();
  void refused_load_stays_without_data();
  void accepted_load_enables_the_run_controls();
  void cancelled_load_keeps_loaded_data_but_not_after_close();
  void fields_keep_their_values_between_showings();
  void each_method_runs_and_ends_in_the_result_chart_window_data();
  void each_method_runs_and_ends_in_the_result_chart_window();
  void enumeration_refuses_more_than_twenty_jobs();
  void enumeration_handles_events_now_and_then_and_stops_on_the_button();
  void iterated_greedy_shows_its_progress_and_stops_on_the_time_limit();
  void stop_answered_no_then_yes();
  void active_control_changes_priorities_during_a_run();
  void second_run_asks_to_reload_the_last_schedule();
  void reload_question_comes_after_the_start_is_shown_data();
  void reload_question_comes_after_the_start_is_shown();
  void batch_and_test_progress_show_what_they_fill_data();
  void batch_and_test_progress_show_what_they_fill();
  void fewer_loops_recheck_min_loop_data();
  void fewer_loops_recheck_min_loop();
  void performance_test_fills_the_average_page();
  void an_exception_in_a_run_brings_the_windows_back();
  void a_run_on_the_maximised_main_window_with_every_side_window();

 private:
  // The window accessors look the windows up through the current Application on each call. Because
  // of this they stay valid after init replaces app_.
  SchedulerWindow& window() { return *app_->windows().scheduler; }
  ProgressWindow& progress() { return *app_->windows().progress; }
  ResultChartWindow& chart() { return *app_->windows().chart; }
  void show_window();
  void load(const QString& relative);
  void set_small_run(const char* steps = "5", const char* loops = "5");

  // The temporary folder serves as the program folder. Its directory exists only as long as this
  // object lives.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Application> app_;
  // Raw pointer into the scripted UI that app_ owns. Tests use it to queue answers and read back
  // the messages, questions and dialogs.
  ScriptedWindowsUi* ui_ = nullptr;
};

void SchedulerWindowTest::init() {
  // The temporary folder is created first, so its path can be handed to the application state
  // below.
  dir_ = std::make_unique<QTemporaryDir>();
  auto ui = std::make_unique<ScriptedWindowsUi>();
  // The pointer has to be taken before the move: afterwards ui is empty and only the Application
  // holds the object.
  ui_ = ui.get();
  app_ = std::make_unique<Application>(std::move(ui));
  // The dialog check in refused_load_stays_without_data compares the file dialog's initial folder
  // with this value.
  app_->state().program_folder = dir_->path().toStdString();
}

void SchedulerWindowTest::cleanup() {
  // The application goes before the folder, so the folder it points at still exists while the
  // application is torn down.
  app_.reset();
  dir_.reset();
}

// The focus tests move focus between fields. They need the window to be the active one, so this
// waits until it is.
void SchedulerWindowTest::show_window() {
  window().show();
  window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window()));
}

// The path is queued before the click, so the file dialog opened by Load is answered with it.
// Button texts must match exactly, including the double space after "Load".
void SchedulerWindowTest::load(const QString& relative) {
  ui_->paths.push_back(testing::source_path(relative).toStdString());
  window().button(QStringLiteral("Load  Input data from file"))->click();
}

// Small step, loop and tabu values keep runs short on the tiny input. Tests pass their own counts
// where a run must last for a given number of polls.
void SchedulerWindowTest::set_small_run(const char* steps, const char* loops) {
  window().steps_field()->setText(QString::fromLatin1(steps));
  window().loops_field()->setText(QString::fromLatin1(loops));
  window().tabu_field()->setText(QStringLiteral("20"));
}

// Default texts, the default method and objective, and which buttons start disabled are all
// checked before the window is first shown.
void SchedulerWindowTest::starts_without_data_with_the_defaults() {
  SchedulerWindow& w = window();
  QCOMPARE(w.status_label()->text(), QStringLiteral("No input data loaded."));
  QCOMPARE(w.steps_field()->text(), QStringLiteral("2000"));
  QCOMPARE(w.loops_field()->text(), QStringLiteral("100"));
  QCOMPARE(w.tabu_field()->text(), QStringLiteral("150"));
  QCOMPARE(w.iterations_field()->text(), QStringLiteral("10"));
  QCOMPARE(w.max_steps_field()->text(), QStringLiteral("20"));
  QCOMPARE(w.min_loop_field()->text(), QStringLiteral("10"));
  QCOMPARE(w.method_list()->currentText(), QStringLiteral("Tabu Search with _S class and do_pi"));
  QCOMPARE(w.objective_list()->currentText(), QStringLiteral("Number of Late Jobs"));
  for (const char* b : {"Run", "Create Starting  Schedule", "Input data", "Test", "Show Results"}) {
    // The button text is the failure message, so a failure names the button that was enabled.
    QVERIFY2(!w.button(QString::fromLatin1(b))->isEnabled(), b);
  }
  QVERIFY(w.button(QStringLiteral("Load  Input data from file"))->isEnabled());
  QVERIFY(w.button(QStringLiteral("Close"))->isEnabled());
  show_window();
  // Checked only after show_window, so it covers the value held once the window is on screen.
  QCOMPARE(app_->state().operator_priority[6], 1);
  // The default method is the first list entry, which hides the auto-stop field.
  QVERIFY(w.max_steps_field()->isHidden());
  testing::save_screenshot(&w, QStringLiteral("scheduler_window_no_data"));
}

// Each row names a field by its object name, the keys typed into an emptied field, and the text
// left afterwards. For example, "12a" in steps is accepted as "1" and "12", then emptied by the
// letter. In loops, "1234" stops at "123". Min. loop is judged against the default 100 loops, so
// "150" empties it and "100" stays.
void SchedulerWindowTest::change_check_empties_invalid_text_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expected");
  QTest::newRow("letter empties steps") << "steps"
                                        << "12a"
                                        << "";
  QTest::newRow("steps in range") << "steps"
                                  << "9999"
                                  << "9999";
  QTest::newRow("zero loops") << "loops"
                              << "0"
                              << "";
  QTest::newRow("loops at most three characters") << "loops"
                                                  << "1234"
                                                  << "123";
  QTest::newRow("minus sign") << "tabu_size"
                              << "-5"
                              << "5";
  QTest::newRow("iterations five characters") << "iterations"
                                              << "99999"
                                              << "99999";
  QTest::newRow("min loop above loops") << "min_loop"
                                        << "150"
                                        << "";
  QTest::newRow("min loop within loops") << "min_loop"
                                         << "100"
                                         << "100";
}

// Keys are typed one at a time, so the field's check runs on every intermediate text, not only on
// the final one.
void SchedulerWindowTest::change_check_empties_invalid_text() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, expected);
  auto* f = window().findChild<NumberField*>(field);
  QVERIFY(f != nullptr);
  // Some fields start disabled without data or without the performance test. Enabling the field
  // lets the keys reach it.
  f->setEnabled(true);
  f->clear();
  QTest::keyClicks(f, typed);
  QCOMPARE(f->text(), expected);
}

// The columns are: the field, the loops value set first, the text left when focus moves away, the
// expected message (empty means none), and the text the field is reset to. The min. loop reset
// depends on the loops value: 25 with 100 loops and 10 with 30 loops. The iterations field resets
// to 10 silently.
void SchedulerWindowTest::leaving_check_resets_with_message_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("loops");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("reset");
  QTest::newRow("empty steps")
      << "steps"
      << "100"
      << ""
      << " The value of the Num. of Steps field is out of the range! It must be in [1 - 9999]."
      << "10";
  QTest::newRow("empty loops")
      << "loops"
      << "100"
      << ""
      << " The value of the Num. of Loops field is out of the range! It must be in [1 - 999]."
      << "10";
  QTest::newRow("empty tabu")
      << "tabu_size"
      << "100"
      << ""
      << " The value of the TabuList size field is out of the range! It must be in [1 - 9999]."
      << "150";
  QTest::newRow("empty auto stop")
      << "max_steps_without_improvement"
      << "100"
      << ""
      << " The value of the AutoStop field is out of the range! It must be in [1 - 9999]."
      << "30";
  QTest::newRow("min loop with 100 loops")
      << "min_loop"
      << "100"
      << ""
      << " The value of the AutoStop field is out of the range! It must be in [1 - Num. of loops]."
      << "25";
  QTest::newRow("min loop with 30 loops")
      << "min_loop"
      << "30"
      << ""
      << " The value of the AutoStop field is out of the range! It must be in [1 - Num. of loops]."
      << "10";
  QTest::newRow("iterations without message") << "iterations"
                                              << "100"
                                              << ""
                                              << ""
                                              << "10";
}

// The auto-stop method with the performance test makes every field in the table visible and
// enabled, so each one can take focus.
void SchedulerWindowTest::leaving_check_resets_with_message() {
  QFETCH(QString, field);
  QFETCH(QString, loops);
  QFETCH(QString, text);
  QFETCH(QString, message);
  QFETCH(QString, reset);
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  // The method is set before the window is shown, so the window first appears with the auto-stop
  // fields.
  window().method_list()->setCurrentIndex(SchedulerWindow::kAutostop);
  window().perf_test_box()->setChecked(true);
  show_window();
  // Loops is set before the field under test takes focus, because the min. loop reset is worked
  // out from it.
  window().loops_field()->setText(loops);
  auto* f = window().findChild<NumberField*>(field);
  f->setFocus(Qt::OtherFocusReason);
  QTRY_VERIFY(f->hasFocus());
  f->setText(text);
  // Messages from loading and from setting loops are cleared, so only the leaving check's message
  // is counted.
  ui_->messages.clear();
  // Leaving the field for the "Run" button runs the leaving check.
  window().button(QStringLiteral("Run"))->setFocus(Qt::TabFocusReason);
  // By the time setFocus returns, the check has already reset the text.
  QCOMPARE(f->text(), reset);
  if (message.isEmpty()) {
    QVERIFY(ui_->messages.empty());
  } else {
    QCOMPARE(ui_->messages.size(), size_t{1});
    QCOMPARE(QString::fromStdString(ui_->messages[0]), message);
  }
  QVERIFY(f->hasFocus());  // the field takes the focus back
}

// The five-entry table gives, for each method index, whether the auto-stop fields are shown: only
// the second and third entries show them.
void SchedulerWindowTest::auto_stop_fields_follow_method_and_perf_test() {
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  SchedulerWindow& w = window();
  QCOMPARE(w.method_list()->count(), 5);
  QCOMPARE(w.method_list()->itemText(SchedulerWindow::kIteratedGreedy),
           QStringLiteral("Iterated greedy with insertion search"));
  // One flag per method index, in list order; 1 means the max. steps and min. loop fields are
  // visible.
  const int expected_visible[] = {0, 1, 1, 0, 0};
  for (int m = 0; m < 5; ++m) {
    w.method_list()->setCurrentIndex(m);
    QCOMPARE(!w.max_steps_field()->isHidden(), expected_visible[m] == 1);
    QCOMPARE(!w.min_loop_field()->isHidden(), expected_visible[m] == 1);
    // Only the iterated greedy has a time budget.
    QCOMPARE(!w.seconds_field()->isHidden(), m == SchedulerWindow::kIteratedGreedy);
    // The iterations field belongs to the performance test only, so it stays disabled for every
    // method while the box is unchecked.
    QVERIFY(!w.iterations_field()->isEnabled());
    QVERIFY(w.steps_field()->isEnabled());
    // The iterated greedy has no loops and no tabu list.
    const bool tabu_fields = m != SchedulerWindow::kIteratedGreedy;
    QCOMPARE(w.loops_field()->isEnabled(), tabu_fields);
    QCOMPARE(w.tabu_field()->isEnabled(), tabu_fields);
  }
  // The performance test runs tabu searches, whatever the method.
  w.perf_test_box()->setChecked(true);
  QVERIFY(!w.max_steps_field()->isHidden());
  QVERIFY(w.seconds_field()->isHidden());
  QVERIFY(w.iterations_field()->isEnabled());
  QVERIFY(w.loops_field()->isEnabled());
  QVERIFY(w.tabu_field()->isEnabled());
  w.perf_test_box()->setChecked(false);
  QVERIFY(w.max_steps_field()->isHidden());
  QVERIFY(!w.iterations_field()->isEnabled());
  QVERIFY(!w.loops_field()->isEnabled());
}

// The seconds field appears only for the iterated greedy. Its default and reset text are both 30.
void SchedulerWindowTest::seconds_field_gives_the_iterated_greedy_its_budget() {
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  show_window();
  SchedulerWindow& w = window();
  w.method_list()->setCurrentIndex(SchedulerWindow::kIteratedGreedy);
  NumberField* f = w.seconds_field();
  QCOMPARE(f->text(), QStringLiteral("30"));
  // The screenshot is taken of the whole desktop while the iterated greedy fields are showing.
  testing::save_desktop_screenshot(QStringLiteral("scheduler_window_iterated_greedy"));
  // Leaving it empty: the field's message and its reset text.
  f->setFocus(Qt::OtherFocusReason);
  QTRY_VERIFY(f->hasFocus());
  f->setText(QStringLiteral(""));
  ui_->messages.clear();
  // Moving focus to Run runs the leaving check. An empty field gets back 30 along with its range
  // message.
  w.button(QStringLiteral("Run"))->setFocus(Qt::TabFocusReason);
  QCOMPARE(f->text(), QStringLiteral("30"));
  QCOMPARE(ui_->messages.size(), size_t{1});
  QCOMPARE(QString::fromStdString(ui_->messages[0]),
           QStringLiteral(
               " The value of the Seconds field is out of the range! It must be in [1 - 9999]."));
  // A run takes its budget from the field and uses every hardware thread.
  f->setText(QStringLiteral("7"));
  // Two steps keep the run short, because only the stored budget is checked afterwards.
  w.steps_field()->setText(QStringLiteral("2"));
  w.button(QStringLiteral("Run"))->click();
  // The field's "7" is stored as a floating-point number of seconds.
  QCOMPARE(app_->state().greedy.seconds, 7.0);
  QCOMPARE(app_->state().greedy.threads, 0);
}

void SchedulerWindowTest::refused_load_stays_without_data() {
  // The checking window is closed without correcting anything.
  ui_->on_review = [](InputCheckSession&) {};
  load(QStringLiteral("examples/with_errors.sif"));
  SchedulerWindow& w = window();
  // The review ran once, and the last message is the refusal.
  QCOMPARE(ui_->reviews, 1);
  QCOMPARE(ui_->messages.back(), std::string(kInputRefusedMessage));
  QCOMPARE(w.status_label()->text(), QStringLiteral("No input data loaded."));
  QVERIFY(!w.button(QStringLiteral("Run"))->isEnabled());
  QVERIFY(w.button(QStringLiteral("Load  Input data from file"))->isEnabled());
  QVERIFY(w.button(QStringLiteral("Close"))->isEnabled());
  // The dialog was set up for input files in the program's folder.
  QCOMPARE(ui_->dialogs.back().initial_folder, app_->state().program_folder);
  // The filter is a single string of description and pattern pairs separated by "|", with upper-
  // and lower-case patterns for each extension.
  QCOMPARE(ui_->dialogs.back().filter,
           std::string("Scheduling input files (*.sif) or Text files (*.txt)|*.sif;*.SIF;*.txt;"
                       "*.TXT|Scheduling input files (*.sif)|*.sif;*.SIF|Text files (*.txt)|*.txt;"
                       "*.TXT"));
}

// After an accepted load, every run control is enabled except Show Results, which waits for a
// finished run.
void SchedulerWindowTest::accepted_load_enables_the_run_controls() {
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  SchedulerWindow& w = window();
  QCOMPARE(w.status_label()->text(), QStringLiteral("Input data loaded."));
  for (const char* b : {"Run", "Create Starting  Schedule", "Input data", "Test",
                        "Load  Input data from file", "Close"}) {
    QVERIFY2(w.button(QString::fromLatin1(b))->isEnabled(), b);
  }
  QVERIFY(w.perf_test_box()->isEnabled());
  QVERIFY(w.method_list()->isEnabled());
  QVERIFY(!w.button(QStringLiteral("Show Results"))->isEnabled());
  // tiny_shop.sif holds three jobs. Later tests rely on that count through current_values.n_jobs.
  QCOMPARE(app_->problem().N_Job, 3);
  show_window();
  testing::save_screenshot(&w, QStringLiteral("scheduler_window_loaded"));
}

void SchedulerWindowTest::cancelled_load_keeps_loaded_data_but_not_after_close() {
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  // A queued nullopt answers the file dialog as cancelled.
  ui_->paths.push_back(std::nullopt);
  window().button(QStringLiteral("Load  Input data from file"))->click();
  // A cancelled dialog leaves the loaded data and the enabled Run button in place.
  QCOMPARE(window().status_label()->text(), QStringLiteral("Input data loaded."));
  QVERIFY(window().button(QStringLiteral("Run"))->isEnabled());

  show_window();
  // Close drops the loaded jobs as well as hiding the window, so a cancelled load after it finds
  // nothing to keep.
  window().button(QStringLiteral("Close"))->click();
  QVERIFY(!window().isVisible());
  QVERIFY(app_->problem().Jobs.empty());
  show_window();
  ui_->paths.push_back(std::nullopt);
  window().button(QStringLiteral("Load  Input data from file"))->click();
  QCOMPARE(window().status_label()->text(), QStringLiteral("No input data loaded."));
  QVERIFY(!window().button(QStringLiteral("Run"))->isEnabled());
  // Without data nothing may run, the performance test included.
  QVERIFY(!window().button(QStringLiteral("Test"))->isEnabled());
}

// Close hides the window without resetting its fields, so the typed steps and the chosen method
// are still there when it is shown again.
void SchedulerWindowTest::fields_keep_their_values_between_showings() {
  show_window();
  window().steps_field()->setText(QStringLiteral("500"));
  window().method_list()->setCurrentIndex(SchedulerWindow::kBatch);
  window().button(QStringLiteral("Close"))->click();
  show_window();
  QCOMPARE(window().steps_field()->text(), QStringLiteral("500"));
  QCOMPARE(window().method_list()->currentIndex(), int{SchedulerWindow::kBatch});
}

// The columns are: the method, the chart page holding the run log, how the log begins, whether the
// objective history is drawn, and the page the chart opens on. Batch writes its log to the average
// page and draws no history. Enumeration logs to the index page and draws no history.
void SchedulerWindowTest::each_method_runs_and_ends_in_the_result_chart_window_data() {
  QTest::addColumn<int>("method");
  QTest::addColumn<int>("log_page");
  QTest::addColumn<QString>("log_head");
  QTest::addColumn<bool>("history");
  QTest::addColumn<int>("opens_on");
  using Page = ResultChartWindow::Page;
  QTest::newRow("tabu search") << int{SchedulerWindow::kTabuSearch} << int(Page::kIndex)
                               << "Tabu Search with _S class and do_pi." << true
                               << int(Page::kObjValues);
  QTest::newRow("autostop") << int{SchedulerWindow::kAutostop} << int(Page::kIndex)
                            << "Tabu Search with AUTOSTOP." << true << int(Page::kObjValues);
  QTest::newRow("batch") << int{SchedulerWindow::kBatch} << int(Page::kAverage)
                         << "Tabu Search in bacth mode." << false << int(Page::kAverage);
  QTest::newRow("enumeration") << int{SchedulerWindow::kEnumeration} << int(Page::kIndex)
                               << " Enumeration for small size problems" << false
                               << int(Page::kIndex);
  QTest::newRow("iterated greedy")
      << int{SchedulerWindow::kIteratedGreedy} << int(Page::kIndex)
      << "Iterated greedy with insertion search." << true << int(Page::kObjValues);
}

// Every method runs on tiny_shop.sif with five steps and five loops, then ends in the result chart
// window.
void SchedulerWindowTest::each_method_runs_and_ends_in_the_result_chart_window() {
  QFETCH(int, method);
  QFETCH(int, log_page);
  QFETCH(QString, log_head);
  QFETCH(bool, history);
  QFETCH(int, opens_on);
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  show_window();
  // The window was last looked at on a page no run fills.
  chart().show_on(ResultChartWindow::Page::kHMatrix);
  chart().close();
  window().method_list()->setCurrentIndex(method);
  set_small_run();
  // Two keeps min. loop within the five loops set just above.
  window().min_loop_field()->setText(QStringLiteral("2"));
  bool progress_seen = false;
  bool scheduler_hidden = false;
  // Called each time the run handles events. Both flags latch, so one poll with the progress
  // window up and the scheduler hidden is enough.
  ui_->on_process_events = [&] {
    progress_seen = progress_seen || progress().isVisible();
    scheduler_hidden = scheduler_hidden || !window().isVisible();
  };
  window().button(QStringLiteral("Run"))->click();

  QVERIFY(progress_seen);
  QVERIFY(scheduler_hidden);
  // After the run the progress window is gone and the scheduler is back.
  QVERIFY(!progress().isVisible());
  QVERIFY(window().isVisible());
  QVERIFY(chart().isVisible());
  // Guards against opening on an empty chart: the window shows a page the
  // run filled.
  QCOMPARE(chart().current_page(), static_cast<ResultChartWindow::Page>(opens_on));
  QVERIFY(window().button(QStringLiteral("Show Results"))->isEnabled());
  QVERIFY(window().button(QStringLiteral("Run"))->isEnabled());
  const auto page = static_cast<ResultChartWindow::Page>(log_page);
  QVERIFY(chart().log_visible(page));
  QVERIFY2(chart().log_text(page).startsWith(log_head), qPrintable(chart().log_text(page)));
  QVERIFY(chart().log_text(page).endsWith(QStringLiteral("End of file.")));
  // The chart draws one point fewer than history_count. Without history the drawn count must be
  // zero.
  const int steps = app_->state().status.history_count - 1;
  QCOMPARE(chart().point_count(ResultChartWindow::Page::kObjValues, 0), history ? steps : 0);
  if (history) QVERIFY(steps >= 1);
  QVERIFY(app_->state().current_values.n_jobs == 3);
  // The data tag becomes part of the screenshot name, so each method leaves its own file.
  testing::save_screenshot(&chart(),
                           QStringLiteral("result_chart_after_") + QTest::currentDataTag());
}

// busy_shop.sif with 9999 steps is too big to finish, so the run ends only through the time limit
// and the stop question.
void SchedulerWindowTest::iterated_greedy_shows_its_progress_and_stops_on_the_time_limit() {
  load(QStringLiteral("examples/busy_shop.sif"));
  show_window();
  window().method_list()->setCurrentIndex(SchedulerWindow::kIteratedGreedy);
  window().steps_field()->setText(QStringLiteral("9999"));
  // The single true answers the stop question that the expired time limit raises.
  ui_->answers = {true};
  // controls_shown starts true and is ANDed, so it ends false if the controls group was hidden at
  // any poll. objectives_shown is ORed, so one visible poll is enough.
  bool controls_shown = true;
  bool objectives_shown = false;
  QString steps;
  QString best_late_jobs;
  int polls = 0;
  ui_->on_process_events = [&] {
    ++polls;
    controls_shown = controls_shown && progress().controls_group()->isVisible();
    objectives_shown = objectives_shown || progress().objectives_group()->isVisible();
    // These labels keep the text seen at the last poll before the run ended.
    steps = progress().label(QStringLiteral("steps"))->text();
    best_late_jobs = progress().label(QStringLiteral("late_jobs"))->text();
    // The time limit runs out as if its minute had passed.
    if (polls == 30) {
      progress().time_limit_field()->setText(QStringLiteral("1"));
      QMetaObject::invokeMethod(progress().time_limit_timer(), "timeout");
    }
  };
  window().button(QStringLiteral("Run"))->click();

  // Like a tabu run, without the tabu run's loops and tabu list.
  QVERIFY(!controls_shown);
  QVERIFY(objectives_shown);
  // The label shows the step count taken from the field.
  QCOMPARE(steps, QStringLiteral("9999"));
  QVERIFY(!best_late_jobs.isEmpty());
  const std::vector<std::string> stop = {"Do You really want to stop the process?"};
  // The time limit went through the same confirmation as the Stop button, answered yes once.
  QCOMPARE(ui_->questions, stop);
  QCOMPARE(ui_->messages.back(), std::string("Process stopped!"));
  QVERIFY(app_->state().status.step < 9999);
  QVERIFY(chart().isVisible());
  QVERIFY(chart().point_count(ResultChartWindow::Page::kBestObjValues) >= 1);
  // As in a tabu run, the drawn history is one point fewer than history_count.
  QCOMPARE(chart().point_count(ResultChartWindow::Page::kObjValues, 0),
           app_->state().status.history_count - 1);
  QVERIFY(chart()
              .log_text(ResultChartWindow::Page::kIndex)
              .contains(QStringLiteral("Number of evaluated schedule: ")));
}

// The enumeration evaluates about a million schedules a second: handling
// the window's events for each made it five times slower than the command
// line. It handles them every few milliseconds, and "Stop" still ends it.
void SchedulerWindowTest::enumeration_handles_events_now_and_then_and_stops_on_the_button() {
  // The 400 ms timer can fire only while the run handles events. A click that arrives proves the
  // enumeration still polls.
  load(QStringLiteral("examples/small_shop.sif"));  // 13,305,600 schedules
  show_window();
  window().method_list()->setCurrentIndex(SchedulerWindow::kEnumeration);
  // Without this yes, the stop would be declined and the enumeration would go on.
  ui_->answers = {true};  // "Do You really want to stop the process?"
  QTimer::singleShot(400, progress().stop_button(), &QPushButton::click);
  window().button(QStringLiteral("Run"))->click();

  QCOMPARE(ui_->questions, std::vector<std::string>{"Do You really want to stop the process?"});
  QVERIFY(std::find(ui_->messages.begin(), ui_->messages.end(), "Process stopped!") !=
          ui_->messages.end());
  const QString log = chart().log_text(ResultChartWindow::Page::kIndex);
  // The count of evaluated schedules is read back from the run's log on the index page.
  const QRegularExpression count(QStringLiteral("Number of evaluated schedule: (\\d+)\n"));
  const QRegularExpressionMatch found = count.match(log);
  QVERIFY2(found.hasMatch(), qPrintable(log));
  const qint64 evaluated = found.captured(1).toLongLong();
  // The run was stopped part way: it evaluated something, but not all 13,305,600 schedules.
  QVERIFY(evaluated > 0 && evaluated < 13305600);
  QVERIFY(ui_->events_processed >= 1);
  // Fewer than one round of events per hundred schedules, so events are not handled for each
  // schedule.
  QVERIFY2(ui_->events_processed * 100 < evaluated,
           qPrintable(QStringLiteral("%1 event rounds for %2 schedules")
                          .arg(ui_->events_processed)
                          .arg(evaluated)));
}

// busy_shop.sif is refused by the enumeration before any run starts.
void SchedulerWindowTest::enumeration_refuses_more_than_twenty_jobs() {
  load(QStringLiteral("examples/busy_shop.sif"));
  window().method_list()->setCurrentIndex(SchedulerWindow::kEnumeration);
  window().button(QStringLiteral("Run"))->click();
  QCOMPARE(ui_->messages.back(), std::string(kEnumerationTooLargeMessage));
  // No run events were recorded and no chart was opened, so the refusal comes before the run.
  QVERIFY(ui_->run_events.empty());
  QVERIFY(!chart().isVisible());
  QVERIFY(window().button(QStringLiteral("Show Results"))->isEnabled());
}

void SchedulerWindowTest::stop_answered_no_then_yes() {
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  show_window();
  set_small_run("200", "3");
  // Answers are used in order: the first stop is declined and the run goes on, and the second is
  // accepted.
  ui_->answers = {false, true};
  // Counts polls. Two hundred steps keep the run going past the sixth poll.
  int step = 0;
  ui_->on_process_events = [&] {
    ++step;
    if (step == 3 || step == 6) progress().stop_button()->click();
  };
  window().button(QStringLiteral("Run"))->click();
  const std::vector<std::string> stop = {"Do You really want to stop the process?",
                                         "Do You really want to stop the process?"};
  QCOMPARE(ui_->questions, stop);
  QCOMPARE(ui_->messages.back(), std::string("Process stopped!"));
  // Stopped at the start of step 7 after going on at step 4.
  QCOMPARE(app_->state().status.history_count - 1, 6);
  QVERIFY(window().isVisible());
}

// During the run, the progress window's box opens the objective priority window, and a slider
// moved there reaches the application state at once.
void SchedulerWindowTest::active_control_changes_priorities_during_a_run() {
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  show_window();
  set_small_run("8", "3");
  ObjectiveFunctionsWindow& objectives = *app_->windows().objectives;
  int step = 0;
  int priority_during_run = -1;
  ui_->on_process_events = [&] {
    ++step;
    // At the second poll the window is opened and objective slider 2 is moved to 3.
    if (step == 2) {
      progress().priority_visible_box()->setChecked(true);
      QVERIFY(objectives.isVisible());
      QVERIFY(objectives.active_control());
      objectives.track_bar(2)->setValue(3);  // "Number of late jobs:"
    }
    // Read at the next poll, so the value shows the change took effect during the run, not only at
    // its end.
    if (step == 3) priority_during_run = app_->state().priorities.objective[2];
  };
  window().button(QStringLiteral("Run"))->click();
  QCOMPARE(priority_during_run, 3);
  QCOMPARE(app_->state().priorities.objective[2], 3);
  // The run closes the priority window at its end.
  QVERIFY(!objectives.isVisible());
}

// The first run has no earlier schedule, so it asks nothing. The second asks, and the yes shows in
// the log.
void SchedulerWindowTest::second_run_asks_to_reload_the_last_schedule() {
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  show_window();
  set_small_run("3", "3");
  window().button(QStringLiteral("Run"))->click();
  QVERIFY(ui_->questions.empty());
  ui_->answers = {true};
  window().button(QStringLiteral("Run"))->click();
  const std::vector<std::string> reload = {"Would You like to reload the last Sch values?"};
  QCOMPARE(ui_->questions, reload);
  QVERIFY(chart()
              .log_text(ResultChartWindow::Page::kIndex)
              .contains(QStringLiteral("Initialize with last schedule!")));
}

// The performance test runs two iterations and fills the average page and the measuring chart.
void SchedulerWindowTest::performance_test_fills_the_average_page() {
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  show_window();
  set_small_run("3", "3");
  window().perf_test_box()->setChecked(true);
  window().iterations_field()->setText(QStringLiteral("2"));
  window().min_loop_field()->setText(QStringLiteral("2"));
  window().button(QStringLiteral("Test"))->click();
  QVERIFY(chart().isVisible());
  QCOMPARE(chart().current_page(), ResultChartWindow::Page::kAverage);
  QVERIFY(chart().log_visible(ResultChartWindow::Page::kAverage));
  QVERIFY(chart()
              .log_text(ResultChartWindow::Page::kAverage)
              .startsWith(QStringLiteral(" Performance test.   Input file :")));
  // One measuring point per iteration, two in all.
  QCOMPARE(chart().point_count(ResultChartWindow::Page::kMeasuring, 0), 2);
  testing::save_screenshot(&chart(), QStringLiteral("result_chart_after_performance_test"));
  // The measuring page is shown only to take the second screenshot.
  chart().show_on(ResultChartWindow::Page::kMeasuring);
  testing::save_screenshot(&chart(), QStringLiteral("result_chart_after_performance_test_bars"));
  // The test ends with the box unchecked and the method's fields back.
  QVERIFY(!window().perf_test_box()->isChecked());
  QVERIFY(!window().iterations_field()->isEnabled());
  QVERIFY(window().isVisible());
}

// The steps column is the text the progress window's steps label should show when the reload
// question comes.
void SchedulerWindowTest::reload_question_comes_after_the_start_is_shown_data() {
  QTest::addColumn<int>("method");
  QTest::addColumn<QString>("steps");
  QTest::newRow("tabu search") << int{SchedulerWindow::kTabuSearch} << "3";
  QTest::newRow("autostop") << int{SchedulerWindow::kAutostop} << "3";
  // The enumeration shows its count of assignments only once it has one.
  QTest::newRow("enumeration") << int{SchedulerWindow::kEnumeration} << "";
}

// Guards against the reload question standing over a progress window
// without "Start time:" and with "STEP:  /" missing the number of steps.
void SchedulerWindowTest::reload_question_comes_after_the_start_is_shown() {
  QFETCH(int, method);
  QFETCH(QString, steps);
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  show_window();
  window().method_list()->setCurrentIndex(method);
  set_small_run("3", "3");
  window().min_loop_field()->setText(QStringLiteral("2"));
  window().button(QStringLiteral("Run"))->click();
  QVERIFY(ui_->questions.empty());

  QString start_time;
  QString steps_shown;
  bool progress_visible = false;
  // Called when a question is asked. It records what the progress window shows at that moment.
  ui_->on_question = [&](const std::string&) {
    progress_visible = progress().isVisible();
    start_time = progress().label(QStringLiteral("start_time"))->text();
    steps_shown = progress().label(QStringLiteral("steps"))->text();
  };
  ui_->answers = {true};
  window().button(QStringLiteral("Run"))->click();
  QCOMPARE(ui_->questions,
           std::vector<std::string>{"Would You like to reload the last Sch values?"});
  QVERIFY(progress_visible);
  // The start time must be full hours, minutes and seconds after "Start time:".
  QVERIFY2(QRegularExpression(QStringLiteral("^Start time:\\d\\d:\\d\\d:\\d\\d$"))
               .match(start_time)
               .hasMatch(),
           qPrintable(start_time));
  QCOMPARE(steps_shown, steps);
}

void SchedulerWindowTest::batch_and_test_progress_show_what_they_fill_data() {
  QTest::addColumn<bool>("test");
  QTest::newRow("batch") << false;
  QTest::newRow("performance test") << true;
}

// Guards against empty "STEP:  /" and "The best step:" lines and an empty
// live chart during a batch run or a performance test: the progress window
// shows "Batch scheduling mode", or "Iteration:" i "/" N, and nothing else
// of the run.
void SchedulerWindowTest::batch_and_test_progress_show_what_they_fill() {
  QFETCH(bool, test);
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  show_window();
  set_small_run("3", "3");
  window().min_loop_field()->setText(QStringLiteral("2"));
  if (test) {
    window().perf_test_box()->setChecked(true);
    // Two iterations give the "1" and "2" expected among the labels.
    window().iterations_field()->setText(QStringLiteral("2"));
  } else {
    window().method_list()->setCurrentIndex(SchedulerWindow::kBatch);
  }
  QStringList shown;  // every visible label of the progress window, once
  bool chart_box = false;
  bool clock = false;
  ui_->on_process_events = [&] {
    for (const QLabel* l : progress().findChildren<QLabel*>()) {
      if (l->isVisible() && !l->text().isEmpty() && !shown.contains(l->text())) {
        shown << l->text();
      }
    }
    // The live chart box and the clock timer both latch, so one poll with either shown or running
    // fails the test.
    chart_box = chart_box || progress().chart_visible_box()->isVisible();
    clock = clock || progress().clock_timer()->isActive();
  };
  window().button(QString::fromLatin1(test ? "Test" : "Run"))->click();

  QVERIFY(shown.contains(QStringLiteral("VEMA Solver")));
  if (test) {
    for (const char* text : {"Iteration:", "1", "2", "/"}) {
      QVERIFY2(shown.contains(QString::fromLatin1(text)), text);
    }
  } else {
    QVERIFY(shown.contains(QStringLiteral("Batch scheduling mode")));
  }
  // No gathered label may begin with a step, best-step, start-time or current-time text.
  for (const QString& text : shown) {
    QVERIFY2(!text.startsWith(QStringLiteral("STEP")) &&
                 !text.startsWith(QStringLiteral("The best")) &&
                 !text.startsWith(QStringLiteral("Start time")) &&
                 !text.startsWith(QStringLiteral("Current time")),
             qPrintable(text));
  }
  QVERIFY(!chart_box);
  QVERIFY(!clock);
  testing::save_screenshot(&progress(),
                           QStringLiteral("progress_during_") + QTest::currentDataTag());
}

// Rows give the method, the loops typed, the min. loop expected after leaving the loops field, and
// whether a message is shown, starting from a min. loop of 25. With 20 loops it resets to 10 with
// a message. With 30 loops, 25 stays and nothing is said.
void SchedulerWindowTest::fewer_loops_recheck_min_loop_data() {
  QTest::addColumn<int>("method");
  QTest::addColumn<QString>("loops");
  QTest::addColumn<QString>("min_loop");
  QTest::addColumn<bool>("told");
  QTest::newRow("below min. loop") << int{SchedulerWindow::kAutostop} << "20"
                                   << "10" << true;
  QTest::newRow("a quarter of many loops") << int{SchedulerWindow::kBatch} << "24"
                                           << "10" << true;
  // Reset to 10 would be above 5 loops and as impossible as before.
  QTest::newRow("fewer loops than the reset text") << int{SchedulerWindow::kAutostop} << "5"
                                                   << "5" << true;
  QTest::newRow("still above min. loop") << int{SchedulerWindow::kAutostop} << "30"
                                         << "25" << false;
  // Hidden, the field is put right without a message about it.
  QTest::newRow("hidden field") << int{SchedulerWindow::kTabuSearch} << "20"
                                << "10" << false;
}

// Guards against an impossible "Min. loop:" left standing after
// "Num. of loops:" was lowered below it.
void SchedulerWindowTest::fewer_loops_recheck_min_loop() {
  QFETCH(int, method);
  QFETCH(QString, loops);
  QFETCH(QString, min_loop);
  QFETCH(bool, told);
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  window().method_list()->setCurrentIndex(method);
  show_window();
  window().min_loop_field()->setText(QStringLiteral("25"));
  NumberField* f = window().loops_field();
  f->setFocus(Qt::OtherFocusReason);
  QTRY_VERIFY(f->hasFocus());
  // Selecting all makes the typed keys replace the old loops text instead of adding to it.
  f->selectAll();
  QTest::keyClicks(f, loops);
  // Typing alone changes nothing yet: "2" on the way to "20" must not reset.
  QCOMPARE(window().min_loop_field()->text(), QStringLiteral("25"));
  ui_->messages.clear();
  // Moving focus to the steps field runs the loops leaving check, which rechecks min. loop.
  window().steps_field()->setFocus(Qt::TabFocusReason);

  // Loops itself keeps the typed value. Only min. loop is changed.
  QCOMPARE(f->text(), loops);
  QCOMPARE(window().min_loop_field()->text(), min_loop);
  if (told) {
    QCOMPARE(ui_->messages,
             std::vector<std::string>{" The value of the AutoStop field is out of the range! It "
                                      "must be in [1 - Num. of loops]."});
  } else {
    QVERIFY(ui_->messages.empty());
  }
  // Focus stays on the steps field, even when a message was shown.
  QVERIFY(window().steps_field()->hasFocus());
}

// A run that ends by an exception must not leave the scheduler hidden and
// the progress window up for good.
void SchedulerWindowTest::an_exception_in_a_run_brings_the_windows_back() {
  load(QStringLiteral("tests/data/tiny_shop.sif"));
  show_window();
  set_small_run("50", "3");
  int step = 0;
  ui_->on_process_events = [&] {
    // The third poll throws, so the exception leaves the run part way through.
    if (++step == 3) throw std::runtime_error("out of memory");
  };
  bool thrown = false;
  try {
    // The exception is expected to come out of the click into the test.
    window().button(QStringLiteral("Run"))->click();
  } catch (const std::runtime_error&) {
    thrown = true;
  }
  QVERIFY(thrown);
  // After the exception, the scripted UI no longer counts a run as active, and the windows and
  // buttons are back as after a normal run.
  QVERIFY(!ui_->run_active());
  QVERIFY(!progress().isVisible());
  QVERIFY(window().isVisible());
  QVERIFY(window().button(QStringLiteral("Run"))->isEnabled());
  QVERIFY(window().button(QStringLiteral("Close"))->isEnabled());
}

// A planner's view: the maximised main window, a tabu search with the live
// chart and both priority windows open beside the progress window.
void SchedulerWindowTest::a_run_on_the_maximised_main_window_with_every_side_window() {
  QMainWindow* main = app_->windows().main;
  main->showMaximized();
  QVERIFY(QTest::qWaitForWindowExposed(main));
  load(QStringLiteral("examples/busy_shop.sif"));
  show_window();
  // Twenty loops on busy_shop.sif give the run enough polls to reach the thirtieth.
  set_small_run("40", "20");
  int step = 0;
  bool all_inside = false;
  ui_->on_process_events = [&] {
    ++step;
    // At the second poll, the progress window's boxes open the live chart, the objective
    // priorities and the operator priorities.
    if (step == 2) {
      progress().chart_visible_box()->setChecked(true);
      progress().priority_visible_box()->setChecked(true);
      progress().operators_visible_box()->setChecked(true);
    }
    // all_inside is set only at the thirtieth poll, so it stays false if the run ends before then.
    if (step == 30) {
      QTest::qWait(600);  // one tick of the live chart
      // The available geometry leaves out areas the platform reserves, such as a taskbar.
      const QRect screen = main->screen()->availableGeometry();
      all_inside = true;
      for (QWidget* w : std::initializer_list<QWidget*>{
               &progress(), &chart(), app_->windows().objectives, app_->windows().operators}) {
        // Each window must be visible, with its frame, title bar included, wholly within that
        // area.
        all_inside = all_inside && w->isVisible() && screen.contains(w->frameGeometry());
      }
      testing::save_desktop_screenshot(QStringLiteral("desktop_during_run"));
    }
  };
  window().button(QStringLiteral("Run"))->click();
  QVERIFY(all_inside);
  QVERIFY(chart().isVisible());
  testing::save_desktop_screenshot(QStringLiteral("desktop_after_run"));
}

}  // namespace vema

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(vema::SchedulerWindowTest)
#include "scheduler_window_test.moc"
