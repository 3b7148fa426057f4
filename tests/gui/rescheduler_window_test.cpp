// The "Production Rescheduler" window driven as a planner would: its
// controls and fields, loading a released schedule, changing the shop
// through the "Input data" window, the frozen initial state, short
// rescheduling runs through the real progress and result chart windows, and
// the "More Objective functions" window steering a run. Messages, questions
// and file dialogs are scripted.
#include "reschedule/windows/rescheduler_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "common/windows/checked_field.h"
#include "fixed_clock.h"
#include "gui/gui_test_support.h"
#include "gui/scripted_windows_ui.h"
#include "problem/input_reader.h"
#include "problem/windows/input_data_window.h"
#include "reschedule/windows/more_objective_functions_window.h"
#include "schedule/schedule_file.h"
#include "schedule/wait_chain.h"
#include "search/search_solution.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/progress_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/gantt_page.h"
#include "viewer/windows/plan_comparison_page.h"
#include "viewer/windows/result_chart_window.h"
#include "viewer/windows/results_window.h"
#include "viewer/windows/why_late_panel.h"

namespace vema {

namespace {

// Texts the scripted UI records when a load succeeds. A released schedule file gives both, in this
// order. An input file without a schedule part gives only the first.
const std::string kReadOk = "Input data reading OK!";
const std::string kScheduleOk = "Released Schedule loading ok!";

}  // namespace

// Each slot runs against a freshly started application, set up by init and torn down by cleanup.
// Windows are reached through app_->windows(), and message boxes, questions and file dialogs are
// answered from the scripted ui_ queues.
class ReschedulerWindowTest : public testing::ApplicationTest {
  Q_OBJECT

 private slots:
  // Points the run log at run.txt in the test's temporary directory, so every run started from a
  // slot writes there.
  void init();
  void cleanup();

  void starts_unloaded_with_its_controls_and_texts();
  void typing_keeps_or_empties_the_text_data();
  void typing_keeps_or_empties_the_text();
  void leaving_an_empty_field_resets_it_data();
  void leaving_an_empty_field_resets_it();
  void closing_and_reopening_needs_a_new_load();
  void failed_load_disables_show_results_after_a_run();
  void objective_functions_and_search_operators_buttons();
  void more_objective_functions_window_follows_its_lists();
  void full_round_from_load_to_results();
  void deviation_priority_changed_during_a_run_acts_from_the_next_step();
  void iterated_greedy_reschedules_and_keeps_the_frozen_tasks();
  void seconds_field_gives_the_iterated_greedy_its_budget();

 private:
  // The accessors dereference the application's window pointers, so they are only usable between
  // init and cleanup.
  ReschedulerWindow& window() { return *app_->windows().rescheduler; }
  ProgressWindow& progress() { return *app_->windows().progress; }
  ResultChartWindow& chart() { return *app_->windows().chart; }
  ResultsWindow& results() { return *app_->windows().results; }
  // Reads whether the plan comparison tab is visible, using the tab index that
  // ResultsWindow::ChartPage::kPlans names.
  bool plans_page_shown() {
    return results().chart_pages()->isTabVisible(
        static_cast<int>(ResultsWindow::ChartPage::kPlans));
  }
  MoreObjectiveFunctionsWindow& more() { return *app_->windows().more_objectives; }
  QAction* menu_action(const QString& item);
  void show_window();
  // A released schedule file of busy_shop.sif with a random schedule.
  std::string released_busy_shop();
  void load(const std::string& path);
  void set_small_run(const char* steps, const char* loops);
  // The start time at the given fraction of the released plan's sorted start times.
  int released_start_at(double fraction);
};

// Starts the application first, because the state whose log_file is set here belongs to it.
void ReschedulerWindowTest::init() {
  start_application();
  app_->state().log_file = dir_->filePath(QStringLiteral("run.txt")).toStdString();
}

void ReschedulerWindowTest::cleanup() { stop_application(); }

// Walks every top-level menu of the main window's menu bar and returns the first item whose text
// matches exactly, '&' mnemonic included. Menu bar actions without a submenu are skipped, and
// nullptr comes back when no item matches.
QAction* ReschedulerWindowTest::menu_action(const QString& item) {
  for (QAction* m : app_->main_window().menuBar()->actions()) {
    if (m->menu() == nullptr) continue;
    for (QAction* a : m->menu()->actions()) {
      if (a->text() == item) return a;
    }
  }
  return nullptr;
}

void ReschedulerWindowTest::show_window() { testing::show_active(window()); }

// Every call writes the file to the same path, busy_plan.rsf in the test directory, and returns
// that path.
std::string ReschedulerWindowTest::released_busy_shop() {
  return testing::write_released_busy_shop(
      dir_->filePath(QStringLiteral("busy_plan.rsf")).toStdString());
}

// The path is queued before the click because the file dialog opens inside the click and takes the
// next queued answer.
void ReschedulerWindowTest::load(const std::string& path) {
  ui_->paths.push_back(path);
  window().button(QStringLiteral("Load shop data and released schedule"))->click();
}

// Steps and loops come from the caller and the tabu list is fixed at 20, which keeps runs short.
// setText skips the key-by-key filtering that typing goes through.
void ReschedulerWindowTest::set_small_run(const char* steps, const char* loops) {
  window().steps_field()->setText(QString::fromLatin1(steps));
  window().loops_field()->setText(QString::fromLatin1(loops));
  window().tabu_field()->setText(QStringLiteral("20"));
}

// Copies the released schedule into a SearchSolution and evaluates it against the current problem
// to get timings. It gathers every task's start on machines 1..n_machines, where sequence(m)[0]
// holds the count and tasks sit at 1..count, then sorts them and indexes at fraction*(size-1),
// truncated. Example: 21 starts and fraction 0.5 give index 10, the median; 0.2 gives index 4.
int ReschedulerWindowTest::released_start_at(double fraction) {
  SearchSolution s(window().rescheduler().released_shop()->sch);
  s.evaluate(app_->problem());
  std::vector<int> starts;
  for (int m = 1; m <= s.n_machines(); ++m) {
    for (int k = 1; k <= s.sequence(m)[0]; ++k) starts.push_back(s.timing(m)[k].StartT);
  }
  std::sort(starts.begin(), starts.end());
  return starts[static_cast<size_t>(fraction * static_cast<double>(starts.size() - 1))];
}

// Checks the window before any load: two methods with the tabu search selected, two freeze orders
// with the second selected, and the four fields with their defaults, lengths and labels, all
// disabled.
void ReschedulerWindowTest::starts_unloaded_with_its_controls_and_texts() {
  ReschedulerWindow& w = window();
  QCOMPARE(w.windowTitle(), QStringLiteral("Production Rescheduler"));
  QCOMPARE(w.method_list()->count(), 2);
  QCOMPARE(w.method_list()->currentText(),
           QStringLiteral("Tabu Search with _S class and do_pi to Reschedule"));
  QCOMPARE(w.freeze_order_list()->count(), 2);
  QCOMPARE(w.freeze_order_list()->itemText(0), QStringLiteral("Fist freeze then modify env."));
  QCOMPARE(w.freeze_order_list()->itemText(1), QStringLiteral("Firts modify env. then freeze"));
  QCOMPARE(w.freeze_order_list()->currentIndex(), 1);
  // One row per field: the field, the text of its label (also the failure message), its default
  // text and its maximum length.
  struct Field {
    CheckedField* field;
    const char* label;
    const char* text;
    int max_length;
  };
  const Field fields[] = {{w.steps_field(), "Num. of  steps:", "2000", 4},
                          {w.loops_field(), "Num. of loops:", "100", 3},
                          {w.tabu_field(), "TabuList size:", "150", 4},
                          {w.freeze_field(), "Freeze time:", "0", 4}};
  for (const Field& f : fields) {
    QCOMPARE(f.field->text(), QString::fromLatin1(f.text));
    QCOMPARE(f.field->maxLength(), f.max_length);
    QVERIFY2(!f.field->isEnabled(), f.label);
    bool labelled = false;
    // The label is matched through its buddy, so a label with the right text attached to another
    // field does not count.
    for (QLabel* l : w.findChildren<QLabel*>()) {
      labelled = labelled || (l->buddy() == f.field && l->text() == QLatin1String(f.label));
    }
    QVERIFY2(labelled, f.label);
  }
  // Before a load only loading, the two settings windows and Close can be used.
  for (const char* b : {"Run", "Shop env.", "Show initial state", "Show Results"}) {
    QVERIFY2(!w.button(QString::fromLatin1(b))->isEnabled(), b);
  }
  for (const char* b : {"Load shop data and released schedule", "Objective functions",
                        "Search operators", "Close"}) {
    QVERIFY2(w.button(QString::fromLatin1(b))->isEnabled(), b);
  }
  QVERIFY(w.findChild<QGroupBox*>() != nullptr);
  QCOMPARE(w.findChild<QGroupBox*>()->title(), QStringLiteral("Generate New Schedule"));

  // Shown from the menu: modal to the main window, results in the
  // rescheduling view, "More" reachable; its caption is set every time.
  ObjectiveFunctionsWindow& objectives = *app_->windows().objectives;
  QVERIFY(objectives.more_button()->isHidden());
  // Entry 6 is set to 1 and the title is changed here. The checks after the menu call then prove
  // that showing the window sets entry 6 to 2 and sets the caption again.
  app_->state().operator_priority[6] = 1;
  w.setWindowTitle(QStringLiteral("something else"));
  bool menu_disabled = false;
  bool more_shown = false;
  QString title;
  // A zero-delay timer fires once the event loop spins, which happens inside the modal showing
  // started by trigger(). It records the state while the window is up, then closes it, which ends
  // the modal loop so trigger() returns.
  QTimer::singleShot(0, [&] {
    menu_disabled = !app_->main_window().menuBar()->isEnabled();
    more_shown = !objectives.more_button()->isHidden();
    title = w.windowTitle();
    testing::save_screenshot(&w, QStringLiteral("rescheduler_unloaded"));
    w.close();  // by the title bar
  });
  app_->main_window().show();
  // Returns only after the timer above has closed the window.
  menu_action(QStringLiteral("&Rescheduler"))->trigger();
  QVERIFY(menu_disabled);
  QVERIFY(more_shown);
  QCOMPARE(title, QStringLiteral("Production Rescheduler"));
  QCOMPARE(app_->state().operator_priority[6], 2);
  // After the window is closed, "More" is hidden again and the main menu is enabled again.
  QVERIFY(objectives.more_button()->isHidden());
  QVERIFY(app_->main_window().menuBar()->isEnabled());
  // Equal minimum and maximum sizes mean the window cannot be resized.
  QCOMPARE(w.minimumSize(), w.maximumSize());
}

// Each row names the field by object name, the keys typed and the text expected. A letter empties
// the field. Zero empties every field except freeze time, where 0 is allowed. Keys beyond the
// maximum length are dropped, so 12345 keeps 1234. The 999-loops row shows that the largest
// three-digit value stays.
void ReschedulerWindowTest::typing_keeps_or_empties_the_text_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("kept");
  const auto row = [](const char* name, const char* field, const char* typed, const char* kept) {
    QTest::newRow(name) << QString::fromLatin1(field) << QString::fromLatin1(typed)
                        << QString::fromLatin1(kept);
  };
  row("letter empties steps", "steps", "12a", "");
  row("letter empties loops", "loops", "x", "");
  row("letter empties tabu size", "tabu_size", "15o", "");
  row("letter empties freeze time", "freeze_time", "1e", "");
  row("zero steps", "steps", "0", "");
  row("zero loops", "loops", "0", "");
  row("zero tabu size", "tabu_size", "0", "");
  row("zero freeze time", "freeze_time", "0", "0");
  row("steps four characters", "steps", "12345", "1234");
  row("tabu size four characters", "tabu_size", "99999", "9999");
  row("freeze time four characters", "freeze_time", "99999", "9999");
  row("loops three characters", "loops", "1000", "100");
  row("999 loops", "loops", "999", "999");
}

void ReschedulerWindowTest::typing_keeps_or_empties_the_text() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, kept);
  // The data names are object names, so findChild by name finds the field.
  auto* f = window().findChild<CheckedField*>(field);
  QVERIFY(f != nullptr);
  // Enabled by hand because no file is loaded here and a disabled widget gets no key events.
  f->setEnabled(true);
  // Cleared so that the default text, such as 2000, does not stand before the typed keys.
  f->clear();
  QTest::keyClicks(f, typed);
  QCOMPARE(f->text(), kept);
}

// Each row gives the exact message shown on leaving the field empty and the text the field is
// reset to. Steps and loops reset to 10, not to their defaults of 2000 and 100. Tabu size and
// freeze time reset to their defaults, 150 and 0.
void ReschedulerWindowTest::leaving_an_empty_field_resets_it_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("reset");
  QTest::newRow("steps")
      << "steps"
      << " The value of the Num. of Steps field is out of the range! It must be in [1 - 9999]."
      << "10";
  QTest::newRow("loops")
      << "loops"
      << " The value of the Num. of Loops field is out of the range! It must be in [1 - 999]."
      << "10";
  QTest::newRow("tabu size")
      << "tabu_size"
      << " The value of the TabuList size field is out of the range! It must be in [1 - 9999]."
      << "150";
  QTest::newRow("freeze time")
      << "freeze_time"
      << " The value of the Freeze time field is out of the range! It must be in [0 - 9999]."
      << "0";
  // Shown for the iterated greedy only, which the test then chooses.
  QTest::newRow("seconds")
      << "seconds"
      << " The value of the Seconds field is out of the range! It must be in [1 - 9999]."
      << "30";
}

void ReschedulerWindowTest::leaving_an_empty_field_resets_it() {
  QFETCH(QString, field);
  QFETCH(QString, message);
  QFETCH(QString, reset);
  // Loading first enables the fields so they can take focus.
  load(released_busy_shop());
  show_window();
  // The seconds field is hidden under the tabu search; choosing the iterated greedy shows it.
  if (field == QStringLiteral("seconds")) {
    window().method_list()->setCurrentIndex(ReschedulerWindow::kGreedy);
  }
  // The two load messages are dropped so the only message left is the one from leaving the field.
  ui_->messages.clear();
  auto* f = window().findChild<CheckedField*>(field);
  f->setFocus(Qt::OtherFocusReason);
  // QTRY_VERIFY waits because focus arrives through window system events.
  QTRY_VERIFY(f->hasFocus());
  // With everything selected, the letter replaces the text. A letter empties a field, as the
  // typing rows show, so this leaves the field empty without calling clear().
  f->selectAll();
  QTest::keyClick(f, Qt::Key_A);
  QVERIFY(f->text().isEmpty());
  // Leaving it for "Run" runs the leaving check; the field keeps the focus.
  window().button(QStringLiteral("Run"))->setFocus(Qt::TabFocusReason);
  QCOMPARE(ui_->messages, std::vector<std::string>{message.toStdString()});
  QCOMPARE(f->text(), reset);
  QVERIFY(f->hasFocus());
  window().close();
}

// After a load, both messages come up, the problem is marked as a first run, and the run controls
// and freeze field are enabled. Show Results stays off until something has run.
void ReschedulerWindowTest::closing_and_reopening_needs_a_new_load() {
  show_window();
  load(released_busy_shop());
  QCOMPARE(ui_->messages, (std::vector<std::string>{kReadOk, kScheduleOk}));
  QVERIFY(window().rescheduler().loaded());
  QVERIFY(app_->problem().first_run);
  for (const char* b : {"Run", "Shop env.", "Show initial state"}) {
    QVERIFY2(window().button(QString::fromLatin1(b))->isEnabled(), b);
  }
  QVERIFY(window().freeze_field()->isEnabled());
  QVERIFY(!window().button(QStringLiteral("Show Results"))->isEnabled());

  // Close unloads both the rescheduler and the problem, and hides "More" on the objective
  // functions window.
  window().button(QStringLiteral("Close"))->click();
  QVERIFY(!window().isVisible());
  QVERIFY(!window().rescheduler().loaded());
  QVERIFY(!app_->problem().loaded());
  QVERIFY(app_->windows().objectives->more_button()->isHidden());

  // Reopened: nothing runs until a new load; a cancelled one changes nothing.
  show_window();
  for (const char* b : {"Run", "Shop env.", "Show initial state", "Show Results"}) {
    QVERIFY2(!window().button(QString::fromLatin1(b))->isEnabled(), b);
  }
  QVERIFY(!window().steps_field()->isEnabled());
  // An empty entry answers the file dialog as cancelled.
  ui_->paths.push_back(std::nullopt);
  window().button(QStringLiteral("Load shop data and released schedule"))->click();
  QVERIFY(!window().button(QStringLiteral("Run"))->isEnabled());
  window().close();
}

// A run enables Show Results. Loading a plain input file afterwards reads its data but not a
// schedule, which turns every run-related control off again, Show Results and the four fields
// included.
void ReschedulerWindowTest::failed_load_disables_show_results_after_a_run() {
  show_window();
  load(released_busy_shop());
  set_small_run("3", "3");
  window().button(QStringLiteral("Run"))->click();
  QVERIFY(window().button(QStringLiteral("Show Results"))->isEnabled());

  // An input file without a schedule part: its data load, the schedule does not.
  ui_->messages.clear();
  // busy_shop.sif is the same shop the released file is written for, so only the missing schedule
  // part makes the load fail.
  load(testing::example_path("busy_shop.sif"));
  QCOMPARE(ui_->messages, std::vector<std::string>{kReadOk});
  QVERIFY(!window().rescheduler().loaded());
  for (const char* b : {"Show Results", "Run", "Shop env.", "Show initial state"}) {
    QVERIFY2(!window().button(QString::fromLatin1(b))->isEnabled(), b);
  }
  for (CheckedField* f : {window().steps_field(), window().loops_field(), window().tabu_field(),
                          window().freeze_field()}) {
    QVERIFY(!f->isEnabled());
  }
  window().close();
}

void ReschedulerWindowTest::objective_functions_and_search_operators_buttons() {
  show_window();
  ObjectiveFunctionsWindow& objectives = *app_->windows().objectives;
  // Set to true first, so reading false inside the window proves the button turned Active Control
  // off.
  objectives.set_active_control(true);
  bool modal = false;
  bool active = true;
  bool more_visible = false;
  bool more_shown = false;
  bool more_modal = false;
  // The outer timer runs inside the objective functions window's modal loop. The inner one, queued
  // before the "More" click, runs inside More's own modal loop and closes it with OK. Only then
  // does the click return, and OK on the objective functions window ends the outer loop.
  QTimer::singleShot(0, [&] {
    modal = objectives.isVisible() && QApplication::activeModalWidget() == &objectives;
    active = objectives.active_control();
    more_visible = !objectives.more_button()->isHidden();
    // "More" over the modal window: modal itself, so it takes input.
    QTimer::singleShot(0, [&] {
      more_shown = more().isVisible();
      more_modal = QApplication::activeModalWidget() == &more();
      testing::save_screenshot(&more(), QStringLiteral("more_objective_functions"));
      more().ok_button()->click();
    });
    objectives.more_button()->click();
    objectives.ok_button()->click();
  });
  window().button(QStringLiteral("Objective functions"))->click();
  QVERIFY(modal);
  QVERIFY(!active);
  QVERIFY(more_visible);
  QVERIFY(more_shown);
  QVERIFY(more_modal);
  QVERIFY(!objectives.isVisible());
  QVERIFY(!more().isVisible());

  SearchingOperatorsWindow& operators = *app_->windows().operators;
  bool counters_hidden = false;
  // Shown from the rescheduler, the operators window hides its improvement and total counters.
  QTimer::singleShot(0, [&] {
    counters_hidden = operators.isVisible() && operators.improve_text(1)->isHidden() &&
                      operators.total_text(1)->isHidden() && operators.improve_text(0)->isHidden();
    operators.ok_button()->click();
  });
  window().button(QStringLiteral("Search operators"))->click();
  QVERIFY(counters_hidden);
  // Once the window is closed the counters show again, so the hiding lasts only for that showing.
  QVERIFY(!operators.improve_text(1)->isHidden());
  QVERIFY(!operators.total_text(0)->isHidden());
  window().close();
}

// Checks the window's fixed parts: value box at 1, a checked and disabled Active Control, ten
// measures and a vertical bar from 0 to 10.
void ReschedulerWindowTest::more_objective_functions_window_follows_its_lists() {
  MoreObjectiveFunctionsWindow& w = more();
  Priorities& p = app_->state().priorities;
  QCOMPARE(w.windowTitle(), QStringLiteral("More Objective functions"));
  QCOMPARE(w.value_box()->text(), QStringLiteral("1"));
  QVERIFY(w.active_control_box()->isChecked());
  QVERIFY(!w.active_control_box()->isEnabled());
  QCOMPARE(w.active_control_box()->text(), QStringLiteral("Active Control"));
  QCOMPARE(w.measure_list()->count(), 10);
  QCOMPARE(w.measure_list()->item(0)->text(), QStringLiteral("Num. of jobs with diff. route"));
  QCOMPARE(w.measure_list()->item(9)->text(), QStringLiteral("Num. of machines with new setups"));
  QCOMPARE(w.track_bar()->minimum(), 0);
  QCOMPARE(w.track_bar()->maximum(), 10);
  QCOMPARE(w.track_bar()->orientation(), Qt::Vertical);
  for (const char* header : {"Objective functions for rescheduling", "Priority"}) {
    bool found = false;
    for (QLabel* l : w.findChildren<QLabel*>()) found = found || l->text() == header;
    QVERIFY2(found, header);
  }

  // On show: the list from the priorities, the first measure selected.
  p.deviation[1] = 4;
  p.deviation[7] = 9;
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QCOMPARE(w.priority_list()->item(0)->text(), QStringLiteral("4"));
  QCOMPARE(w.priority_list()->item(6)->text(), QStringLiteral("9"));
  QCOMPARE(w.priority_list()->item(3)->text(), QStringLiteral("0"));
  QCOMPARE(w.measure_list()->currentRow(), 0);
  QCOMPARE(w.priority_list()->currentRow(), 0);
  QCOMPARE(w.track_bar()->value(), 4);
  QCOMPARE(w.value_box()->text(), QStringLiteral("4"));

  // A click on a measure moves the bar to its priority and changes nothing.
  QTest::mouseClick(w.measure_list()->viewport(), Qt::LeftButton, {},
                    w.measure_list()->visualItemRect(w.measure_list()->item(6)).center());
  QCOMPARE(w.priority_list()->currentRow(), 6);
  QCOMPARE(w.track_bar()->value(), 9);
  QCOMPARE(w.value_box()->text(), QStringLiteral("9"));
  QCOMPARE(p.deviation[7], 9);
  QCOMPARE(p.deviation[1], 4);

  // Moving the bar stores at once; Up goes towards the top end, 10.
  QTest::keyClick(w.track_bar(), Qt::Key_Up);
  QCOMPARE(p.deviation[7], 10);
  QCOMPARE(w.priority_list()->item(6)->text(), QStringLiteral("10"));
  QCOMPARE(w.value_box()->text(), QStringLiteral("10"));
  // A value set by code is stored too: deviation[7] becomes 2.
  w.track_bar()->setValue(2);
  QCOMPARE(p.deviation[7], 2);

  // A click in the priority list selects the same measure.
  QTest::mouseClick(w.priority_list()->viewport(), Qt::LeftButton, {},
                    w.priority_list()->visualItemRect(w.priority_list()->item(3)).center());
  QCOMPARE(w.measure_list()->currentRow(), 3);
  QCOMPARE(w.track_bar()->value(), 0);
  // Only the selected measure's entry, deviation[4], takes the 5; deviation[7] keeps its 2.
  w.track_bar()->setValue(5);
  QCOMPARE(p.deviation[4], 5);
  QCOMPARE(p.deviation[7], 2);
  testing::save_screenshot(&w, QStringLiteral("more_objective_functions_selected"));
  w.ok_button()->click();
  QVERIFY(!w.isVisible());

  // Closing "Objective functions" closes it too.
  ObjectiveFunctionsWindow& objectives = *app_->windows().objectives;
  objectives.show();
  // "More" is made visible by hand here, since this window was not opened from the rescheduler.
  objectives.set_more_visible(true);
  objectives.more_button()->click();
  QVERIFY(w.isVisible());
  objectives.close();
  QVERIFY(!w.isVisible());
}

void ReschedulerWindowTest::full_round_from_load_to_results() {
  ReschedulerWindow& w = window();
  show_window();
  load(released_busy_shop());
  QVERIFY(w.rescheduler().loaded());
  const Problem& p = app_->problem();
  // Machine 1's speed and the released plan's late-job count are read before the shop is changed.
  const int speed = p.Machines[1].Speed;
  const int released_late_jobs = app_->state().current_values.n_of_Late_Jobs;

  // "Shop env.": machine 1 runs at a fifth of its speed.
  InputDataWindow& input = *app_->windows().input_data;
  bool modifying = false;
  // Runs inside the input data window's modal loop. It picks the second page, the first machine
  // group and Mach_1, sets the new speed and closes the window.
  QTimer::singleShot(0, [&] {
    modifying = input.isVisible() && input.modification_mode();
    input.pages()->setCurrentIndex(1);
    input.findChild<QComboBox*>(QStringLiteral("machine_group_selector"))->setCurrentIndex(0);
    auto* machines = input.findChild<QComboBox*>(QStringLiteral("machine_selector"));
    machines->setCurrentIndex(machines->findText(QStringLiteral("Mach_1")));
    input.findChild<QLineEdit*>(QStringLiteral("new_speed"))
        ->setText(QString::number(std::max(1, speed / 5)));
    input.findChild<QPushButton*>(QStringLiteral("set_speed"))->click();
    testing::save_screenshot(&input, QStringLiteral("rescheduler_shop_environment"));
    input.close();
  });
  w.button(QStringLiteral("Shop env."))->click();
  QVERIFY(modifying);
  QVERIFY(!input.modification_mode());
  // The problem and the modified shop take the new speed, while the released shop keeps the old
  // one.
  QCOMPARE(p.Machines[1].Speed, std::max(1, speed / 5));
  QCOMPARE(w.rescheduler().modified_shop()->machines[1].Speed, std::max(1, speed / 5));
  QCOMPARE(w.rescheduler().released_shop()->machines[1].Speed, speed);
  // Equal counts pass: the check only demands that slowing a machine does not lower the number of
  // late jobs.
  QVERIFY(app_->state().current_values.n_of_Late_Jobs >= released_late_jobs);

  // "Show initial state" at the released plan's median start: the frozen
  // released plan in the results window's rescheduling view, the released
  // snapshot beside it.
  const int freeze = released_start_at(0.5);
  w.freeze_field()->setText(QString::number(freeze));
  w.button(QStringLiteral("Show initial state"))->click();
  QVERIFY(results().isVisible());
  QVERIFY(!results().scheduling_mode());
  QCheckBox* initial_data = results().check_box(QStringLiteral("Show initial data"));
  QVERIFY(!initial_data->isHidden());
  QVERIFY(!initial_data->isChecked());
  QVERIFY(!plans_page_shown());
  // On each machine the first frozen_tasks tasks must start at or before the freeze time and the
  // rest at or after it. A task starting exactly at the freeze time passes on either side.
  int frozen = 0;
  const SCH& initial = app_->state().current_schedule;
  for (int m = 1; m <= p.N_Machine; ++m) {
    int k = 0;
    for (const TASK* t = initial.machine_first[m]; t != nullptr; t = t->next_on_machine) {
      ++k;
      if (k <= p.Machines[m].frozen_tasks) {
        ++frozen;
        QVERIFY(t->StartT <= freeze);
      } else {
        QVERIFY(t->StartT >= freeze);
      }
    }
  }
  // The freeze time is the median start, so at least one task lies before it and some task must be
  // frozen.
  QVERIFY(frozen > 0);
  // Every frozen task carries its marker in the machine chart (the shop's
  // eleven machines are all ticked), and the initial data join it.
  GanttPage& machines = *results().gantt_page(ResultsWindow::ChartPage::kMachine);
  // Counts the bars in a series that are frozen markers.
  const auto markers = [](const GanttSeries& series) {
    return std::count_if(series.bars.begin(), series.bars.end(),
                         [](const GanttBar& b) { return b.kind == BarKind::kFrozenMarker; });
  };
  // The frozen count is cast to long to match the type count_if returns here, since QCOMPARE needs
  // both sides of one type.
  QCOMPARE(markers(machines.current()), static_cast<long>(frozen));
  // "Why late?" explains the frozen plan with the freeze time it was timed
  // with: every late job's chain is explained by the rules, and some wait
  // for the freeze time or start with a frozen task, which plain timing
  // knows nothing of.
  struct Explained {
    bool all = true;
    int by_freeze = 0;
  };
  // Walks the late jobs worst first and explains each one. all stays true unless some row reads
  // "not explained by the rules", and by_freeze counts rows tied to the freeze. The panel is
  // cleared before the next job.
  const auto explain_late_jobs = [this] {
    WhyLatePanel& why = *results().why_late();
    const Problem& shop = app_->problem();
    Explained out;
    for (int j : late_jobs_worst_first(app_->state().current_schedule, shop.Orders, shop.Jobs)) {
      why.explain(j);
      for (const SummaryRow& r : why.shown().rows) {
        out.all = out.all && r.label != "not explained by the rules";
        if (r.label == "waiting for the freeze time" || r.label == "frozen, kept as released") {
          ++out.by_freeze;
        }
      }
      why.clear();
    }
    return out;
  };
  const Explained initial_chains = explain_late_jobs();
  QVERIFY(initial_chains.all);
  QVERIFY(initial_chains.by_freeze > 0);
  // Without a freeze time no row mentions the freeze. The freeze time is then put back so later
  // explanations use it again.
  results().why_late()->set_freeze_time(std::nullopt);
  QCOMPARE(explain_late_jobs().by_freeze, 0);
  results().why_late()->set_freeze_time(freeze);
  initial_data->setChecked(true);
  QVERIFY(machines.initial().active);
  QVERIFY(!machines.initial().bars.empty());
  // The initial data are drawn half a bar away from the current bars.
  QCOMPARE(machines.initial().offset, 0.5);
  results().chart_pages()->setCurrentWidget(&machines);
  testing::save_screenshot(&results(), QStringLiteral("rescheduler_initial_state"));

  // A short run: the progress window with its deviation group, then the
  // results with the reference snapshot and the comparison of the plans.
  set_small_run("4", "5");
  bool deviations_shown = false;
  // The hook is called whenever the run processes events. It records whether, at any moment, the
  // progress window was up with its deviation group shown and the rescheduler hidden. It is
  // cleared after the run so later code is not affected.
  ui_->on_process_events = [&] {
    deviations_shown = deviations_shown || (progress().isVisible() && !w.isVisible() &&
                                            !progress().rescheduling_group()->isHidden());
  };
  w.button(QStringLiteral("Run"))->click();
  ui_->on_process_events = nullptr;
  QVERIFY(deviations_shown);
  QVERIFY(w.isVisible());
  QVERIFY(!progress().isVisible());
  QVERIFY(w.button(QStringLiteral("Show Results"))->isEnabled());
  QVERIFY(results().isVisible());
  QVERIFY(chart().isVisible());
  QVERIFY(chart()
              .log_text(ResultChartWindow::Page::kIndex)
              .contains(QStringLiteral("Initialize with the actual schedule for rescheduling!")));
  // The reference drawn is the modified shop, so the results compare against the shop as changed
  // by "Shop env.", not the released one.
  QCOMPARE(w.rescheduler().snapshot_to_draw(), w.rescheduler().modified_shop());
  QVERIFY(w.comparison().has_value());
  // A copy: "Shop env." below drops the window's comparison, and rows read
  // from it afterwards were freed memory (now and then a std::bad_alloc).
  const std::vector<PlanComparisonRow> rows = *w.comparison();
  // Row 1 holds the late-job counts. From row 6 on the rows follow the deviation measures in list
  // order, row 6+k-1 for deviation[k], so row 9 is deviation[4].
  QCOMPARE(rows.size(), static_cast<size_t>(kPlanComparisonRows));
  const RunStatus& st = app_->state().status;
  QCOMPARE(rows[1].released, st.initial_values.n_of_Late_Jobs);
  QCOMPARE(rows[1].rescheduled, app_->state().current_values.n_of_Late_Jobs);
  QCOMPARE(rows[6 + 3].rescheduled, st.best_values.deviation[4]);
  const Explained run_chains = explain_late_jobs();
  QVERIFY(run_chains.all);
  QVERIFY(run_chains.by_freeze > 0);
  // The released plan kept changes neither routes nor machines.
  QCOMPARE(rows[6].released, 0);
  QCOMPARE(rows[7].released, 0);

  // The comparison as the planner sees it, in the rescheduling view only.
  QVERIFY(plans_page_shown());
  QTableWidget* table = results().plan_comparison_page()->table();
  QCOMPARE(table->rowCount(), kPlanComparisonRows);
  QCOMPARE(table->verticalHeaderItem(9)->text(), QStringLiteral("Num. of new late jobs"));
  // The table's columns are released, rescheduled and their difference.
  QCOMPARE(table->item(1, 0)->text().toInt(), rows[1].released);
  QCOMPARE(table->item(1, 1)->text().toInt(), rows[1].rescheduled);
  QCOMPARE(table->item(1, 2)->text().toInt(), rows[1].difference());
  results().chart_pages()->setCurrentIndex(static_cast<int>(ResultsWindow::ChartPage::kPlans));
  testing::save_screenshot(&results(), QStringLiteral("rescheduler_plan_comparison"));

  // "Show Results" again: the same snapshot and comparison.
  results().close();
  chart().close();
  w.button(QStringLiteral("Show Results"))->click();
  QVERIFY(results().isVisible());
  QVERIFY(chart().isVisible());
  QVERIFY(plans_page_shown());
  QCOMPARE(results().plan_comparison_page()->table()->rowCount(), kPlanComparisonRows);
  testing::save_screenshot(&w, QStringLiteral("rescheduler_loaded"));

  // A change of the shop re-times the current schedule: no comparison then,
  // and the results start over with it.
  QTimer::singleShot(0, [&] { input.close(); });
  w.button(QStringLiteral("Shop env."))->click();
  QVERIFY(!w.comparison().has_value());
  QVERIFY(results().isVisible());
  QVERIFY(!plans_page_shown());

  // The scheduler's results never show the page.
  app_->state().operator_priority[6] = 1;
  results().set_plan_comparison(rows);
  QVERIFY(!plans_page_shown());
  app_->state().operator_priority[6] = 2;

  // Closing the rescheduler closes the results over its problem.
  chart().close();
  w.close();
  QVERIFY(!results().isVisible());
  QVERIFY(!app_->problem().loaded());
}

void ReschedulerWindowTest::deviation_priority_changed_during_a_run_acts_from_the_next_step() {
  show_window();
  load(released_busy_shop());
  // Freezing at the fifth-way start leaves most tasks free to move.
  window().freeze_field()->setText(QString::number(released_start_at(0.2)));
  set_small_run("8", "10");
  Priorities& p = app_->state().priorities;
  // Zeroes every deviation priority, so each run starts from the same priorities. It counts each
  // call of the hook as the top of one step, and the step counter starts at 0 for each run. It
  // returns the run's history, which is indexed by step from 1.
  const auto run_with = [&](bool change) {
    p.deviation.fill(0);
    int step = 0;
    ui_->on_process_events = [&] {
      // With change false the hook does nothing, so that run is the baseline.
      if (++step != 3 || !change) return;
      // Top of step 3: "More" through the priority window beside the run.
      progress().priority_visible_box()->setChecked(true);
      ObjectiveFunctionsWindow& objectives = *app_->windows().objectives;
      QVERIFY(objectives.isVisible());
      QVERIFY(!objectives.more_button()->isHidden());
      objectives.more_button()->click();
      QVERIFY(more().isVisible());
      // Measure row 1 stands for deviation[2].
      more().measure_list()->setCurrentRow(1);  // "Num. of jobs with diff. machine"
      more().track_bar()->setValue(10);
      QCOMPARE(p.deviation[2], 10);
    };
    window().button(QStringLiteral("Run"))->click();
    ui_->on_process_events = nullptr;
    return app_->state().status.history;
  };
  const std::vector<OBJ_VALUE> unchanged = run_with(false);
  const std::vector<OBJ_VALUE> changed = run_with(true);
  // The run closed the priority windows at its end.
  QVERIFY(!more().isVisible());
  // The window is gone, but the priority it set stays at 10.
  QCOMPARE(p.deviation[2], 10);

  // Two history entries are the same when every objective from 1 to kObjectives and the deviation
  // values match.
  const auto same = [](const OBJ_VALUE& a, const OBJ_VALUE& b) {
    for (int i = 1; i <= kObjectives; ++i) {
      if (a.objective(i) != b.objective(i)) return false;
    }
    return a.deviation == b.deviation;
  };
  // Steps 1 and 2 ran before the change and are the same in both runs; from
  // step 3 on the moved jobs weigh, and the runs part.
  QVERIFY(same(unchanged[1], changed[1]));
  QVERIFY(same(unchanged[2], changed[2]));
  bool parted = false;
  // Steps 3 to 8 are the remaining steps of the eight-step run.
  for (size_t s = 3; s <= 8; ++s) parted = parted || !same(unchanged[s], changed[s]);
  QVERIFY(parted);
  window().close();
}

void ReschedulerWindowTest::iterated_greedy_reschedules_and_keeps_the_frozen_tasks() {
  ReschedulerWindow& w = window();
  show_window();
  load(released_busy_shop());
  QVERIFY(w.rescheduler().loaded());
  // Freezing at the 40 percent start leaves frozen tasks to check afterwards.
  w.freeze_field()->setText(QString::number(released_start_at(0.4)));
  // The second method has no loops and no tabu list.
  w.method_list()->setCurrentIndex(ReschedulerWindow::kGreedy);
  QCOMPARE(w.method_list()->currentText(),
           QStringLiteral("Iterated greedy with insertion search to Reschedule"));
  QVERIFY(w.steps_field()->isEnabled());
  QVERIFY(!w.loops_field()->isEnabled());
  QVERIFY(!w.tabu_field()->isEnabled());
  QVERIFY(!w.seconds_field()->isHidden());
  // Three steps keep the run short.
  w.steps_field()->setText(QStringLiteral("3"));
  testing::save_desktop_screenshot(QStringLiteral("rescheduler_iterated_greedy"));
  bool deviations_shown = false;
  ui_->on_process_events = [&] {
    deviations_shown = deviations_shown || (progress().isVisible() && !w.isVisible() &&
                                            !progress().rescheduling_group()->isHidden());
  };
  w.button(QStringLiteral("Run"))->click();
  ui_->on_process_events = nullptr;
  QVERIFY(deviations_shown);
  QVERIFY(w.isVisible());
  QVERIFY(results().isVisible());
  QVERIFY(plans_page_shown());
  QVERIFY(w.comparison().has_value());
  const QString log = chart().log_text(ResultChartWindow::Page::kIndex);
  QVERIFY2(log.startsWith(QStringLiteral("Iterated greedy with insertion search.")),
           qPrintable(log));
  // The log reports that the freeze interval check passed, and the run status records that the
  // frozen part was kept.
  QVERIFY(log.contains(QStringLiteral("\nFreeze interval OK!\n")));
  QVERIFY(app_->state().status.frozen_part_kept);
  // Every frozen task stands where the released plan has it.
  const Problem& p = app_->problem();
  const SCH& released = w.rescheduler().released_shop()->sch;
  const SCH& now = app_->state().current_schedule;
  int frozen = 0;
  // On each machine the released and current chains are walked side by side over the frozen_tasks
  // first tasks, and each pair must name the same job. frozen counts every pair compared.
  for (int m = 1; m <= p.N_Machine; ++m) {
    const TASK* a = released.machine_first[m];
    const TASK* b = now.machine_first[m];
    for (int k = 1; k <= p.Machines[m].frozen_tasks; ++k, ++frozen) {
      QVERIFY(a != nullptr && b != nullptr);
      QCOMPARE(b->job, a->job);
      a = a->next_on_machine;
      b = b->next_on_machine;
    }
  }
  QVERIFY(frozen > 0);
  // Back to the tabu search: its fields come back.
  w.method_list()->setCurrentIndex(ReschedulerWindow::kTabu);
  QVERIFY(w.loops_field()->isEnabled());
  QVERIFY(w.tabu_field()->isEnabled());
  QVERIFY(w.seconds_field()->isHidden());
}

void ReschedulerWindowTest::seconds_field_gives_the_iterated_greedy_its_budget() {
  ReschedulerWindow& w = window();
  show_window();
  load(released_busy_shop());
  w.freeze_field()->setText(QString::number(released_start_at(0.4)));
  QVERIFY(w.seconds_field()->isHidden());
  w.method_list()->setCurrentIndex(ReschedulerWindow::kGreedy);
  CheckedField* f = w.seconds_field();
  QVERIFY(!f->isHidden());
  QVERIFY(f->isEnabled());
  // The seconds field starts at 30 when the iterated greedy is chosen.
  QCOMPARE(f->text(), QStringLiteral("30"));
  // The budget ends a run long before its iterations (the clock moves on a
  // second at every reading), frozen tasks kept.
  f->setText(QStringLiteral("7"));
  // 9999 steps could not finish before seven readings of the moving clock, so only the budget can
  // end the run.
  w.steps_field()->setText(QStringLiteral("9999"));
  clock_->set_step(1);
  w.button(QStringLiteral("Run"))->click();
  // The step is set back to 0 right after the run, so the clock stands still for the checks and
  // for any later reading.
  clock_->set_step(0);
  // The field's text reaches the greedy settings as 7.0 seconds.
  QCOMPARE(app_->state().greedy.seconds, 7.0);
  QVERIFY(app_->state().status.budget_ended);
  QVERIFY(app_->state().status.frozen_part_kept);
  const QString log = chart().log_text(ResultChartWindow::Page::kIndex);
  // The log gives the budget in seconds and says that the budget, not the step count, ended the
  // run.
  QVERIFY2(log.contains(QStringLiteral(" Time budget: 7 (sec)\n")), qPrintable(log));
  QVERIFY(log.contains(QStringLiteral("\n The time budget has ended the run.\n")));
  QVERIFY(w.comparison().has_value());
}

}  // namespace vema

// QTEST_MAIN creates the application object and runs every slot. The moc include follows because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(vema::ReschedulerWindowTest)
#include "rescheduler_window_test.moc"
