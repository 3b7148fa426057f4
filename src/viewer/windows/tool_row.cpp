/*
 * Lays out a horizontal row whose layout ends with a stretch and the hidden "»" tool button.
 * Buttons added with `add_overflowing` are shown from the first one onward while they fit.
 * `arrange`, run after each resize, show or layout request, hides the rest and shows "»". Its menu
 * is rebuilt from the hidden buttons each time it opens.
 */
#include "viewer/windows/tool_row.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

namespace vema {

ToolRow::ToolRow(QWidget* parent, int spacing) : QWidget(parent) {
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(spacing);
  layout_->addStretch(1);
  more_ = new QToolButton(this);
  more_->setObjectName(QStringLiteral("overflow"));
  more_->setText(QStringLiteral("\u00bb"));
  more_->setToolTip(QStringLiteral("More"));
  more_->setPopupMode(QToolButton::InstantPopup);
  menu_ = new QMenu(more_);
  more_->setMenu(menu_);
  more_->hide();
  layout_->addWidget(more_);
  // The row takes the width it is given; what does not fit goes to the menu.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  connect(menu_, &QMenu::aboutToShow, this, &ToolRow::fill_menu);
}

void ToolRow::add(QWidget* control) {
  // `count() - 2` inserts before the trailing stretch and "»" button, so they stay last.
  layout_->insertWidget(layout_->count() - 2, control);
  controls_.append(control);
}

void ToolRow::add_overflowing(QAbstractButton* button) {
  layout_->insertWidget(layout_->count() - 2, button);
  overflowing_.append(button);
  // Until the next `arrange`, every overflowing button counts as kept.
  kept_ = static_cast<int>(overflowing_.size());
}

QList<QAbstractButton*> ToolRow::overflowed() const { return overflowing_.mid(kept_); }

// A zero minimum width lets the row shrink below its contents and overflow instead of widening the
// window.
QSize ToolRow::minimumSizeHint() const { return QSize(0, QWidget::minimumSizeHint().height()); }

bool ToolRow::event(QEvent* event) {
  // The base handler runs first, so on Resize `width()` already holds the new width.
  const bool done = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
      arrange();
      break;
    default:
      break;
  }
  return done;
}

void ToolRow::arrange() {
  // Blocks re-entry while `arrange` is changing the visibility of the row's children.
  if (arranging_) return;
  arranging_ = true;
  const int spacing = layout_->spacing();
  int used = 0;
  int items = 0;
  for (const QWidget* w : controls_) {
    if (w->isHidden()) continue;
    used += w->sizeHint().width();
    ++items;
  }
  // Width needed with the first `kept` buttons plus "»" if any are left out. For example, two
  // controls of 200 in total, two kept buttons of 80, a 30-wide "»" and spacing 10 need
  // 200+160+30+10×4 = 430.
  const auto width_with = [&](int kept) {
    int total = used;
    int n = items;
    for (int i = 0; i < kept; ++i) {
      total += overflowing_[i]->sizeHint().width();
      ++n;
    }
    if (kept < overflowing_.size()) {
      total += more_->sizeHint().width();
      ++n;
    }
    return total + spacing * std::max(0, n - 1);
  };
  int kept = static_cast<int>(overflowing_.size());
  while (kept > 0 && width_with(kept) > width()) --kept;
  kept_ = kept;
  for (int i = 0; i < overflowing_.size(); ++i) overflowing_[i]->setVisible(i < kept);
  more_->setVisible(kept < overflowing_.size());
  arranging_ = false;
}

void ToolRow::fill_menu() {
  menu_->clear();
  for (QAbstractButton* button : overflowed()) {
    // The action clicks the real button, so its own connections run; its enabled state and tooltip
    // are copied when the menu opens.
    QAction* action = menu_->addAction(button->text(), button, &QAbstractButton::click);
    action->setEnabled(button->isEnabled());
    action->setToolTip(button->toolTip());
  }
}

}  // namespace vema
