/*
 * Sets up the Qt application with a net for exceptions escaping event handlers, and builds the
 * application object. The constructor settles the interface and the clock, creates every window
 * once under the main window, wires the objective windows together and then attaches the
 * interface. Windows reach each other through the shared window set, which is filled as each
 * window is created, so while an earlier window is being constructed the set does not yet hold the
 * later ones.
 */
#include "app/application.h"

#include <QMessageBox>
#include <exception>

#include "app/about_box.h"
#include "app/app_icon.h"
#include "app/main_window.h"
#include "common/user_files.h"
#include "generator/windows/problem_generator_window.h"
#include "problem/windows/input_check_window.h"
#include "problem/windows/input_data_window.h"
#include "reschedule/windows/more_objective_functions_window.h"
#include "reschedule/windows/rescheduler_window.h"
#include "search/windows/initializing_window.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/progress_window.h"
#include "search/windows/scheduler_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/colors_dialog.h"
#include "viewer/windows/result_chart_window.h"
#include "viewer/windows/results_window.h"

namespace vema {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromLatin1(kApplicationTitle));
  // The desktop entry the windows belong to, and its icon for them.
  setDesktopFileName(QStringLiteral("vema-scheduler"));
  setWindowIcon(application_icon());
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  // An exception from any event handler is shown in a message box, and false is then returned as
  // if the event had not been handled, so the event loop keeps running.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    show_exception(e.what());
  } catch (...) {
    show_exception("Unknown exception.");
  }
  return false;
}

void show_exception(const char* what) {
  // The title is the Latin-1 application title; the message is decoded from the local 8-bit
  // encoding.
  QMessageBox::critical(nullptr, QString::fromLatin1(kApplicationTitle),
                        QString::fromLocal8Bit(what));
}

Application::Application(std::unique_ptr<WindowsUi> ui, const Clock* clock)
    : rng_(clock != nullptr ? *clock : system_clock_), ui_(std::move(ui)) {
  // A null interface is replaced before any window is created, since the windows below are given
  // *ui_.
  if (!ui_) ui_ = std::make_unique<WindowsUi>();
  // The program folder is worked out from the executable's directory and the user data folder.
  state_.program_folder =
      program_folder_for(QCoreApplication::applicationDirPath().toStdString(), user_data_folder());

  // Every window once, in a fixed order; the main window owns the others.
  // The priority windows come before the progress window, which places them.
  main_ = std::make_unique<MainWindow>(windows_, state_, *ui_);
  // The main window goes into the set first and is the parent of every later window, so Qt deletes
  // them with it.
  windows_.main = main_.get();
  QWidget* parent = main_.get();
  windows_.scheduler = new SchedulerWindow(problem_, state_, *ui_, rng_, windows_, parent);
  windows_.chart = new ResultChartWindow(parent);
  windows_.objectives = new ObjectiveFunctionsWindow(state_.priorities, parent);
  windows_.operators = new SearchingOperatorsWindow(state_.operator_priority, parent);
  windows_.progress = new ProgressWindow(state_, parent, *windows_.chart, *windows_.objectives,
                                         *windows_.operators);
  windows_.results = new ResultsWindow(problem_, state_, *ui_, chart_colours_, windows_, parent);
  windows_.input_check = new InputCheckWindow(parent);
  windows_.input_data = new InputDataWindow(problem_, *ui_, parent);
  windows_.initializing = new InitializingWindow(problem_, state_, *ui_, rng_, parent);
  // A generated starting schedule is shown in the results window.
  windows_.initializing->set_show_results(
      [results = windows_.results, over = windows_.initializing] { results->show_modal(over); });
  windows_.generator = new ProblemGeneratorWindow(state_, *ui_, rng_, parent);
  windows_.rescheduler = new ReschedulerWindow(problem_, state_, *ui_, rng_, windows_, parent);
  windows_.more_objectives = new MoreObjectiveFunctionsWindow(state_.priorities, parent);
  // "More" of the "Objective functions" window opens the deviation
  // priorities; closing the former closes the latter.
  ObjectiveFunctionsWindow* objectives = windows_.objectives;
  MoreObjectiveFunctionsWindow* more = windows_.more_objectives;
  QObject::connect(objectives, &ObjectiveFunctionsWindow::more_requested, more,
                   [objectives, more] { more->show_from(objectives); });
  QObject::connect(objectives, &ObjectiveFunctionsWindow::closed, more, [more] {
    if (more->isVisible()) more->close();
  });
  windows_.about = new AboutBox(parent);
  windows_.colors = new ColorsDialog(chart_colours_, state_, *ui_, parent);
  // The interface is attached only once the set holds every window.
  ui_->attach(windows_, state_);
}

Application::~Application() = default;

}  // namespace vema
