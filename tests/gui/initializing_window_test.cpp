// The "Initializing" window building, keeping and discarding starting
// schedules, and the scheduler window's buttons that open it and the
// "Input data" window, on the bundled examples and a generated problem.
#include "search/windows/initializing_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "common/random.h"
#include "fixed_clock.h"
#include "generator/generator.h"
#include "gui/gui_test_support.h"
#include "gui/scripted_windows_ui.h"
#include "problem/windows/input_data_window.h"
#include "schedule/sch.h"
#include "search/process_state.h"
#include "search/starting_schedules.h"
#include "search/windows/scheduler_window.h"
#include "viewer/windows/results_window.h"

using vema::testing::ScriptedWindowsUi;

namespace vema {

namespace {

// The question the window asks when it closes over a generated schedule that was not saved; a
// scripted answer of false takes the No branch, true the Yes branch.
const std::string kChanged = "The schedule has been changed. Would You like to save changes?";
// The notice shown after a save, whether through "Save changes" or through Yes when closing.
const std::string kSaved = "The schedule has been saved succesfully!";
// The notice shown after No, when the schedule in place before the window opened is put back.
const std::string kDiscarded = "Discard changes and exit!";

}  // namespace

// Each slot gets a new application from init() and drops it in cleanup(), so no schedule, answer
// or message carries over between slots. The results window is swapped for a counter in init(),
// which lets generate() return without a modal window, except in the two slots that build their
// own Application.
class InitializingWindowTest : public testing::ApplicationTest {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void lists_the_six_methods_with_the_fifth_selected();
  void generating_shows_the_results_modally_with_the_controls_disabled();
  void the_application_shows_the_generated_schedule_in_the_results_window();
  void the_path_from_the_scheduler_gives_control_back_after_each_method();
  void generating_twice_then_no_restores_the_opening_schedule();
  void opening_and_closing_without_generating_asks_nothing();
  void save_changes_with_and_without_a_change();
  void yes_on_closing_keeps_the_schedule_for_the_next_run();
  void scheduler_buttons_open_both_windows();
  void both_windows_on_larger_problems_data();
  void both_windows_on_larger_problems();

 private:
  // Both references point into app_, so they are valid only between start_application() and
  // stop_application().
  InitializingWindow& window() { return *app_->windows().initializing; }
  SchedulerWindow& scheduler() { return *app_->windows().scheduler; }
  void open();
  // Methods are numbered from 1 and the combo box from 0, so generate(5) picks index 4. The click
  // returns only after the results callback has run, which is why the tests can check the
  // callback's effects on the very next line.
  void generate(int method);

  // How many times the window handed a new schedule to the results display; reset in init()
  // because the fixture object outlives each slot.
  int results_shown_ = 0;
};

void InitializingWindowTest::init() {
  start_application();
  results_shown_ = 0;
  // Must follow start_application(), since window() reaches through app_.
  window().set_show_results([this] { ++results_shown_; });
}

void InitializingWindowTest::cleanup() { stop_application(); }

void InitializingWindowTest::open() { testing::show_active(window()); }

void InitializingWindowTest::generate(int method) {
  window().method_list()->setCurrentIndex(method - 1);
  window().generate_button()->click();
}

void InitializingWindowTest::lists_the_six_methods_with_the_fifth_selected() {
  InitializingWindow& w = window();
  QCOMPARE(w.windowTitle(), QStringLiteral("Initializing"));
  QStringList methods;
  for (int i = 0; i < w.method_list()->count(); ++i) methods << w.method_list()->itemText(i);
  QCOMPARE(methods,
           (QStringList{
               "Order oriented assign.t and EDD seq.", "Order oriented assign. and rendom seq.",
               "Job oriented assign. and random seq.", "Job oriented assign. and bach seq.",
               "Order exe type oriented assign.", "Order exe type oriented assign. with jobs"}));
  // Index 4 is the fifth method, selected before any schedule has been generated.
  QCOMPARE(w.method_list()->currentIndex(), 4);
  QCOMPARE(w.generate_button()->text(), QStringLiteral("Generate schedule"));
  QCOMPARE(w.save_button()->text(), QStringLiteral("Save changes"));
  QCOMPARE(w.close_button()->text(), QStringLiteral("Close"));
  // The window needs a loaded problem before showing; with one and no generation yet, "Save
  // changes" starts disabled.
  load_in_scheduler(testing::example_path("small_shop.sif"));
  open();
  QVERIFY(!w.save_button()->isEnabled());
  // Fixed size.
  QCOMPARE(w.minimumSize(), w.maximumSize());
  testing::save_screenshot(&w, QStringLiteral("initializing"));
}

void InitializingWindowTest::generating_shows_the_results_modally_with_the_controls_disabled() {
  load_in_scheduler(testing::example_path("small_shop.sif"));
  open();
  InitializingWindow& w = window();
  struct Seen {
    bool method, generate, close, save, schedule, visible;
  };
  std::vector<Seen> seen;
  // The lambda holds seen and w by reference; the throwing callback installed further down
  // replaces it before seen goes out of scope, so the window keeps no dangling reference.
  w.set_show_results([&] {
    seen.push_back({w.method_list()->isEnabled(), w.generate_button()->isEnabled(),
                    w.close_button()->isEnabled(), w.save_button()->isEnabled(),
                    app_->state().current_schedule.has_arrays(), w.isVisible()});
    // Closing by the title bar while the results are open does nothing.
    w.close();
  });
  generate(2);
  QCOMPARE(seen.size(), 1u);
  // The schedule is built and published before the results window opens;
  // meanwhile only "Save changes" can be used.
  QVERIFY(!seen[0].method);
  QVERIFY(!seen[0].generate);
  QVERIFY(!seen[0].close);
  QVERIFY(seen[0].save);
  QVERIFY(seen[0].schedule);
  QVERIFY(seen[0].visible);
  QVERIFY(w.isVisible());
  QVERIFY(ui_->questions.empty());
  for (QWidget* c : std::initializer_list<QWidget*>{w.method_list(), w.generate_button(),
                                                    w.close_button(), w.save_button()}) {
    QVERIFY(c->isEnabled());
  }
  // The published values are those of the schedule.
  SCH timed = app_->state().current_schedule;
  evaluate(timed, app_->problem());
  OBJ_VALUE values;
  compute_objectives(timed, values, app_->problem());
  QCOMPARE(app_->state().current_values.objective(1), values.objective(1));

  // A results window that ends by an exception still gives the controls back.
  w.set_show_results([] { throw std::runtime_error("results"); });
  // The exception passes out of the button click, yet the controls must still come back, which the
  // two checks after it confirm.
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, generate(1));
  QVERIFY(w.generate_button()->isEnabled());
  QVERIFY(w.close_button()->isEnabled());
  // Generating left an unsaved schedule, so closing asks kChanged; the false answer is No, which
  // discards it and lets the window hide.
  ui_->answers = {false};
  w.close_button()->click();
  QVERIFY(!w.isVisible());
}

// The application's own wiring: "Generate schedule" opens the results window
// over the new schedule and waits until it closes.
void InitializingWindowTest::the_application_shows_the_generated_schedule_in_the_results_window() {
  // Replaces the application made by start_application() with one that keeps the real results
  // window, since init() installed its counter on the previous one. The old Application is
  // destroyed by this assignment, so ui_ and the program folder have to be set again.
  app_ = std::make_unique<Application>(std::make_unique<ScriptedWindowsUi>(), clock_.get());
  ui_ = static_cast<ScriptedWindowsUi*>(&app_->ui());
  app_->state().program_folder = dir_->path().toStdString();
  load_in_scheduler(testing::example_path("small_shop.sif"));
  open();
  bool shown = false;
  // generate() blocks until the results window closes, so this zero timer fires inside that
  // window's event loop; it records that the window was shown and closes it, which lets generate()
  // return.
  QTimer::singleShot(0, [&] {
    ResultsWindow& results = *app_->windows().results;
    shown = results.isVisible();
    results.close();
  });
  generate(5);
  QVERIFY(shown);
  QVERIFY(!app_->windows().results->isVisible());
  QVERIFY(window().generate_button()->isEnabled());
}

// Regression: the results window opened after "Generate schedule" stood
// behind the modal "Initializing" window, which blocked it, and that window
// waited for it with its controls off: nothing took input any more. Driven
// the planner's way, with clicks through the window system, which drops
// clicks on a window that a modal one blocks.
void InitializingWindowTest::the_path_from_the_scheduler_gives_control_back_after_each_method() {
  // As above: a new Application, so that the real results window opens over the Initializing
  // window.
  app_ = std::make_unique<Application>(std::make_unique<ScriptedWindowsUi>(), clock_.get());
  ui_ = static_cast<ScriptedWindowsUi*>(&app_->ui());
  app_->state().program_folder = dir_->path().toStdString();
  SchedulerWindow& s = scheduler();
  testing::show_active(s);
  load_in_scheduler(testing::example_path("busy_shop.sif"));
  InitializingWindow& w = window();
  ResultsWindow& results = *app_->windows().results;
  // Clicks go through the window system, so a button in a window that a modal one blocks does not
  // react, and the test would stall there rather than pass.
  const auto click = [](QWidget* button) { testing::click_through_window(button); };
  const auto controls_enabled = [&w] {
    return w.method_list()->isEnabled() && w.generate_button()->isEnabled() &&
           w.close_button()->isEnabled();
  };
  struct Seen {
    bool shown = false, modal = false, over_initializing = false, active = false;
    bool initializing_waits = false, kept_open = false, closed_by_its_button = false;
  };
  // One entry per method, indexed by method number; entry 0 is never used.
  std::vector<Seen> seen(kStartingMethods + 1);
  bool back_each_time = true;
  bool started = false;
  // A window is ready for the planner once it is on the screen: the
  // results window counts as visible from the start of its showing, whose
  // "Processing" notice runs the event loop before the window is up.
  const auto on_screen = [](QWidget& window) {
    return window.isVisible() && window.windowHandle() != nullptr &&
           window.windowHandle()->isVisible();
  };
  // The scheduler's button click further down opens the Initializing window and blocks until it
  // closes. This outer action therefore runs inside that window's modal loop, and the whole
  // per-method script happens while the click is pending.
  testing::when_ready(
      [&] { return on_screen(w); },
      [&] {
        // Records that the scheduler hides while the Initializing window is open.
        started = !s.isVisible();
        for (int method = 1; method <= kStartingMethods; ++method) {
          w.method_list()->setCurrentIndex(method - 1);
          Seen& now = seen[static_cast<size_t>(method)];
          // Set up before the generate click, because that click blocks in the results window's
          // loop; the inner action runs there and must close the results window so the click can
          // return.
          testing::when_ready(
              [&] { return on_screen(results); },
              [&] {
                now.shown = true;
                now.modal = results.windowModality() == Qt::ApplicationModal &&
                            QApplication::activeModalWidget() == &results;
                now.over_initializing =
                    results.windowHandle()->transientParent() == w.windowHandle();
                now.active = QTest::qWaitForWindowActive(&results);
                // While the results are open the Initializing window has method, generate and
                // close disabled but "Save changes" enabled.
                now.initializing_waits = !controls_enabled() && w.save_button()->isEnabled();
                // The title bar's close box and Escape on the waiting window change nothing.
                w.close();
                QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
                now.kept_open = w.isVisible() && results.isVisible();
                testing::save_screenshot(&results,
                                         QStringLiteral("initializing_results_%1").arg(method));
                click(results.button(QStringLiteral("Close")));
                now.closed_by_its_button = !results.isVisible();
                // A results window that takes no input would hold the test here.
                if (results.isVisible()) results.close();
              });
          // Returns only after the results window has closed, so the checks right below see the
          // state after each method.
          click(w.generate_button());
          // Nothing of the results window is left on the screen, and the
          // "Initializing" window is the modal one again.
          back_each_time = back_each_time && !results.isVisible() &&
                           !results.windowHandle()->isVisible() && controls_enabled() &&
                           results.windowModality() == Qt::NonModal && w.isVisible() &&
                           QApplication::activeModalWidget() == &w;
        }
        testing::save_screenshot(&w, QStringLiteral("initializing_after_the_methods"));
        // The generated schedules are unsaved, so closing asks kChanged; No discards them.
        ui_->answers = {false};
        click(w.close_button());
        // A window that takes no input would hold the test here.
        if (w.isVisible()) w.hide();
      });
  // Two spaces in the button text, as the scheduler names it. This click runs the whole script
  // above and returns once the Initializing window has closed.
  click(s.button(QStringLiteral("Create Starting  Schedule")));
  QVERIFY(started);
  for (int method = 1; method <= kStartingMethods; ++method) {
    const Seen& now = seen[static_cast<size_t>(method)];
    // The method number is the failure message, so a failed check names the method that broke.
    const QByteArray m = QByteArray::number(method);
    QVERIFY2(now.shown, m);
    QVERIFY2(now.modal, m);
    QVERIFY2(now.over_initializing, m);
    QVERIFY2(now.active, m);
    QVERIFY2(now.initializing_waits, m);
    QVERIFY2(now.kept_open, m);
    QVERIFY2(now.closed_by_its_button, m);
  }
  QVERIFY(back_each_time);
  // Closed with No: the schedule is discarded and the scheduler is back.
  QVERIFY(!w.isVisible());
  QVERIFY(s.isVisible());
  // Six generations produce exactly one question, asked on closing.
  QCOMPARE(ui_->questions, std::vector<std::string>{kChanged});
  QVERIFY(!app_->state().current_schedule.has_arrays());
  QVERIFY(s.button(QStringLiteral("Create Starting  Schedule"))->isEnabled());
}

void InitializingWindowTest::generating_twice_then_no_restores_the_opening_schedule() {
  load_in_scheduler(testing::example_path("busy_shop.sif"));
  Problem& p = app_->problem();
  ProcessState& state = app_->state();
  // Builds the schedule that is in place before the window opens, straight from the library, so it
  // can be compared with what No restores.
  generate_starting_schedule(2, p, state, app_->random());
  const SCH opening = state.current_schedule;
  const int opening_late_jobs = state.current_values.objective(1);

  open();
  generate(1);
  const SCH first = state.current_schedule;
  generate(6);
  QCOMPARE(results_shown_, 2);
  // same_sequences gives 1 for equal sequences and 0 otherwise; on busy_shop, methods 1 and 6 must
  // each give a different schedule.
  QCOMPARE(same_sequences(state.current_schedule, opening), 0);
  QCOMPARE(same_sequences(state.current_schedule, first), 0);
  ui_->answers = {false};
  window().close_button()->click();
  QVERIFY(!window().isVisible());
  QCOMPARE(ui_->questions, std::vector<std::string>{kChanged});
  QCOMPARE(ui_->messages, std::vector<std::string>{kDiscarded});
  // No restores the opening schedule and its values, not the first generated one, and leaves the
  // problem's first_run flag set.
  QCOMPARE(same_sequences(state.current_schedule, opening), 1);
  QCOMPARE(state.current_values.objective(1), opening_late_jobs);
  QVERIFY(p.first_run);
}

void InitializingWindowTest::opening_and_closing_without_generating_asks_nothing() {
  load_in_scheduler(testing::example_path("small_shop.sif"));
  // Without a schedule the window says so on closing.
  open();
  // With no schedule at all, closing gives the notice and asks nothing.
  window().close();  // by the title bar
  QVERIFY(!window().isVisible());
  QCOMPARE(ui_->messages, std::vector<std::string>{" No schedule created!"});

  // With one, nothing is asked or said and the schedule stays.
  generate_starting_schedule(3, app_->problem(), app_->state(), app_->random());
  const SCH opening = app_->state().current_schedule;
  ui_->messages.clear();
  open();
  window().close_button()->click();
  QVERIFY(ui_->questions.empty());
  QVERIFY(ui_->messages.empty());
  QCOMPARE(same_sequences(app_->state().current_schedule, opening), 1);
  QCOMPARE(results_shown_, 0);
}

void InitializingWindowTest::save_changes_with_and_without_a_change() {
  load_in_scheduler(testing::example_path("small_shop.sif"));
  Problem& p = app_->problem();
  generate_starting_schedule(2, p, app_->state(), app_->random());
  open();
  // The same schedule again: nothing to save.
  generate(2);
  QVERIFY(window().save_button()->isEnabled());
  window().save_button()->click();
  QCOMPARE(ui_->messages, std::vector<std::string>{"There is no changes in the schedule!"});
  QVERIFY(p.first_run);

  // Method 1 gives a different schedule; saving it clears first_run and disables the button until
  // the next generation.
  generate(1);
  window().save_button()->click();
  QCOMPARE(ui_->messages.back(), kSaved);
  QVERIFY(!window().save_button()->isEnabled());
  QVERIFY(!p.first_run);
  const SCH saved = app_->state().current_schedule;
  // Saved: closing asks nothing and keeps it.
  window().close_button()->click();
  QVERIFY(ui_->questions.empty());
  QCOMPARE(same_sequences(app_->state().current_schedule, saved), 1);

  // The next showing starts with "Save changes" disabled.
  open();
  QVERIFY(!window().save_button()->isEnabled());
  window().close();
}

void InitializingWindowTest::yes_on_closing_keeps_the_schedule_for_the_next_run() {
  load_in_scheduler(testing::example_path("small_shop.sif"));
  QVERIFY(app_->problem().first_run);
  open();
  generate(5);
  const SCH generated = app_->state().current_schedule;
  // The true answer is Yes: the question is asked, the save notice follows, and the generated
  // schedule stays with first_run cleared.
  ui_->answers = {true};
  window().close();
  QCOMPARE(ui_->questions, std::vector<std::string>{kChanged});
  QCOMPARE(ui_->messages, std::vector<std::string>{kSaved});
  QCOMPARE(same_sequences(app_->state().current_schedule, generated), 1);
  QVERIFY(!app_->problem().first_run);
}

void InitializingWindowTest::scheduler_buttons_open_both_windows() {
  SchedulerWindow& s = scheduler();
  s.show();
  load_in_scheduler(testing::example_path("busy_shop.sif"));

  bool scheduler_hidden = false;
  bool initializing_shown = false;
  // The click at the end of this block opens the Initializing window and blocks until it closes,
  // so this zero timer runs inside it: generate, then answer No and close.
  QTimer::singleShot(0, [&] {
    scheduler_hidden = !s.isVisible();
    initializing_shown = window().isVisible();
    testing::save_desktop_screenshot(QStringLiteral("initializing_over_the_desktop"));
    generate(5);
    ui_->answers = {false};
    window().close_button()->click();
  });
  s.button(QStringLiteral("Create Starting  Schedule"))->click();
  QVERIFY(scheduler_hidden);
  QVERIFY(initializing_shown);
  QCOMPARE(results_shown_, 1);
  QVERIFY(!window().isVisible());
  QVERIFY(s.isVisible());
  // The No answer discarded the only schedule, so none remains.
  QVERIFY(!app_->state().current_schedule.has_arrays());  // discarded

  InputDataWindow* input = app_->windows().input_data;
  bool browsing = false;
  QString machines;
  // The "Input data" button also blocks until its window closes; the timer records browsing mode
  // and the machine count on tab 1, then closes the window.
  QTimer::singleShot(0, [&] {
    browsing = input->isVisible() && !input->modification_mode();
    input->pages()->setCurrentIndex(1);
    machines = input->findChild<QLabel*>(QStringLiteral("machine_status"))->text();
    testing::save_desktop_screenshot(QStringLiteral("input_data_over_the_scheduler"));
    input->close();
  });
  s.button(QStringLiteral("Input data"))->click();
  QVERIFY(browsing);
  QCOMPARE(machines, QStringLiteral("%1 Machines in All").arg(app_->problem().N_Machine));
  QVERIFY(!input->isVisible());
  // The last message is still the discard notice from closing the Initializing window, so browsing
  // the input data adds none.
  QVERIFY(ui_->messages.back() == kDiscarded);
}

void InitializingWindowTest::both_windows_on_larger_problems_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("busy_shop") << QStringLiteral("busy_shop");
  QTest::newRow("generated") << QStringLiteral("generated");
}

void InitializingWindowTest::both_windows_on_larger_problems() {
  QFETCH(QString, name);
  // busy_shop by default; the "generated" row overwrites the path with a file written into the
  // temporary folder.
  QString path = testing::source_path(QStringLiteral("examples/busy_shop.sif"));
  if (name == QLatin1String("generated")) {
    // The generator-default problem "vema generate --seed 7" writes.
    testing::FixedClock clock(7);
    Random rng(clock);
    const GeneratedProblem g =
        generate_problem(GeneratorParameters{}, GenerationMethod::kBasic, rng);
    path = dir_->filePath(QStringLiteral("generated.sif"));
    // Written in binary mode so the text goes to the file byte for byte.
    std::ofstream(path.toStdString(), std::ios::binary) << input_file_text(g);
  }
  load_in_scheduler(path.toStdString());
  const Problem& p = app_->problem();

  InputDataWindow* input = app_->windows().input_data;
  // Modification mode makes the window show its modify controls, so the size check and screenshots
  // cover the larger layout.
  input->set_modification_mode(true);
  input->show();
  QVERIFY(QTest::qWaitForWindowExposed(input));
  // Nothing off a screen of 1024 x 768 or more (the offscreen one is smaller).
  const QRect desktop = input->screen()->availableGeometry();
  if (desktop.width() >= 1024) QVERIFY(desktop.contains(input->frameGeometry()));
  const QString prefix = QStringLiteral("input_data_") + name;
  testing::save_screenshot(input, prefix + QStringLiteral("_machine_groups"));
  input->pages()->setCurrentIndex(1);
  QCOMPARE(input->findChild<QComboBox*>(QStringLiteral("machine_selector"))->count(), p.N_Machine);
  testing::save_screenshot(input, prefix + QStringLiteral("_machines"));
  input->pages()->setCurrentIndex(2);
  // Tab 2 is the orders tab; its selector lists every order of the problem.
  QCOMPARE(input->findChild<QComboBox*>(QStringLiteral("order_selector"))->count(), p.N_Order);
  // An order of type 10 with its group-10 list enlarged.
  if (p.orders_of_type[10][0] > 0) {
    auto* quick = input->findChild<QLineEdit*>(QStringLiteral("quick_order"));
    quick->setText(QString::number(p.orders_of_type[10][1]));
    input->findChild<QPushButton*>(QStringLiteral("quick_order_show"))->click();
    auto* list = input->findChild<QListWidget*>(QStringLiteral("group_list_10"));
    testing::save_screenshot(input, prefix + QStringLiteral("_orders"));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton);
    testing::save_screenshot(input, prefix + QStringLiteral("_orders_group_10_expanded"));
  }
  input->close();
  // The mode is turned back off once the window is closed, leaving the window in browsing mode for
  // the code after it.
  input->set_modification_mode(false);

  open();
  // Every method in turn on the larger problem; the counter confirms that each one reached the
  // results display.
  for (int method = 1; method <= kStartingMethods; ++method) generate(method);
  QCOMPARE(results_shown_, kStartingMethods);
  QVERIFY(app_->state().current_schedule.has_arrays());
  // Answer No to the kChanged question asked by the title-bar close.
  ui_->answers = {false};
  window().close();
}

}  // namespace vema

QTEST_MAIN(vema::InitializingWindowTest)
#include "initializing_window_test.moc"
