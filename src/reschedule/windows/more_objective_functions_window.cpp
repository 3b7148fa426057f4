/*
 * A non-modal dialog that edits the ten deviation priorities in the shared Priorities object,
 * which it changes live as the slider moves. Two parallel lists, one with the measure labels and
 * one with their priorities, are kept on the same row, and a slider from 0 to 10 with a read-only
 * box sets the current row's priority. A click in either list reaches measure_clicked, which syncs
 * the other list and the slider under signal blockers and then calls bar_changed once directly.
 * Each non-spontaneous show reloads the priority list and selects the first measure.
 */
#include "reschedule/windows/more_objective_functions_window.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "common/windows/controls.h"
#include "common/windows/window_frame.h"
#include "reschedule/reschedule_search.h"

namespace vema {

namespace {

// A list as tall as its ten rows, without a scroll bar.
void fit_rows(QListWidget* list) {
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int rows = list->count();
  // Assumes rows of equal height. For example, a row hint of 18 with ten rows and a frame of 1
  // gives 180 + 2 = 182; an empty list gets only its frame.
  const int height = rows > 0 ? list->sizeHintForRow(0) * rows : 0;
  list->setFixedHeight(height + 2 * list->frameWidth());
}

}  // namespace

MoreObjectiveFunctionsWindow::MoreObjectiveFunctionsWindow(Priorities& priorities,
                                                           QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      priorities_(priorities),
      main_window_(main_window) {
  setObjectName(QStringLiteral("more_objective_functions_window"));
  setWindowTitle(QStringLiteral("More Objective functions"));
  setModal(false);

  auto* header = new QLabel(QStringLiteral("Objective functions for rescheduling"), this);
  auto* priority_header = new QLabel(QStringLiteral("Priority"), this);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  priority_header->setFont(bold);

  measures_ = new QListWidget(this);
  measures_->setObjectName(QStringLiteral("measures"));
  priorities_list_ = new QListWidget(this);
  priorities_list_->setObjectName(QStringLiteral("priorities"));
  for (int k = 1; k <= kDeviations; ++k) {
    measures_->addItem(QString::fromLatin1(kDeviationWindowLabels[k]));
    // A placeholder until showEvent writes the actual priorities.
    auto* item = new QListWidgetItem(QStringLiteral("0"), priorities_list_);
    item->setTextAlignment(Qt::AlignCenter);
  }
  measures_->setMinimumWidth(measures_->sizeHintForColumn(0) + 2 * measures_->frameWidth() + 8);
  priorities_list_->setFixedWidth(priority_header->sizeHint().width() + 16);
  fit_rows(measures_);
  fit_rows(priorities_list_);

  bar_ = new QSlider(Qt::Vertical, this);
  bar_->setObjectName(QStringLiteral("priority_bar"));
  // The top end means 10.
  bar_->setRange(0, 10);
  bar_->setTickInterval(1);
  bar_->setSingleStep(1);
  bar_->setPageStep(1);
  bar_->setTickPosition(QSlider::TicksBothSides);
  // The box only mirrors the slider and takes no focus, so a priority can change only through the
  // slider.
  box_ = make_value_field("priority", this);
  box_->setText(QStringLiteral("1"));
  box_->setAlignment(Qt::AlignCenter);
  box_->setFocusPolicy(Qt::NoFocus);
  box_->setFixedWidth(box_->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 14);

  active_ = new QCheckBox(QStringLiteral("Active Control"), this);
  // Shown checked and disabled, so it always reads as on and cannot be changed.
  active_->setChecked(true);
  active_->setEnabled(false);
  ok_ = make_button("OK", "ok", this);
  ok_->setDefault(true);

  auto* grid = new QGridLayout;
  grid->addWidget(header, 0, 0);
  grid->addWidget(priority_header, 0, 1, Qt::AlignHCenter);
  grid->addWidget(measures_, 1, 0);
  grid->addWidget(priorities_list_, 1, 1);
  auto* bar_column = new QVBoxLayout;
  bar_column->addWidget(bar_, 1, Qt::AlignHCenter);
  bar_column->addWidget(box_, 0, Qt::AlignHCenter);
  grid->addLayout(bar_column, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(active_);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // The dialog takes its layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(measures_, &QListWidget::currentRowChanged, this,
          &MoreObjectiveFunctionsWindow::measure_clicked);
  // Forwards the row to measures_, whose signal then runs measure_clicked; that sets this list
  // back under a blocker, so the two lists do not loop.
  connect(priorities_list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) measures_->setCurrentRow(row);
  });
  connect(bar_, &QSlider::valueChanged, this, &MoreObjectiveFunctionsWindow::bar_changed);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void MoreObjectiveFunctionsWindow::show_from(QWidget* opener) {
  adjustSize();
  centre_window(*this, main_window_);
  const bool opener_modal =
      opener != nullptr && (opener->isModal() || opener->windowModality() != Qt::NonModal);
  if (opener_modal) {
    // Beside a modal window this one would take no input.
    set_owner(*this, opener);
    // Blocks until the dialog closes; priorities are already stored as the slider moves, so
    // accepting adds nothing.
    exec();
  } else {
    show();
    raise();
    activateWindow();
  }
}

void MoreObjectiveFunctionsWindow::showEvent(QShowEvent* event) {
  // Show events from the window system, such as restoring a minimized window, skip the reload, so
  // the selection survives.
  if (!event->spontaneous()) {
    for (int k = 1; k <= kDeviations; ++k) {
      priorities_list_->item(k - 1)->setText(
          QString::number(priorities_.deviation[static_cast<size_t>(k)]));
    }
    // The first measure, as if clicked.
    const QSignalBlocker quiet(measures_);
    measures_->setCurrentRow(0);
    measure_clicked(0);
  }
  QDialog::showEvent(event);
}

void MoreObjectiveFunctionsWindow::measure_clicked(int row) {
  if (row < 0) return;
  {
    const QSignalBlocker quiet_list(priorities_list_);
    priorities_list_->setCurrentRow(row);
  }
  {
    // The slider clamps to 0..10, and the call below stores whatever value results. For example, a
    // stored priority of 12 is written back as 10, and bar_changed runs even when the value is
    // unchanged.
    const QSignalBlocker quiet_bar(bar_);
    bar_->setValue(priorities_.deviation[static_cast<size_t>(row + 1)]);
  }
  bar_changed(bar_->value());
}

void MoreObjectiveFunctionsWindow::bar_changed(int priority) {
  box_->setText(QString::number(priority));
  const int row = measures_->currentRow();
  // With no row selected, only the box updates.
  if (row < 0) return;
  // The deviation array is 1-based, so row 0 maps to index 1.
  priorities_.deviation[static_cast<size_t>(row + 1)] = priority;
  priorities_list_->item(row)->setText(QString::number(priority));
}

}  // namespace vema
