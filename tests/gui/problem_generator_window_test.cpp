// The "Problem Generator" window: its pages and fields, the fields' checks
// while typing and on leaving, "Generate" through scripted save dialogs,
// "Generate and load" on to the scheduler window, and the fields kept
// between showings.
#include "generator/windows/problem_generator_window.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "common/windows/checked_field.h"
#include "gui/gui_test_support.h"
#include "problem/input_checker.h"
#include "problem/input_reader.h"
#include "search/windows/scheduler_window.h"

namespace vema {

namespace {

// Exact text of the confirmation that a successful "Generate" adds to ui_->messages; "Generate and
// load" must not produce it.
const std::string kGenerated = "New data has been generated.";

// The label whose buddy the widget is.
QString label_of(QWidget* window, QWidget* field) {
  // Scans every QLabel under the window and returns the text of the first one whose buddy is the
  // field; with no such label it returns an empty QString, so the QCOMPARE fails on an empty
  // value.
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->buddy() == field) return label->text();
  }
  return {};
}

}  // namespace

// QtTest runs each private slot as a test, calls init before and cleanup after each one (and each
// data row), and feeds a slot named X from the slot named X_data.
class ProblemGeneratorWindowTest : public testing::ApplicationTest {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void opens_on_generate_with_every_field_and_its_default();
  void typing_keeps_or_empties_the_text_data();
  void typing_keeps_or_empties_the_text();
  void leaving_shows_the_message_and_resets_data();
  void leaving_shows_the_message_and_resets();
  void generate_writes_a_file_that_loads();
  void generate_checks_fields_never_left_first();
  void cancelled_or_unwritable_shows_nothing();
  void zero_machines_per_group_generates_a_file_the_checker_accepts();
  void generate_and_load_opens_the_scheduler_loaded();
  void fields_keep_their_values_between_showings();

 private:
  // Dereferences the generator window held in the application's windows() without a null check, so
  // it is only valid between start_application and stop_application.
  ProblemGeneratorWindow& window() { return *app_->windows().generator; }
  void open();
  QAction* menu_action(const QString& item);
};

void ProblemGeneratorWindowTest::init() {
  // The handler receives the check session and does nothing with it, so a review never blocks
  // loading.
  start_application();
  // A generated problem may draw warnings (intervals that touch): accepted.
  ui_->on_review = [](InputCheckSession&) {};
}

void ProblemGeneratorWindowTest::cleanup() { stop_application(); }

// Only tests that need focus or visibility call this; the others drive the widgets of the hidden
// window directly.
void ProblemGeneratorWindowTest::open() { testing::show_active(window()); }

// Walks the top-level menus, skipping menu-bar actions without a submenu, and matches the item
// text exactly, including the & mnemonic. It returns nullptr when nothing matches, and callers
// call trigger() on the result directly, so the item must exist.
QAction* ProblemGeneratorWindowTest::menu_action(const QString& item) {
  for (QAction* m : app_->main_window().menuBar()->actions()) {
    if (m->menu() == nullptr) continue;
    for (QAction* a : m->menu()->actions()) {
      if (a->text() == item) return a;
    }
  }
  return nullptr;
}

// The title, tabs, generation types, buttons and starting page are checked before the window is
// shown; the fields, their layout and the screenshots come after open().
void ProblemGeneratorWindowTest::opens_on_generate_with_every_field_and_its_default() {
  ProblemGeneratorWindow& w = window();
  QCOMPARE(w.windowTitle(), QStringLiteral("Problem Generator"));
  QCOMPARE(w.pages()->count(), 3);
  QCOMPARE(w.pages()->tabText(0), QStringLiteral("Generate"));
  QCOMPARE(w.pages()->tabText(1), QStringLiteral("Machine"));
  QCOMPARE(w.pages()->tabText(2), QStringLiteral("Order"));
  QCOMPARE(w.pages()->currentIndex(), 0);
  QCOMPARE(w.type_list()->count(), 2);
  QCOMPARE(w.type_list()->itemText(0), QStringLiteral("Basic Method"));
  QCOMPARE(w.type_list()->itemText(1), QStringLiteral("Spec: one machine"));
  QCOMPARE(w.type_list()->currentIndex(), 0);
  QCOMPARE(label_of(&w, w.type_list()), QStringLiteral("Generation type:"));
  QCOMPARE(w.generate_button()->text(), QStringLiteral("Generate"));
  QCOMPARE(w.close_button()->text(), QStringLiteral("Close"));

  // Every field on its page, in the window's order, with its label and default.
  struct Row {
    GeneratorField field;
    int page;
    const char* label;
    const char* text;
  };
  using F = GeneratorField;
  // Each field appears once, in its on-page order. The labels are compared exactly, including the
  // double space in the orders label and the trailing space in the jobs label.
  const Row rows[] = {
      {F::kSetupTypes, 1, "Num. of setup types:", "4"},
      {F::kSetupAverage, 1, "Average setup time:", "50"},
      {F::kSetupDeviation, 1, "Max. deviation:", "20"},
      {F::kMachinesAverage, 1, "Average num. of parallel machines in a group:", "12"},
      {F::kMachinesDeviation, 1, "Max. deviation:", "20"},
      {F::kSpeedAverage, 1, "Average machine speed:", "10"},
      {F::kSpeedDeviation, 1, "Max. deviation:", "20"},
      {F::kCalendarCount, 1, "Num. of calendar elements:", "10"},
      {F::kFirstStartLimit, 1, "Max. start time of the first calendar element:", "400"},
      {F::kAvailabilityAverage, 1, "Average length of machine availability intervals:", "1000"},
      {F::kAvailabilityDeviation, 1, "Max. deviation:", "20"},
      {F::kGapAverage, 1, "Average length of machine unavailability intervals:", "100"},
      {F::kGapDeviation, 1, "Max. deviation:", "20"},
      {F::kOrdersAverage, 2, "Average num. of  prod. orders with EXE type:", "40"},
      {F::kOrdersDeviation, 2, "Max. deviation:", "20"},
      {F::kJobsAverage, 2, "Average num. of the jobs of a prod. order: ", "10"},
      {F::kJobsDeviation, 2, "Max. deviation:", "20"},
      {F::kSizeAverage, 2, "Average num. of the product of a jobs:", "200"},
      {F::kSizeDeviation, 2, "Max. deviation:", "20"},
      {F::kStartLimitAverage, 2, "Average value of the constraint start times:", "300"},
      {F::kStartLimitDeviation, 2, "Max. deviation:", "20"},
      {F::kWindowAverage, 2, "Average value of the constraint time windows:", "1100"},
      {F::kWindowDeviation, 2, "Max. deviation:", "80"},
      {F::kMachineRequirements, 2, "Special machine requirements:", "4"},
  };
  // A field added to GeneratorField but left out of this table makes the counts differ and fails
  // here.
  QCOMPARE(std::size(rows), static_cast<size_t>(kGeneratorFieldCount));
  // Each page starts at -1, so the first field on any page passes the y > previous check.
  int previous_y[3] = {-1, -1, -1};
  open();
  for (const Row& r : rows) {
    CheckedField* f = w.field(r.field);
    QVERIFY2(w.pages()->widget(r.page)->isAncestorOf(f), r.label);
    QCOMPARE(label_of(&w, f), QString::fromLatin1(r.label));
    QCOMPARE(f->text(), QString::fromLatin1(r.text));
    // A deviation stands on its average's row; the others go down the page.
    w.pages()->setCurrentIndex(r.page);
    // The field's top-left corner is mapped into window coordinates. For example, kSetupDeviation
    // must have the same y as kSetupAverage, and kMachinesAverage must lie below both.
    const int y = f->mapTo(&w, QPoint(0, 0)).y();
    const bool deviation = QLatin1String(r.label) == QLatin1String("Max. deviation:");
    if (deviation) {
      QCOMPARE(y, previous_y[r.page]);
    } else {
      QVERIFY2(y > previous_y[r.page], r.label);
    }
    previous_y[r.page] = y;
  }
  // Fixed size.
  QCOMPARE(w.minimumSize(), w.maximumSize());
  // The names follow the tab indices 0 to 2, so each screenshot is taken with its own page
  // current.
  const char* names[] = {"problem_generator_generate", "problem_generator_machine",
                         "problem_generator_order"};
  for (int page = 0; page < 3; ++page) {
    w.pages()->setCurrentIndex(page);
    testing::save_screenshot(&w, QString::fromLatin1(names[page]));
  }
  w.close();
}

void ProblemGeneratorWindowTest::typing_keeps_or_empties_the_text_data() {
  // The enum travels as an int because QTest::addColumn needs a type QVariant already knows; the
  // test casts it back with static_cast.
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("kept");
  using F = GeneratorField;
  const auto row = [](const char* name, F f, const char* typed, const char* kept) {
    QTest::newRow(name) << static_cast<int>(f) << QString::fromLatin1(typed)
                        << QString::fromLatin1(kept);
  };
  // When "kept" is empty, the field refused the typed keys and ended empty. The last four rows
  // belong to fields that have no typing check and take any text until the field is left.
  row("a letter empties a field", F::kSetupTypes, "1a", "");
  row("a letter empties another field", F::kFirstStartLimit, "40x", "");
  row("setup deviation takes 99", F::kSetupDeviation, "99", "99");
  row("setup deviation empties at 100", F::kSetupDeviation, "100", "");
  row("availability deviation empties at 100", F::kAvailabilityDeviation, "100", "");
  row("unavailability deviation empties at 100", F::kGapDeviation, "100", "");
  row("machines deviation takes 100", F::kMachinesDeviation, "100", "100");
  row("speed deviation empties at 0", F::kSpeedDeviation, "0", "");
  // 500 survives typing, but the leaving check refuses it and puts back "6", as the kJobsAverage
  // row of the leaving data shows.
  row("jobs average 500 stays while typing", F::kJobsAverage, "500", "500");
  row("orders deviation takes any text", F::kOrdersDeviation, "abc", "abc");
  row("jobs deviation takes any text", F::kJobsDeviation, "-5", "-5");
  row("size deviation takes any text", F::kSizeDeviation, "1000", "1000");
  row("start deviation takes any text", F::kStartLimitDeviation, "x1", "x1");
}

void ProblemGeneratorWindowTest::typing_keeps_or_empties_the_text() {
  QFETCH(int, field);
  QFETCH(QString, typed);
  QFETCH(QString, kept);
  CheckedField* f = window().field(static_cast<GeneratorField>(field));
  // Clearing first stops the default text from prefixing the typed keys; keyClicks sends one key
  // event per character, so the typing check runs after each key.
  f->clear();
  QTest::keyClicks(f, typed);
  QCOMPARE(f->text(), kept);
}

void ProblemGeneratorWindowTest::leaving_shows_the_message_and_resets_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("reset");
  using F = GeneratorField;
  const auto row = [](F f, const char* typed, const char* reset) {
    const GeneratorFieldRule& rule = generator_field_rule(f);
    // The row is named by the rule's option text, and the expected message comes from the same
    // rule, so this table only has to supply the typed text and the text put back.
    QTest::newRow(rule.option) << static_cast<int>(f) << QString::fromLatin1(typed)
                               << QString::fromLatin1(reset);
  };
  // An empty field, or a value the typing check lets through but the
  // leaving check refuses; the text put back is not always the default.
  row(F::kSetupTypes, "", "4");
  // The text put back differs from the default shown in the first test. For example, kSetupAverage
  // shows 50 but gets back 30, kMachinesAverage goes from 12 to 4, kCalendarCount from 10 to 12
  // and kWindowAverage from 1100 to 4000.
  row(F::kSetupAverage, "", "30");
  row(F::kSetupDeviation, "", "20");
  row(F::kMachinesAverage, "", "4");
  row(F::kMachinesDeviation, "", "20");
  row(F::kSpeedAverage, "", "10");
  row(F::kSpeedDeviation, "", "20");
  row(F::kCalendarCount, "", "12");
  row(F::kFirstStartLimit, "", "400");
  row(F::kAvailabilityAverage, "", "1000");
  row(F::kAvailabilityDeviation, "", "20");
  row(F::kGapAverage, "", "100");
  row(F::kGapDeviation, "", "20");
  row(F::kOrdersAverage, "101", "40");
  row(F::kOrdersDeviation, "101", "20");
  // This value passes the typing check but not the leaving check, so it reaches the Tab below.
  row(F::kJobsAverage, "500", "6");
  row(F::kJobsDeviation, "x", "20");
  row(F::kSizeAverage, "1001", "200");
  row(F::kSizeDeviation, "", "20");
  row(F::kStartLimitAverage, "", "400");
  row(F::kStartLimitDeviation, "200", "20");
  row(F::kWindowAverage, "32000", "4000");
  row(F::kWindowDeviation, "", "20");
  row(F::kMachineRequirements, "", "10");
}

void ProblemGeneratorWindowTest::leaving_shows_the_message_and_resets() {
  QFETCH(int, field);
  QFETCH(QString, typed);
  QFETCH(QString, reset);
  const auto f = static_cast<GeneratorField>(field);
  ProblemGeneratorWindow& w = window();
  open();
  CheckedField* edit = w.field(f);
  // The page is picked by enum order. This relies on every Machine-page field coming before
  // kOrdersAverage in GeneratorField, as in the rows table of the first test.
  w.pages()->setCurrentIndex(f < GeneratorField::kOrdersAverage ? 1 : 2);
  edit->setFocus(Qt::OtherFocusReason);
  // Focus changes go through the event loop, so QTRY_VERIFY waits until the field really holds
  // focus before typing.
  QTRY_VERIFY(edit->hasFocus());
  edit->clear();
  QTest::keyClicks(edit, typed);
  // Confirms that typing kept the text, so the message that follows comes from the leaving check
  // alone.
  QCOMPARE(edit->text(), typed);
  // Tab leaves the field: the message, the text put back, the focus kept.
  QTest::keyClick(edit, Qt::Key_Tab);
  QCOMPARE(ui_->messages, std::vector<std::string>{generator_field_rule(f).message});
  QCOMPARE(edit->text(), reset);
  QVERIFY(edit->hasFocus());
  // The text put back passes.
  QTest::keyClick(edit, Qt::Key_Tab);
  QCOMPARE(ui_->messages.size(), 1u);
  QVERIFY(!edit->hasFocus());
  w.close();
}

void ProblemGeneratorWindowTest::generate_writes_a_file_that_loads() {
  struct Case {
    int type;
    const char* chosen;
    const char* written;
  };
  // The basic method puts the filter's extension on; the one-machine method
  // keeps the name as chosen.
  const Case cases[] = {{ProblemGeneratorWindow::kBasicMethod, "basic.txt", "basic.sif"},
                        {ProblemGeneratorWindow::kOneMachine, "one.dat", "one.dat"}};
  for (const Case& c : cases) {
    window().type_list()->setCurrentIndex(c.type);
    ui_->messages.clear();
    // ui_->paths queues the answer to the next save dialog, and ui_->dialogs records each request,
    // so the test can check the folder and name the dialog proposed.
    ui_->paths.push_back(dir_->filePath(QString::fromLatin1(c.chosen)).toStdString());
    window().generate_button()->click();
    QCOMPARE(ui_->messages, std::vector<std::string>{kGenerated});
    const FileDialogRequest& dialog = ui_->dialogs.back();
    QCOMPARE(dialog.initial_folder, dir_->path().toStdString());
    QCOMPARE(std::filesystem::path(dialog.file_name).filename().string(),
             std::string("input_data.txt"));
    const std::string path = dir_->filePath(QString::fromLatin1(c.written)).toStdString();
    InputCheckLists lists;
    // kCheckErrors is the only refused result; warnings pass because init set a no-op review. The
    // errors list must also be empty.
    QVERIFY(check_input(path, lists) != kCheckErrors);
    QVERIFY(lists.errors.empty());
    Problem loaded;
    // The file is loaded into a local Problem, which is why the application's problem stays
    // unloaded at the end.
    QCOMPARE(load_input_file(loaded, *ui_, path), kLoadDone);
    if (c.type == ProblemGeneratorWindow::kOneMachine) {
      // Machines average 12 exactly, all in group 1.
      QCOMPARE(loaded.N_Machine, 12);
      // Machines are indexed from 1 through N_Machine.
      for (int m = 1; m <= loaded.N_Machine; ++m) QCOMPARE(loaded.Machines[m].group, 1);
    }
  }
  // Nothing of this touches the loaded problem.
  QVERIFY(!app_->problem().loaded());
}

void ProblemGeneratorWindowTest::generate_checks_fields_never_left_first() {
  // Set without leaving the field (no typing range on this one): "Generate"
  // checks it first, shows its message, puts the text back and asks for no
  // file.
  CheckedField* f = window().field(GeneratorField::kSizeDeviation);
  // setText sends no key events, so no typing check runs and "abc" reaches "Generate" unchecked.
  f->setText(QStringLiteral("abc"));
  window().generate_button()->click();
  QCOMPARE(ui_->messages,
           std::vector<std::string>{generator_field_rule(GeneratorField::kSizeDeviation).message});
  QCOMPARE(f->text(), QStringLiteral("20"));
  // The window switches to the Order page, where kSizeDeviation lives, so the user sees the field
  // it reset.
  QCOMPARE(window().pages()->currentIndex(), 2);
  // No save dialog is requested while a field fails its check.
  QVERIFY(ui_->dialogs.empty());
}

void ProblemGeneratorWindowTest::cancelled_or_unwritable_shows_nothing() {
  // nullopt answers the save dialog as cancelled. The second path points into a folder that does
  // not exist, so nothing can be written there.
  ui_->paths.push_back(std::nullopt);
  window().generate_button()->click();
  ui_->paths.push_back(dir_->filePath(QStringLiteral("no/such/folder/p.sif")).toStdString());
  window().generate_button()->click();
  QCOMPARE(ui_->dialogs.size(), 2u);
  QVERIFY(ui_->messages.empty());
  // Only files directly inside dir_ are listed, which is enough to show that neither attempt wrote
  // anything.
  QVERIFY(QDir(dir_->path()).entryList(QDir::Files).isEmpty());
  // "Generate and load" stays open with nothing to load.
  open();
  ui_->paths.push_back(std::nullopt);
  window().generate_and_load_button()->click();
  QVERIFY(window().isVisible());
  // take_file_to_load returns nothing, so the scheduler is given no file.
  QVERIFY(!window().take_file_to_load());
  window().close();
}

// Regression: 0 machines per group passed the field but was refused when
// generating. Both methods now write a problem with one machine, which loads.
void ProblemGeneratorWindowTest::zero_machines_per_group_generates_a_file_the_checker_accepts() {
  ProblemGeneratorWindow& w = window();
  open();
  w.pages()->setCurrentIndex(1);
  CheckedField* average = w.field(GeneratorField::kMachinesAverage);
  CheckedField* deviation = w.field(GeneratorField::kMachinesDeviation);
  average->setFocus(Qt::OtherFocusReason);
  average->selectAll();
  QTest::keyClicks(average, QStringLiteral("0"));
  QTest::keyClick(average, Qt::Key_Tab);  // leaving it says nothing
  QCOMPARE(average->text(), QStringLiteral("0"));
  QVERIFY(ui_->messages.empty());
  int k = 0;
  // The two spreads times the two methods give four files, zero_1 to zero_4; k is incremented
  // before use, so it starts at 1.
  for (const char* spread : {"0", "100"}) {
    // setText skips the checks, though 100 is also accepted while typing this field.
    deviation->setText(QString::fromLatin1(spread));
    for (const int type :
         {ProblemGeneratorWindow::kBasicMethod, ProblemGeneratorWindow::kOneMachine}) {
      w.type_list()->setCurrentIndex(type);
      ui_->messages.clear();
      const std::string path = dir_->filePath(QStringLiteral("zero_%1.sif").arg(++k)).toStdString();
      ui_->paths.push_back(path);
      w.generate_button()->click();
      QCOMPARE(ui_->messages, std::vector<std::string>{kGenerated});
      InputCheckLists lists;
      QVERIFY(check_input(path, lists) != kCheckErrors);
      Problem loaded;
      QCOMPARE(load_input_file(loaded, *ui_, path), kLoadDone);
      QCOMPARE(loaded.N_Machine, 1);
      // The single machine's group must equal the first order's ExeType; both arrays are indexed
      // from 1.
      QCOMPARE(loaded.Machines[1].group, loaded.Orders[1].ExeType);
    }
  }
  w.close();
}

void ProblemGeneratorWindowTest::generate_and_load_opens_the_scheduler_loaded() {
  SchedulerWindow& scheduler = *app_->windows().scheduler;
  const std::string path = dir_->filePath(QStringLiteral("tried.sif")).toStdString();
  ui_->paths.push_back(path);
  bool generator_shown = false;
  QString status;
  bool run_enabled = false;
  // The checks after trigger() need these locals to be set, so trigger() only returns after both
  // nested timers have run inside the windows it opens. The lambdas capture the locals by
  // reference, and the locals outlive the calls.
  QTimer::singleShot(0, [&] {
    generator_shown = window().isVisible();
    window().generate_and_load_button()->click();
    // The scheduler window comes up and loads the file.
    QTimer::singleShot(0, [&] {
      // Loading may finish after the window appears, so both the visibility check and the status
      // check wait.
      QTRY_VERIFY(scheduler.isVisible());
      QTRY_COMPARE(scheduler.status_label()->text(), QStringLiteral("Input data loaded."));
      status = scheduler.status_label()->text();
      run_enabled = scheduler.button(QStringLiteral("Run"))->isEnabled();
      testing::save_desktop_screenshot(QStringLiteral("problem_generator_loaded_in_scheduler"));
      // Closing the scheduler ends its run and lets the menu action's trigger() return.
      scheduler.button(QStringLiteral("Close"))->click();
    });
  });
  app_->main_window().show();
  menu_action(QStringLiteral("Problem &Generator"))->trigger();
  QVERIFY(generator_shown);
  // After "Generate and load" the generator window is hidden, and the scheduler took its place.
  QVERIFY(!window().isVisible());
  QCOMPARE(status, QStringLiteral("Input data loaded."));
  QVERIFY(run_enabled);
  QCOMPARE(scheduler.windowTitle(), QStringLiteral("Production Scheduler"));
  // One click: no "New data has been generated." to confirm first.
  QVERIFY(ui_->messages.empty());
  QVERIFY(std::filesystem::exists(path));
  // Unlike plain "Generate", this path loads the written file into the application's own problem.
  QCOMPARE(app_->problem().input_file_name, path);
  // The menu bar is enabled again once both windows are gone.
  QVERIFY(app_->main_window().menuBar()->isEnabled());
}

void ProblemGeneratorWindowTest::fields_keep_their_values_between_showings() {
  QString kept;
  int type = -1;
  // The first showing changes a field and the type, then leaves by the Close button. The second
  // showing reads them back and leaves by close(), so both ways out keep the values.
  QTimer::singleShot(0, [&] {
    window().field(GeneratorField::kCalendarCount)->setText(QStringLiteral("7"));
    window().type_list()->setCurrentIndex(1);
    window().close_button()->click();
  });
  app_->main_window().show();
  menu_action(QStringLiteral("Problem &Generator"))->trigger();
  QTimer::singleShot(0, [&] {
    kept = window().field(GeneratorField::kCalendarCount)->text();
    type = window().type_list()->currentIndex();
    window().close();  // by the title bar
  });
  menu_action(QStringLiteral("Problem &Generator"))->trigger();
  QCOMPARE(kept, QStringLiteral("7"));
  QCOMPARE(type, 1);
  QVERIFY(!window().isVisible());
  // Even with the window hidden, parameters() gives the field's value as the int 7.
  QCOMPARE(window().parameters().calendar_count, 7);
}

}  // namespace vema

// QTEST_MAIN builds the application object and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(vema::ProblemGeneratorWindowTest)
#include "problem_generator_window_test.moc"
