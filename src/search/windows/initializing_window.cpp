/*
 * Lets the planner pick a starting method and generate a schedule through an InitializingSession
 * that exists only between a programmatic show and a close. Generating turns off the method list,
 * Generate and Close for the whole call, then lets the session decide whether Save is enabled and
 * runs the results callback if one was set. Save goes to the session. Closing tells the session to
 * close and drops it, except while a generation is running.
 */
#include "search/windows/initializing_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/scope_exit.h"
#include "common/windows/controls.h"
#include "common/windows/window_frame.h"
#include "search/starting_schedules.h"

namespace vema {

InitializingWindow::InitializingWindow(Problem& problem, ProcessState& state, UserInterface& ui,
                                       Random& rng, QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      problem_(problem),
      state_(state),
      ui_(ui),
      rng_(rng) {
  setObjectName(QStringLiteral("initializing_window"));
  setWindowTitle(QStringLiteral("Initializing"));

  method_ = new QComboBox(this);
  method_->setObjectName(QStringLiteral("method"));
  // The names are read from index 1 up to kStartingMethods, so combo index i holds method i + 1;
  // index 0 of the name table is never shown.
  for (int m = 1; m <= kStartingMethods; ++m) {
    method_->addItem(QString::fromLatin1(kStartingMethodNames[m]));
  }
  // kDefaultStartingMethod counts from 1 while combo indexes count from 0, so a default of 1
  // selects the first entry.
  method_->setCurrentIndex(kDefaultStartingMethod - 1);
  QLabel* label = make_caption("Initializing method:", method_, this);
  generate_ = make_button("Generate schedule", "generate", this);
  save_ = make_button("Save changes", "save", this);
  close_ = make_button("Close", "close", this);
  // Nothing can be saved before a generation; generate() and save_changes() set this button from
  // the session afterwards.
  save_->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(generate_);
  buttons->addWidget(save_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(method_);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(generate_, &QPushButton::clicked, this, &InitializingWindow::generate);
  connect(save_, &QPushButton::clicked, this, &InitializingWindow::save_changes);
  // Close, Escape and the title-bar close button all reach reject(), so they share its guard and
  // its session teardown.
  connect(close_, &QPushButton::clicked, this, &InitializingWindow::reject);
}

InitializingWindow::~InitializingWindow() = default;

void InitializingWindow::exec_centred() {
  adjustSize();
  centre_window(*this, nullptr);
  exec();
}

void InitializingWindow::showEvent(QShowEvent* event) {
  // Only show()/exec() give non-spontaneous events; a window restored by the window system keeps
  // its session and any unsaved schedule.
  if (!event->spontaneous()) {
    session_ = std::make_unique<InitializingSession>(problem_, state_, ui_);
    save_->setEnabled(false);
  }
  QDialog::showEvent(event);
}

void InitializingWindow::generate() {
  // Before the first show there is no session to generate into.
  if (!session_) return;
  const auto set_controls_enabled = [this](bool on) {
    for (QWidget* w : {static_cast<QWidget*>(method_), static_cast<QWidget*>(generate_),
                       static_cast<QWidget*>(close_)}) {
      w->setEnabled(on);
    }
  };
  generating_ = true;
  set_controls_enabled(false);
  // Whatever happens, the controls come back.
  const ScopeExit restore([this, set_controls_enabled] {
    set_controls_enabled(true);
    generating_ = false;
  });
  // The combo index is turned back into the 1-based method number: index 2 asks for method 3.
  session_->generate(method_->currentIndex() + 1, rng_);
  save_->setEnabled(session_->save_enabled());
  // The callback runs while generating_ is still true and the controls are still off, because
  // restore only fires when this scope ends.
  if (show_results_) show_results_();
}

void InitializingWindow::save_changes() {
  if (!session_) return;
  session_->save_changes();
  save_->setEnabled(session_->save_enabled());
}

void InitializingWindow::reject() {
  // The results window of a generated schedule is open over this one.
  if (generating_) return;
  if (session_) {
    session_->close();
    // Dropping the session makes the next show start a new one.
    session_.reset();
  }
  save_->setEnabled(false);
  QDialog::reject();
}

}  // namespace vema
