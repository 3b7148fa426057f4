/*
 * Shows the released plan and the rescheduled plan side by side as a read-only table: one row per
 * measure with its released value, new value and difference, under a bold caption and above a
 * wrapping note. set_rows replaces the whole table on each call, and the table takes the size of
 * its cells instead of scrolling.
 */
#include "viewer/windows/plan_comparison_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vema {

namespace {

// The order here fixes both the header labels and where set_rows puts each item; kColumns counts
// the columns.
enum Column { kReleased = 0, kNew, kDifference, kColumns };

// Items are enabled but neither selectable nor editable, and right-aligned as numbers.
QTableWidgetItem* number_item(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

}  // namespace

PlanComparisonPage::PlanComparisonPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("plan_comparison"));
  caption_ = new QLabel(QStringLiteral("Released plan and new plan"), this);
  QFont bold = caption_->font();
  bold.setBold(true);
  caption_->setFont(bold);
  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName(QStringLiteral("plan_comparison_table"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("Released"), QStringLiteral("New"), QStringLiteral("Difference")});
  table_->horizontalHeaderItem(kReleased)->setToolTip(QStringLiteral(
      "The released plan kept: frozen at the freeze time and timed in the changed shop"));
  table_->horizontalHeaderItem(kNew)->setToolTip(QStringLiteral("The rescheduled plan"));
  table_->horizontalHeaderItem(kDifference)
      ->setToolTip(QStringLiteral("New minus released; smaller is better everywhere"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table_->horizontalHeader()->setMinimumSectionSize(72);
  // As large as its rows and columns, no larger.
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With both scroll bars off, AdjustToContents and the Maximum size policy let the table's size
  // follow its rows and columns, so each set_rows call resizes it.
  table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  table_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  auto* note = new QLabel(
      QStringLiteral("Released: the released plan kept as it was, frozen at the freeze time and "
                     "timed in the changed shop. New: the rescheduled plan. Smaller is better in "
                     "every row."),
      this);
  note->setWordWrap(true);
  note->setMaximumWidth(560);
  note->setForegroundRole(QPalette::PlaceholderText);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(caption_);
  layout->addWidget(table_);
  layout->addWidget(note);
  // The stretch takes the spare height, keeping the caption, table and note together at the top.
  layout->addStretch(1);
}

void PlanComparisonPage::set_rows(const std::vector<PlanComparisonRow>& rows) {
  // clearContents deletes the old items but keeps the header items and their tooltips set in the
  // constructor. An empty rows vector leaves a table with no rows.
  table_->clearContents();
  table_->setRowCount(static_cast<int>(rows.size()));
  QStringList labels;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const PlanComparisonRow& row = rows[static_cast<size_t>(r)];
    labels << QString::fromStdString(row.label);
    table_->setItem(r, kReleased, number_item(QString::number(row.released)));
    table_->setItem(r, kNew, number_item(QString::number(row.rescheduled)));
    const int d = row.difference();
    // Positive differences get an explicit plus sign, so 3 is written "+3". Negative ones are
    // green, positive ones red, and zero keeps the default colour.
    QTableWidgetItem* diff = number_item(d > 0 ? QStringLiteral("+%1").arg(d) : QString::number(d));
    if (d < 0) diff->setForeground(QColor(0, 128, 0));
    if (d > 0) diff->setForeground(QColor(192, 0, 0));
    table_->setItem(r, kDifference, diff);
  }
  table_->setVerticalHeaderLabels(labels);
}

}  // namespace vema
