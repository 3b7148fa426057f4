// The application as it starts: the windows, the main window's menu, the
// About box, the scheduler window opened from the menu, and the safety net
// for exceptions escaping an event handler.
#include "app/application.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "app/about_box.h"
#include "app/main_window.h"
#include "app/start_arguments.h"
#include "generator/windows/problem_generator_window.h"
#include "gui/gui_test_support.h"
#include "gui/scripted_windows_ui.h"
#include "problem/input_check_session.h"
#include "problem/windows/input_data_window.h"
#include "reschedule/windows/more_objective_functions_window.h"
#include "reschedule/windows/rescheduler_window.h"
#include "search/windows/initializing_window.h"
#include "search/windows/number_field.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/progress_window.h"
#include "search/windows/scheduler_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/result_chart_window.h"
#include "viewer/windows/results_window.h"

using vema::testing::ScriptedWindowsUi;

namespace vema {

// Each slot gets a fresh Application from init, built around a scripted UI, and loses it again in
// cleanup, so no window state carries from one test to the next.
class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void creates_every_window_once_with_the_defaults();
  void main_window_has_its_menu();
  void about_box_shows_and_closes();
  void scheduler_opens_modally_from_the_menu_and_keeps_its_fields();
  void every_schedule_entry_opens_its_window_modally();
  void exit_closes_the_main_window();
  void exception_in_a_handler_is_caught();
  void start_arguments_data();
  void start_arguments();
  void a_file_given_at_start_opens_in_its_window_data();
  void a_file_given_at_start_opens_in_its_window();

 private:
  // Matches the menu title and the item text exactly, ampersand mnemonics included, and returns
  // nullptr when either is absent; the QVERIFY checks in main_window_has_its_menu rely on that
  // null.
  QAction* action(const QString& menu, const QString& item);

  // Owns the application and through it every window and the scripted UI; resetting it tears all
  // of them down.
  std::unique_ptr<Application> app_;
  // Non-owning pointer into the UI that app_ owns; it is valid only while app_ lives and is taken
  // afresh in each init.
  ScriptedWindowsUi* ui_ = nullptr;
};

// The raw pointer must be taken before the move, because after std::move the local unique_ptr is
// empty.
void ApplicationTest::init() {
  auto ui = std::make_unique<ScriptedWindowsUi>();
  ui_ = ui.get();
  app_ = std::make_unique<Application>(std::move(ui));
}

// After this, ui_ points at a destroyed object until the next init sets it again.
void ApplicationTest::cleanup() { app_.reset(); }

QAction* ApplicationTest::action(const QString& menu, const QString& item) {
  for (QAction* m : app_->main_window().menuBar()->actions()) {
    if (m->text() != menu) continue;
    for (QAction* a : m->menu()->actions()) {
      if (a->text() == item) return a;
    }
  }
  return nullptr;
}

void ApplicationTest::creates_every_window_once_with_the_defaults() {
  const WindowSet& w = app_->windows();
  QVERIFY(w.main && w.scheduler && w.chart && w.progress && w.objectives && w.operators &&
          w.input_check && w.input_data && w.initializing && w.generator && w.rescheduler &&
          w.more_objectives && w.about && w.results);
  // Every window belongs to the main window and is hidden until asked for.
  for (QWidget* window : std::initializer_list<QWidget*>{
           w.scheduler, w.chart, w.progress, w.objectives, w.operators, w.input_data,
           w.initializing, w.generator, w.rescheduler, w.more_objectives, w.about, w.results}) {
    // Parented to the main window, each window goes when the main window goes, yet isWindow proves
    // it is still a separate top-level window.
    QCOMPARE(window->parentWidget(), static_cast<QWidget*>(w.main));
    QVERIFY(window->isWindow());
    QVERIFY(!window->isVisible());
  }
  const Priorities defaults;
  QCOMPARE(app_->state().priorities.objective, defaults.objective);
  // The loop runs to operator_count inclusive, so it checks operator_count + 1 entries and expects
  // each one to start at 1.
  for (int k = 0; k <= operator_count; ++k) QCOMPARE(app_->state().operator_priority[k], 1);
  QCOMPARE(QApplication::applicationName(), QStringLiteral("VEMA_Scheduler"));
  // The windows belong to the installed desktop entry and show its icon.
  QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("vema-scheduler"));
  // A non-empty list of sizes shows that an application icon has been set.
  QVERIFY(!QApplication::windowIcon().availableSizes().isEmpty());
}

void ApplicationTest::main_window_has_its_menu() {
  MainWindow& main = app_->main_window();
  QCOMPARE(main.windowTitle(), QStringLiteral("VEMA Scheduler"));
  QStringList menus;
  for (QAction* m : main.menuBar()->actions()) menus << m->text();
  // QStringList comparison is ordered, so this also fixes the order File, Schedule, Help in the
  // menu bar.
  QCOMPARE(menus, (QStringList{"&File", "&Schedule", "&Help"}));
  QVERIFY(action("&File", "E&xit"));
  QVERIFY(action("&Schedule", "S&cheduler"));
  QVERIFY(action("&Schedule", "&Rescheduler"));
  QVERIFY(action("&Schedule", "Problem &Generator"));
  QVERIFY(action("&Help", "&About ..."));
  // The screenshot is written only when VEMA_SCREENSHOTS is set; otherwise save_screenshot returns
  // at once.
  main.showMaximized();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  testing::save_screenshot(&main, QStringLiteral("main_window"));
}

// trigger does not return until the box is closed, so the zero-delay timer runs inside the box's
// own event loop, records that it was visible and closes it with its button.
void ApplicationTest::about_box_shows_and_closes() {
  AboutBox* about = app_->windows().about;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    seen = about->isVisible();
    QCOMPARE(about->windowTitle(), QStringLiteral("About VEMA Scheduler"));
    testing::save_screenshot(about, QStringLiteral("about_box"));
    about->findChild<QPushButton*>()->click();
  });
  action("&Help", "&About ...")->trigger();
  // A false value here means the timer never ran while the box was up, so it never showed.
  QVERIFY(seen);
  // The logo is the program's icon: its first bar, orange on dark blue.
  const QImage logo = about->findChild<QLabel*>()->pixmap().toImage();
  // The pixmap is read after the box has closed, so the logo must stay on the label once the box
  // is hidden.
  QCOMPARE(logo.size(), QSize(72, 72));
  QCOMPARE(logo.pixelColor(19, 19), QColor(255, 128, 0));
  QCOMPARE(logo.pixelColor(4, 36), QColor(30, 60, 110));
  QVERIFY(!about->isVisible());
  QCOMPARE(about->size(), QSize(480, 239));
}

// The title and priority are spoiled before opening, to show that the menu entry puts the caption
// back and that an open-close cycle returns operator_priority[6] to 1.
void ApplicationTest::scheduler_opens_modally_from_the_menu_and_keeps_its_fields() {
  SchedulerWindow* scheduler = app_->windows().scheduler;
  scheduler->setWindowTitle(QStringLiteral("something else"));
  app_->state().operator_priority[6] = 2;
  bool modal = false;
  QTimer::singleShot(0, [&] {
    // Modal to the main window only: the menu is out of reach, while the
    // windows the scheduler opens beside itself stay usable.
    modal = scheduler->isVisible() && !app_->main_window().menuBar()->isEnabled() &&
            QApplication::activeModalWidget() == nullptr;
    app_->main_window().close();  // ignored while the scheduler is open
    QVERIFY(app_->main_window().isVisible());
    QCOMPARE(scheduler->windowTitle(), QStringLiteral("Production Scheduler"));
    scheduler->steps_field()->setText(QStringLiteral("777"));
    // Clicking Close ends the modal run, which lets trigger on the line below return.
    scheduler->button(QStringLiteral("Close"))->click();
  });
  app_->main_window().show();
  action("&Schedule", "S&cheduler")->trigger();
  // Modal only to the main window: the menu is disabled, yet activeModalWidget is null, so the
  // scheduler is not application-modal.
  QVERIFY(modal);
  QVERIFY(app_->main_window().menuBar()->isEnabled());
  QCOMPARE(app_->state().operator_priority[6], 1);
  QVERIFY(!scheduler->isVisible());

  // A second opening shows that the text typed in the first run survives closing: 777 is still in
  // the steps field.
  QString steps;
  QTimer::singleShot(0, [&] {
    steps = scheduler->steps_field()->text();
    scheduler->close();  // by the title bar
  });
  action("&Schedule", "S&cheduler")->trigger();
  QCOMPARE(steps, QStringLiteral("777"));
  QVERIFY(!scheduler->isVisible());
}

// Walks the three Schedule entries. For each one it checks that the window opens modally to the
// main window with its own caption, and that closing the window frees the menu again.
void ApplicationTest::every_schedule_entry_opens_its_window_modally() {
  const WindowSet& w = app_->windows();
  struct Entry {
    const char* item;
    QDialog* window;
    const char* caption;
  };
  const Entry entries[] = {{"S&cheduler", w.scheduler, "Production Scheduler"},
                           {"&Rescheduler", w.rescheduler, "Production Rescheduler"},
                           {"Problem &Generator", w.generator, "Problem Generator"}};
  app_->main_window().show();
  // The rescheduler's caption is set by the menu whatever it showed before.
  w.rescheduler->setWindowTitle(QStringLiteral("Production Scheduler"));
  for (const Entry& e : entries) {
    bool modal = false;
    QString caption;
    // The lambda holds e by reference; that is sound only because the timer fires inside the
    // trigger of this same iteration, before e moves on.
    QTimer::singleShot(0, [&] {
      modal = e.window->isVisible() && !app_->main_window().menuBar()->isEnabled();
      caption = e.window->windowTitle();
      e.window->close();
    });
    action("&Schedule", QString::fromLatin1(e.item))->trigger();
    QVERIFY2(modal, e.item);
    QCOMPARE(caption, QString::fromLatin1(e.caption));
    QVERIFY(!e.window->isVisible());
    QVERIFY(app_->main_window().menuBar()->isEnabled());
  }
  // No entry says that something is not there yet.
  QVERIFY(ui_->messages.empty());
}

void ApplicationTest::exit_closes_the_main_window() {
  MainWindow& main = app_->main_window();
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  action("&File", "E&xit")->trigger();
  QVERIFY(!main.isVisible());
}

// An exception thrown by a handler must not end the process.
void ApplicationTest::exception_in_a_handler_is_caught() {
  QPushButton button;
  QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("boom"); });
  button.show();
  QVERIFY(QTest::qWaitForWindowExposed(&button));
  bool box_seen = false;
  // Polls every 20 ms for any modal widget and closes it, so a box shown during mouseClick cannot
  // block the test; the timer runs until it is destroyed at the end of the function.
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      box_seen = true;
      box->close();
    }
  });
  closer.start();
  QTest::mouseClick(&button, Qt::LeftButton);
  QVERIFY(box_seen);
}

void ApplicationTest::start_arguments_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("file");  // "" none
  QTest::addColumn<bool>("help");
  QTest::addColumn<QString>("error");
  QTest::newRow("nothing") << QStringList{} << "" << false << "";
  QTest::newRow("a file") << QStringList{"plan.rsf"} << "plan.rsf" << false << "";
  QTest::newRow("- is a name") << QStringList{"-"} << "-" << false << "";
  QTest::newRow("help after a file") << QStringList{"a.sif", "--help"} << "" << true << "";
  QTest::newRow("-h before a bad option") << QStringList{"-h", "-x"} << "" << true << "";
  QTest::newRow("two files") << QStringList{"a.sif", "b.sif"} << "" << false << "one file at most";
  QTest::newRow("an unknown option")
      << QStringList{"--open", "a.sif"} << "" << false << "unknown option '--open'";
}

void ApplicationTest::start_arguments() {
  QFETCH(QStringList, args);
  std::vector<std::string> arguments;
  for (const QString& a : args) arguments.push_back(a.toStdString());
  const StartArguments parsed = parse_start_arguments(arguments);
  QFETCH(QString, file);
  // value_or("") maps the no-file case onto the empty string that the table uses for none.
  QCOMPARE(QString::fromStdString(parsed.file.value_or("")), file);
  QFETCH(bool, help);
  QCOMPARE(parsed.help, help);
  QFETCH(QString, error);
  QCOMPARE(QString::fromStdString(parsed.error), error);
}

void ApplicationTest::a_file_given_at_start_opens_in_its_window_data() {
  QTest::addColumn<QString>("file");  // in the examples, or "plan.RSF" written for the test
  QTest::addColumn<QString>("name");  // the name it is opened by
  QTest::addColumn<bool>("rescheduler");
  QTest::addColumn<bool>("loaded_expected");
  QTest::addColumn<QStringList>("messages_expected");
  const QString read = QStringLiteral("Input data reading OK!");
  const QString refused = QString::fromLatin1(kInputRefusedMessage);
  QTest::newRow("a problem") << "busy_shop.sif"
                             << "busy_shop.sif" << false << true << QStringList{};
  QTest::newRow("a problem with errors")
      << "with_errors.sif"
      << "with_errors.sif" << false << false << QStringList{refused};
  // With file empty, nothing is written, so the window is asked to open missing.sif, which does
  // not exist and is refused with kInputRefusedMessage.
  QTest::newRow("no such file") << ""
                                << "missing.sif" << false << false << QStringList{refused};
  QTest::newRow("a released plan")
      << "plan.RSF"
      << "plan.RSF" << true << true
      << QStringList{read, QStringLiteral("Released Schedule loading ok!")};
  // Its shop data load, the schedule part is missing: as the Load button.
  QTest::newRow("a problem named .rsf") << "busy_shop.sif"
                                        << "busy_shop.rsf" << true << false << QStringList{read};
}

// As `vema_scheduler FILE` and the desktop's "open with" do: the main window
// first, then the file in its working window, loaded as its Load button
// loads a chosen file (checking, messages and all).
void ApplicationTest::a_file_given_at_start_opens_in_its_window() {
  // The name, not the contents, picks the window: a name ending in .rsf or .RSF goes to the
  // rescheduler, as the row that copies busy_shop.sif under busy_shop.rsf shows.
  QFETCH(QString, file);
  QFETCH(QString, name);
  QFETCH(bool, rescheduler);
  QTemporaryDir dir;
  const std::string path = dir.filePath(name).toStdString();
  // write_released_busy_shop returns an empty string when loading or writing fails, so the QVERIFY
  // stops the row before any window is opened.
  if (file == QLatin1String("plan.RSF")) {
    QVERIFY(!testing::write_released_busy_shop(path).empty());
  } else if (!file.isEmpty()) {
    QVERIFY(QFile::copy(testing::source_path(QStringLiteral("examples/") + file),
                        QString::fromStdString(path)));
  }
  // With a no-op review, loading runs its checks and messages but the checking window never opens
  // over the one under test.
  ui_->on_review = [](InputCheckSession&) {};  // the checking window stays closed
  const WindowSet& w = app_->windows();
  // window is the one the file must open in; other must stay hidden throughout.
  QDialog* window = rescheduler ? static_cast<QDialog*>(w.rescheduler) : w.scheduler;
  QDialog* other = rescheduler ? static_cast<QDialog*>(w.scheduler) : w.rescheduler;
  // For the scheduler, loaded means both the "Input data loaded." status and an enabled Run
  // button; the rescheduler reports it directly.
  const auto loaded_now = [&] {
    return rescheduler
               ? w.rescheduler->rescheduler().loaded()
               : w.scheduler->status_label()->text() == QLatin1String("Input data loaded.") &&
                     w.scheduler->button(QStringLiteral("Run"))->isEnabled();
  };
  bool loaded = false;
  // These start at failing values, so if the timer lambda never ran, the checks after open_file
  // fail: other_shown is true and caption is empty.
  bool other_shown = true;
  QString caption;
  QTimer::singleShot(0, [&] {
    // Closed however the checks end, so that the modal window returns.
    const std::unique_ptr<QDialog, void (*)(QDialog*)> closing(window,
                                                               [](QDialog* d) { d->close(); });
    // Loaded, or refused with a message (a loaded problem shows none).
    QTRY_VERIFY(window->isVisible() && (loaded_now() || !ui_->messages.empty()));
    caption = window->windowTitle();
    other_shown = other->isVisible();
    loaded = loaded_now();
    testing::save_screenshot(window, QStringLiteral("opened_at_start_") + name);
  });
  MainWindow& main = app_->main_window();
  main.show();
  // open_file shows the working window modally and returns only after the timer lambda has closed
  // it.
  main.open_file(path);
  QCOMPARE(caption, rescheduler ? QStringLiteral("Production Rescheduler")
                                : QStringLiteral("Production Scheduler"));
  QVERIFY(!other_shown);
  QFETCH(bool, loaded_expected);
  QCOMPARE(loaded, loaded_expected);
  QStringList messages;
  for (const std::string& m : ui_->messages) messages << QString::fromStdString(m);
  QFETCH(QStringList, messages_expected);
  QCOMPARE(messages, messages_expected);
  // The main window's menu must be usable again once the modal window has gone.
  QVERIFY(main.menuBar()->isEnabled());
}

}  // namespace vema

// The test object runs under a GuardedApplication, so exception_in_a_handler_is_caught exercises
// the same exception handling the program has.
int main(int argc, char** argv) {
  vema::GuardedApplication app(argc, argv);
  vema::ApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
