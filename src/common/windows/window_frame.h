// Where windows go: the size a window manager's frame adds, centring a
// window over another window or the desktop, keeping a window on the
// desktop, and the window a dialog or side window belongs to. Shared by the
// windows of every subsystem.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace vema {

// A window that has not been shown yet has no frame to measure; it gets the
// main window's, which the window manager decorates the same way.
inline QSize frame_extra(const QWidget& window, const QWidget* main_window) {
  const QSize own = window.frameGeometry().size() - window.geometry().size();
  if (!own.isEmpty() || window.isVisible() || main_window == nullptr) return own;
  return main_window->frameGeometry().size() - main_window->geometry().size();
}

// Centres the window's frame over `over`, or over the desktop of the screen
// it is on when that is null.
inline void centre_window(QWidget& window, const QWidget* over) {
  QRect around;
  if (over != nullptr) {
    around = over->frameGeometry();
  } else if (QScreen* screen =
                 window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen()) {
    around = screen->availableGeometry();
  }
  if (!around.isValid()) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(around.center());
  window.move(frame.topLeft());
}

// The desktop around `near` (the available area of the screen its centre is
// on, or of the primary screen); empty without any screen.
inline QRect desktop_around(const QRect& near) {
  QScreen* screen = QGuiApplication::screenAt(near.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The frame moved the least distance that puts it inside `desktop`; a frame
// larger than the desktop keeps its top left corner on it.
inline QRect kept_inside(QRect frame, const QRect& desktop) {
  if (!desktop.isValid()) return frame;
  const int right = desktop.x() + desktop.width();
  const int bottom = desktop.y() + desktop.height();
  frame.moveLeft(std::max(desktop.x(), std::min(frame.x(), right - frame.width())));
  frame.moveTop(std::max(desktop.y(), std::min(frame.y(), bottom - frame.height())));
  return frame;
}

// Moves a window whose frame reaches past the edge of the desktop it stands
// on back onto it.
inline void keep_on_desktop(QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inside = kept_inside(frame, desktop_around(frame));
  if (inside.topLeft() != frame.topLeft()) window.move(inside.topLeft());
}

// Makes `window` belong to the window of `owner` (its transient parent):
// the window manager keeps a dialog above its owner and gives the owner the
// focus back when the dialog closes, and a window shown modally lets the
// windows it owns take input. Takes effect when `window` is next shown. A
// null owner, or one that belongs to `window` itself, changes nothing.
inline void set_owner(QWidget& window, const QWidget* owner) {
  if (owner == nullptr) return;
  QWidget* top = owner->window();
  if (top == &window) return;
  window.winId();  // the tie is kept by the native windows
  top->winId();
  QWindow* handle = window.windowHandle();
  QWindow* owner_handle = top->windowHandle();
  if (handle == nullptr || owner_handle == nullptr) return;
  for (const QWindow* w = owner_handle; w != nullptr; w = w->transientParent()) {
    if (w == handle) return;  // no circles
  }
  handle->setTransientParent(owner_handle);
}

// Shows the dialog modally as a dialog of the window it is opened from (the
// active window, or its parent when none is active) and returns its result.
// The focus goes back to that window afterwards.
inline int exec_owned(QDialog& dialog) {
  QWidget* from = QApplication::activeWindow();
  if (from == &dialog || (from != nullptr && !from->isVisible())) from = nullptr;
  set_owner(dialog, from != nullptr ? from : dialog.parentWidget());
  const int result = dialog.exec();
  if (from != nullptr && from->isVisible()) from->activateWindow();
  return result;
}

}  // namespace vema
