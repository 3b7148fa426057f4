#include "app/windows_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "common/text_layout.h"
#include "problem/windows/input_check_window.h"
#include "search/process_state.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/progress_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/result_chart_window.h"

namespace vema {

namespace {

// The page whose text pane receives the run's log.
ResultChartWindow::Page log_page(RunKind kind) {
  return kind == RunKind::kBatch || kind == RunKind::kPerfTest ? ResultChartWindow::Page::kAverage
                                                               : ResultChartWindow::Page::kIndex;
}

void close_if_visible(QWidget* window) {
  if (window != nullptr && window->isVisible()) window->close();
}

}  // namespace

void WindowsUi::attach(const WindowSet& windows, ProcessState& state) {
  windows_ = windows;
  state_ = &state;
  if (windows_.main == nullptr) return;
  QObject::connect(
      qApp, &QApplication::focusChanged, windows_.main, [this](QWidget*, QWidget* now) {
        if (now == nullptr) return;
        QWidget* window = now->window();
        if (window->windowType() == Qt::Popup) return;
        std::erase_if(recently_active_,
                      [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
        recently_active_.insert(recently_active_.begin(), window);
      });
}

QWidget* WindowsUi::dialog_parent() const {
  // A window that has just been hidden may still count as active.
  if (QWidget* w = QApplication::activeWindow(); w != nullptr && w->isVisible()) return w;
  if (QWidget* w = QApplication::activeModalWidget(); w != nullptr && w->isVisible()) return w;
  for (const QPointer<QWidget>& w : recently_active_) {
    if (!w.isNull() && w->isVisible()) return w;
  }
  if (windows_.progress != nullptr && windows_.progress->isVisible()) return windows_.progress;
  return windows_.main;
}

namespace {

// The widest a message line gets before the message breaks into lines:
// half the desktop, within limits that keep a line easy to read.
constexpr int kNarrowestMessage = 300;
constexpr int kWidestMessage = 640;

// Gives the box the message broken into lines where it reads well (between
// sentences, never inside "[1 - 9999]") and a text area wide enough that no
// line wraps again.
void set_message(QMessageBox& box, const std::string& text) {
  box.setText(QString::fromStdString(text));
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) return;
  const QFontMetricsF metrics(label->font());
  const auto width = [&metrics](std::string_view piece) {
    return metrics.horizontalAdvance(
        QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
  };
  // The box opens over its parent, on that window's screen.
  const QWidget* over = box.parentWidget() != nullptr ? box.parentWidget()->window() : &box;
  int widest = kWidestMessage;
  if (const QScreen* screen = over->screen()) {
    widest = std::clamp(screen->availableGeometry().width() / 2, kNarrowestMessage, kWidestMessage);
  }
  const std::vector<std::string> lines = message_lines(text, widest, width);
  QStringList shown;
  double longest = 0;
  for (const std::string& line : lines) {
    shown << QString::fromStdString(line);
    longest = std::max(longest, width(line));
  }
  label->setText(shown.join(QLatin1Char('\n')));
  // A word wider than that (a long path) is left to the box's own wrapping.
  label->setMinimumWidth(std::min(static_cast<int>(std::ceil(longest)) + 2, widest));
}

// What a window manager's title bar takes besides the caption: the window
// icon, three buttons and the margins.
constexpr int kTitleBarExtra = 150;

// Makes the box wide enough for its caption, which the window manager
// writes in a bold face at least as large as the application's and cuts
// where it does not fit ("VEMA... eduler"). Once the box's content is set,
// which rebuilds its layout.
void make_room_for_caption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont font = QApplication::font();
  font.setBold(true);
  const double caption = QFontMetricsF(font).horizontalAdvance(box.windowTitle()) * 1.2;
  grid->addItem(new QSpacerItem(static_cast<int>(std::ceil(caption)) + kTitleBarExtra, 0,
                                QSizePolicy::Fixed, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// Shows the box modally and gives the focus back to the window it belongs to.
int exec_box(QMessageBox& box) {
  make_room_for_caption(box);
  const QPointer<QWidget> owner = box.parentWidget();
  const int answer = box.exec();
  if (!owner.isNull() && owner->isVisible()) owner->activateWindow();
  return answer;
}

}  // namespace

void WindowsUi::message(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString(), QMessageBox::Ok,
                  dialog_parent());
  set_message(box, text);
  exec_box(box);
}

bool WindowsUi::ask(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), QString(),
                  QMessageBox::Yes | QMessageBox::No, dialog_parent());
  box.setDefaultButton(QMessageBox::Yes);
  set_message(box, text);
  return exec_box(box) == QMessageBox::Yes;
}

namespace {

// "Desc|*.a;*.b|Desc2|*.c" as Qt name filters: "Desc (*.a *.b)", "Desc2 (*.c)".
QStringList name_filters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    result << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  if (result.isEmpty()) result << QStringLiteral("All files (*)");
  return result;
}

QString initial_folder(const FileDialogRequest& request, const ProcessState* state) {
  if (!request.initial_folder.empty()) return QString::fromStdString(request.initial_folder);
  return state != nullptr ? QString::fromStdString(state->program_folder) : QString();
}

}  // namespace

std::optional<std::string> WindowsUi::open_file(const FileDialogRequest& request) {
  QFileDialog dialog(dialog_parent(), QString::fromStdString(request.title),
                     initial_folder(request, state_));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(name_filters(request.filter));
  if (!request.file_name.empty()) dialog.selectFile(QString::fromStdString(request.file_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> WindowsUi::save_file(const FileDialogRequest& request) {
  std::optional<SaveFileChoice> choice = save_file_choice(request);
  if (!choice) return std::nullopt;
  return std::move(choice->path);
}

std::optional<SaveFileChoice> WindowsUi::save_file_choice(const FileDialogRequest& request) {
  QFileDialog dialog(dialog_parent(), QString::fromStdString(request.title),
                     initial_folder(request, state_));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = name_filters(request.filter);
  dialog.setNameFilters(filters);
  if (!request.default_extension.empty()) {
    dialog.setDefaultSuffix(QString::fromStdString(request.default_extension));
  }
  if (!request.file_name.empty()) dialog.selectFile(QString::fromStdString(request.file_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
  return SaveFileChoice{dialog.selectedFiles().first().toStdString(),
                        index < 0 ? 1 : static_cast<int>(index) + 1};
}

void WindowsUi::process_events() {
  QApplication::processEvents(QEventLoop::AllEvents);
  events_handled_ = std::chrono::steady_clock::now();
}

void WindowsUi::process_events_now_and_then() {
  if (std::chrono::steady_clock::now() - events_handled_ >= kEventInterval) process_events();
}

void WindowsUi::review_input_check(InputCheckSession& session) {
  if (windows_.input_check != nullptr) windows_.input_check->review(session);
}

void WindowsUi::run_progress(RunEvent event, const RunStatus& status) {
  ProgressWindow* progress = windows_.progress;
  ResultChartWindow* chart = windows_.chart;
  SearchingOperatorsWindow* operators = windows_.operators;
  switch (event) {
    case RunEvent::kStarted:
      run_active_ = true;
      events_handled_ = {};  // a run handles events at its first chance
      if (chart != nullptr) {
        // The performance test resets the charts once its log is open.
        if (status.kind == RunKind::kPerfTest) chart->reset();
        chart->hide_log(log_page(status.kind));
      }
      if (operators != nullptr && status.kind == RunKind::kSearch) operators->begin_run();
      if (progress != nullptr) progress->begin_run(status);
      if (run_owner_ != nullptr) run_owner_->hide();
      break;
    case RunEvent::kParameters:
      if (progress != nullptr) progress->show_start(status);
      break;
    case RunEvent::kStep:
    case RunEvent::kBest:
      if (progress != nullptr) progress->show_status(status);
      break;
    case RunEvent::kCounters:
      if (operators != nullptr && status.kind == RunKind::kSearch) {
        operators->show_counters(status.counters);
      }
      break;
    case RunEvent::kResumed:
      if (progress != nullptr) progress->show_again();
      break;
    case RunEvent::kLogNotOpened:
      end_progress(false);
      break;
    case RunEvent::kFinished:
      finish_run(status);
      break;
  }
}

void WindowsUi::end_progress(bool close_chart) {
  close_if_visible(windows_.objectives);
  if (close_chart) close_if_visible(windows_.chart);
  close_if_visible(windows_.operators);
  if (windows_.progress != nullptr) windows_.progress->end_run();
  if (run_owner_ != nullptr) run_owner_->show();
  run_active_ = false;
}

void WindowsUi::finish_run(const RunStatus& status) {
  end_progress(true);
  if (ResultChartWindow* chart = windows_.chart) {
    chart->fill_from_run(status);
    chart->load_log(log_page(status.kind), QString::fromStdString(status.log_text));
    chart->turn_to_page_filled_by(status.kind);
    if (status.kind == RunKind::kPerfTest) chart->show_current();
  }
}

void WindowsUi::abandon_run() {
  if (run_active_) end_progress(false);
}

}  // namespace vema
