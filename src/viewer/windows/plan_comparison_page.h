// The results window's page "Released and new plan" after a rescheduling
// run: a small table of the six objective figures and the ten deviation
// measures, each with the released plan's value, the new plan's and the
// difference (a gain in green, a loss in red). The figures are the core's
// plan_comparison rows; the page only shows them.
#pragma once

#include <QWidget>
#include <vector>

#include "reschedule/plan_comparison.h"

class QLabel;
class QTableWidget;

namespace vema {

class PlanComparisonPage : public QWidget {
  Q_OBJECT

 public:
  explicit PlanComparisonPage(QWidget* parent = nullptr);

  // Shows the rows; an empty list leaves the table empty.
  void set_rows(const std::vector<PlanComparisonRow>& rows);

  QTableWidget* table() const { return table_; }

 private:
  QLabel* caption_ = nullptr;
  QTableWidget* table_ = nullptr;
};

}  // namespace vema
