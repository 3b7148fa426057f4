/*
 * Builds the "Searching operators" dialog: a table with a sums row and one row per operator,
 * showing improvement and total counters and each priority with its share, plus a "Change" group
 * that sets one operator's priority from 0 to 10. The priorities live in the OperatorPriorities
 * array passed in. The window writes that array directly and sets entries 0 to operator_count to 1
 * on construction. Counters are only displayed, zeroed by begin_run and filled by show_counters.
 * Picking an operator shows its priority in the second list, and picking a priority stores it and
 * redraws the texts. Signal blockers keep list changes made in code from writing priorities back.
 */
#include "search/windows/searching_operators_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>

#include "common/windows/window_frame.h"

namespace vema {

namespace {

// Row 0 is the sums row, rows 1..8 the operators.
constexpr int kRows = kOperatorSlots;

// Counter and priority cells start at "0", right-aligned under their headers.
QLabel* value_label(QWidget* parent) {
  auto* label = new QLabel("0", parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Hidden counters keep their place, so the window keeps its size.
void keep_place_when_hidden(QLabel* label) {
  QSizePolicy policy = label->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  label->setSizePolicy(policy);
}

}  // namespace

// Each array holds one entry per table row, index 0 being the sums row. names[0] stays null, since
// that row has no name label.
struct SearchingOperatorsWindow::Controls {
  std::array<QLabel*, kRows + 1> names{};
  std::array<QLabel*, kRows + 1> improve{};
  std::array<QLabel*, kRows + 1> total{};
  std::array<QLabel*, kRows + 1> priority{};
  QComboBox* operators = nullptr;
  QComboBox* priorities = nullptr;
  QPushButton* ok = nullptr;
  QCheckBox* active = nullptr;  // never shown
};

SearchingOperatorsWindow::SearchingOperatorsWindow(OperatorPriorities& priorities,
                                                   QWidget* main_window)
    : QDialog(main_window),
      priorities_(priorities),
      main_window_(main_window),
      controls_(std::make_unique<Controls>()) {
  setWindowTitle("Searching operators");
  setModal(false);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  const char* const headers[] = {"Operator ", "Improve", "Total", "Priority"};
  for (int column = 0; column < 4; ++column) {
    auto* header = new QLabel(headers[column], this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    if (column > 0) header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(header, 0, column);
  }
  // The priority texts grow to e.g. "10 [0.333] "; reserve room for them.
  grid->setColumnMinimumWidth(3, fontMetrics().horizontalAdvance("10 [0.333] ") + 8);

  // Grid rows: 0 headers, 1 sums, 2 a rule, 3.. the operators.
  for (int k = 0; k <= kRows; ++k) {
    const auto i = static_cast<size_t>(k);
    // Table slot 0 goes to grid row 1 and slot k to row k + 2, leaving row 2 for the rule: slot 1
    // lands on row 3, slot 8 on row 10.
    const int row = k == 0 ? 1 : k + 2;
    if (k > 0) {
      controls_->names[i] = new QLabel(QString("N%1").arg(k), this);
      grid->addWidget(controls_->names[i], row, 0);
    }
    controls_->improve[i] = value_label(this);
    controls_->total[i] = value_label(this);
    controls_->priority[i] = value_label(this);
    grid->addWidget(controls_->improve[i], row, 1);
    grid->addWidget(controls_->total[i], row, 2);
    grid->addWidget(controls_->priority[i], row, 3);
  }
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  grid->addWidget(rule, 2, 0, 1, 4);
  for (int k = 0; k <= kRows; ++k) {
    const auto i = static_cast<size_t>(k);
    // Slots up to operator_count keep their space when their counters are hidden. Slots above it
    // are hidden for good, so the table shows exactly operator_count operator rows.
    if (k <= operator_count) {
      keep_place_when_hidden(controls_->improve[i]);
      keep_place_when_hidden(controls_->total[i]);
      if (k > 0) controls_->names[i]->setToolTip(kOperatorHints[k]);
    } else {
      controls_->names[i]->hide();
      controls_->improve[i]->hide();
      controls_->total[i]->hide();
      controls_->priority[i]->hide();
    }
  }
  layout->addLayout(grid);

  auto* change = new QGroupBox("Change", this);
  auto* change_layout = new QGridLayout(change);
  controls_->operators = new QComboBox(change);
  controls_->priorities = new QComboBox(change);
  // Item index equals priority value, so a priority can be shown by setting the index and stored
  // by reading it.
  for (int p = 0; p <= 10; ++p) controls_->priorities->addItem(QString::number(p));
  auto* operator_label = new QLabel("Operator", change);
  auto* priority_label = new QLabel("Priority", change);
  operator_label->setBuddy(controls_->operators);
  priority_label->setBuddy(controls_->priorities);
  change_layout->addWidget(operator_label, 0, 0);
  change_layout->addWidget(priority_label, 0, 1);
  change_layout->addWidget(controls_->operators, 1, 0);
  change_layout->addWidget(controls_->priorities, 1, 1);
  layout->addWidget(change);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  controls_->ok = new QPushButton("OK", this);
  controls_->ok->setDefault(true);
  buttons->addWidget(controls_->ok);
  layout->addLayout(buttons);

  controls_->active = new QCheckBox("Active control", this);
  controls_->active->hide();

  connect(controls_->ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(controls_->operators, &QComboBox::currentIndexChanged, this,
          [this](int) { show_selected_priority(); });
  connect(controls_->priorities, &QComboBox::currentIndexChanged, this,
          [this](int index) { priority_chosen(index); });

  // The program starts with every operator at priority 1.
  for (int k = 0; k <= operator_count; ++k) priorities_[static_cast<size_t>(k)] = 1;
  {
    // Filling the list would emit currentIndexChanged for its first item; the blocker stops that,
    // and the priority is shown explicitly afterwards.
    const QSignalBlocker blocker(controls_->operators);
    controls_->operators->clear();
    for (int k = 1; k <= operator_count; ++k) controls_->operators->addItem(QString("N%1").arg(k));
  }
  show_selected_priority();
  update_priority_texts();
}

SearchingOperatorsWindow::~SearchingOperatorsWindow() = default;

// Hides the Improve and Total columns, fits and centres the dialog, runs it modally, then shows
// the counters again.
void SearchingOperatorsWindow::exec_without_counters() {
  set_counters_visible(false);
  adjustSize();
  centre_window(*this, main_window_);
  exec_owned(*this);
  set_counters_visible(true);
}

void SearchingOperatorsWindow::set_counters_visible(bool visible) {
  for (int k = 0; k <= operator_count; ++k) {
    controls_->improve[static_cast<size_t>(k)]->setVisible(visible);
    controls_->total[static_cast<size_t>(k)]->setVisible(visible);
  }
}

// Zeroes every counter. Each operator's priority cell shows the bare number without its share
// until update_priority_texts runs again, and the sums row's priority is left as it is.
void SearchingOperatorsWindow::begin_run() {
  for (int k = 0; k <= operator_count; ++k) {
    const auto i = static_cast<size_t>(k);
    controls_->improve[i]->setText("0");
    controls_->total[i]->setText("0");
    if (k > 0) controls_->priority[i]->setText(QString::number(priorities_[i]));
  }
}

// Index 0 of the counters goes to the sums row, indices 1 to operator_count to the operator rows.
void SearchingOperatorsWindow::show_counters(const OperatorCounters& counters) {
  for (int k = 0; k <= operator_count; ++k) {
    const auto i = static_cast<size_t>(k);
    controls_->improve[i]->setText(QString::number(counters.improve_count[i]));
    controls_->total[i]->setText(QString::number(counters.total_count[i]));
  }
}

QComboBox* SearchingOperatorsWindow::operator_list() const { return controls_->operators; }

QComboBox* SearchingOperatorsWindow::priority_list() const { return controls_->priorities; }

// std::array::at throws std::out_of_range for k outside 0 to kRows.
QLabel* SearchingOperatorsWindow::priority_text(int k) const {
  return controls_->priority.at(static_cast<size_t>(k));
}

QLabel* SearchingOperatorsWindow::improve_text(int k) const {
  return controls_->improve.at(static_cast<size_t>(k));
}

QLabel* SearchingOperatorsWindow::total_text(int k) const {
  return controls_->total.at(static_cast<size_t>(k));
}

QPushButton* SearchingOperatorsWindow::ok_button() const { return controls_->ok; }

QLabel* SearchingOperatorsWindow::operator_label(int k) const {
  return controls_->names.at(static_cast<size_t>(k));
}

void SearchingOperatorsWindow::showEvent(QShowEvent* event) {
  // Only a show made in code, not one coming from the window system, resets the selection to the
  // first operator and refreshes the texts. The blocker keeps the index change from going through
  // the connection.
  if (!event->spontaneous()) {
    const QSignalBlocker blocker(controls_->operators);
    controls_->operators->setCurrentIndex(0);
    show_selected_priority();
    update_priority_texts();
  }
  QDialog::showEvent(event);
}

void SearchingOperatorsWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Minimising is not closing.
  if (!event->spontaneous()) emit closed();
}

// List index 0 is operator 1. An empty list gives -1 + 1 = 0, which the callers turn away with k <
// 1.
int SearchingOperatorsWindow::selected_operator() const {
  return controls_->operators->currentIndex() + 1;
}

void SearchingOperatorsWindow::show_selected_priority() {
  const int k = selected_operator();
  if (k < 1) return;
  // Without the blocker, setting the index would call priority_chosen and write the same value
  // back.
  const QSignalBlocker blocker(controls_->priorities);
  controls_->priorities->setCurrentIndex(priorities_[static_cast<size_t>(k)]);
}

void SearchingOperatorsWindow::priority_chosen(int index) {
  const int k = selected_operator();
  // index is -1 when the priority list has no current item.
  if (k < 1 || index < 0) return;
  priorities_[static_cast<size_t>(k)] = index;
  update_priority_texts();
}

// Sums the priorities of the listed operators and puts the sum in the sums row, then writes "p
// [share] " for each operator. With three operators at 1, the sum is 3 and each reads "1 [0.333]
// ". A zero sum gives every share 0 instead of dividing by zero.
void SearchingOperatorsWindow::update_priority_texts() {
  const int listed = controls_->operators->count();
  int sum = 0;
  for (int k = 1; k <= listed; ++k) sum += priorities_[static_cast<size_t>(k)];
  controls_->priority[0]->setText(QString::number(sum));
  for (int k = 1; k <= listed; ++k) {
    const int p = priorities_[static_cast<size_t>(k)];
    const double share = sum == 0 ? 0.0 : static_cast<double>(p) / sum;
    controls_->priority[static_cast<size_t>(k)]->setText(
        QString("%1 [%2] ").arg(p).arg(QString::number(share, 'g', 3)));
  }
}

}  // namespace vema
