#include "app/main_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTimer>

#include "app/about_box.h"
#include "app/modal.h"
#include "app/windows_ui.h"
#include "generator/windows/problem_generator_window.h"
#include "reschedule/windows/rescheduler_window.h"
#include "search/process_state.h"
#include "search/windows/scheduler_window.h"

namespace vema {

MainWindow::MainWindow(const WindowSet& windows, ProcessState& state, WindowsUi& ui)
    : windows_(windows), state_(state), ui_(ui) {
  setObjectName(QStringLiteral("main_window"));
  setWindowTitle(QStringLiteral("VEMA Scheduler"));
  resize(1016, 686);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
  QMenu* schedule = menuBar()->addMenu(QStringLiteral("&Schedule"));
  schedule->addAction(QStringLiteral("S&cheduler"), this, &MainWindow::open_scheduler);
  schedule->addAction(QStringLiteral("&Rescheduler"), this, &MainWindow::open_rescheduler);
  schedule->addAction(QStringLiteral("Problem &Generator"), this, &MainWindow::open_generator);
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&About ..."), this, &MainWindow::open_about);
}

namespace {

// Sets the working window's caption and shows it modally; the file, when
// given, is loaded once the window is up, as its own Load button would.
template <class Window>
void show_loading(Window* w, const QString& caption, const std::optional<std::string>& file,
                  QMainWindow* main) {
  if (w == nullptr || w->isVisible()) return;
  w->setWindowTitle(caption);
  if (file) QTimer::singleShot(0, w, [w, path = *file] { w->load_file(path); });
  show_modal(w, main);
}

}  // namespace

void MainWindow::open_scheduler() { open_scheduler_loading(std::nullopt); }

void MainWindow::open_scheduler_loading(const std::optional<std::string>& file) {
  show_loading(windows_.scheduler, QStringLiteral("Production Scheduler"), file, this);
}

void MainWindow::open_rescheduler() { open_rescheduler_loading(std::nullopt); }

void MainWindow::open_rescheduler_loading(const std::optional<std::string>& file) {
  show_loading(windows_.rescheduler, QStringLiteral("Production Rescheduler"), file, this);
}

void MainWindow::open_file(const std::string& path) {
  if (QString::fromStdString(path).endsWith(QStringLiteral(".rsf"), Qt::CaseInsensitive)) {
    open_rescheduler_loading(path);
  } else {
    open_scheduler_loading(path);
  }
}

void MainWindow::open_generator() {
  ProblemGeneratorWindow* w = windows_.generator;
  if (w == nullptr || w->isVisible()) return;
  show_modal(w, this);
  // "Generate and load" closed the generator: on to the scheduler window.
  if (std::optional<std::string> file = w->take_file_to_load()) open_scheduler_loading(file);
}

void MainWindow::open_about() {
  if (windows_.about != nullptr) windows_.about->exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While a working window is open the main window takes no input; a run
  // going inside it is asked to stop.
  if (!menuBar()->isEnabled()) {
    if (ui_.run_active()) state_.stop_requested = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace vema
