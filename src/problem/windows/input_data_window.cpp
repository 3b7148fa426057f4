/*
 * A three-tab modal dialog over one Problem, with one tab each for groups, machines and orders.
 * The two exec entry points set the modification mode before exec_owned, and exec_modifying
 * switches it off again afterwards. Only the Machines and Orders tabs receive the mode. Every show
 * that does not come from the window system resizes the window to its screen and rebuilds all
 * three tabs from the problem. Closing empties the group text.
 */
#include "problem/windows/input_data_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/windows/window_frame.h"
#include "problem/windows/machine_groups_tab.h"
#include "problem/windows/machines_tab.h"
#include "problem/windows/orders_tab.h"

namespace vema {

namespace {

// The window fills most of a small screen and stops growing on a large one.
constexpr int kMaxWidth = 1280;
constexpr int kMaxHeight = 900;

}  // namespace

InputDataWindow::InputDataWindow(Problem& problem, UserInterface& ui, QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("input_data_window"));
  setWindowTitle(QStringLiteral("Input data"));
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  groups_ = new MachineGroupsTab(problem, pages_);
  machines_ = new MachinesTab(problem, ui, pages_);
  orders_ = new OrdersTab(problem, ui, pages_);
  pages_->addTab(groups_, QStringLiteral("Machine Groups"));
  pages_->addTab(machines_, QStringLiteral("Machines"));
  pages_->addTab(orders_, QStringLiteral("Orders"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
}

void InputDataWindow::set_modification_mode(bool on) {
  modifying_ = on;
  machines_->set_modification_mode(on);
  orders_->set_modification_mode(on);
}

void InputDataWindow::exec_browsing() {
  set_modification_mode(false);
  exec_owned(*this);
}

void InputDataWindow::exec_modifying() {
  set_modification_mode(true);
  exec_owned(*this);
  set_modification_mode(false);
}

void InputDataWindow::place() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QWidget* main = parentWidget();
  // The main window's screen is preferred over the primary screen, so the window opens where the
  // main window is.
  if (main != nullptr && main->screen() != nullptr) screen = main->screen();
  const QSize minimum = minimumSizeHint();
  QSize size(kMaxWidth, kMaxHeight);
  if (screen != nullptr) {
    const QSize room = screen->availableGeometry().size() - frame_extra(*this, main);
    // Example: 1920x1080 available with a frame extra of 16x39 gives room 1904x1041, bounded to
    // 1713x988. The 1280x900 cap is smaller and wins.
    size = size.boundedTo(QSize(room.width() * 9 / 10, room.height() * 19 / 20));
  }
  // expandedTo keeps the window at least its minimum size hint, even on a screen smaller than
  // that.
  setFixedSize(size.expandedTo(minimum));
  centre_window(*this, nullptr);
}

void InputDataWindow::showEvent(QShowEvent* event) {
  // A spontaneous show, such as restoring a minimised window, keeps the current selections and
  // edits. Only a show made by the program rebuilds the tabs.
  if (!event->spontaneous()) {
    place();
    groups_->refresh();
    machines_->rebuild();
    orders_->rebuild();
  }
  QDialog::showEvent(event);
}

void InputDataWindow::done(int result) {
  // The group text is emptied before the base class closes the dialog, so each close path passes
  // through here.
  groups_->clear_text();
  QDialog::done(result);
}

}  // namespace vema
