/*
 * Helpers shared by the Machines and Orders tabs for refilling and reading combo boxes without
 * emitting their change signals, and for showing the outcome of a typed edit. Because refills are
 * silent, the caller must call its own view-update method afterwards.
 */
#include "problem/windows/chooser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "common/windows/controls.h"
#include "problem/input_data_view.h"

namespace vema {

void refill_selector(QComboBox* box, const std::vector<std::string>& entries) {
  const QSignalBlocker quiet(box);
  box->clear();
  for (const std::string& entry : entries) box->addItem(qtext(entry));
  box->setCurrentIndex(0);
}

void refill_numbered_selector(QComboBox* box, const char* prefix, const std::vector<int>& numbers) {
  const QSignalBlocker quiet(box);
  box->clear();
  for (const int n : numbers) box->addItem(qtext(item_label(prefix, n)), n);
  // An empty list gets index -1, which selected_number reads back as 0.
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

int selected_number(const QComboBox* box) {
  // Index -1 is tested first, so an empty or unselected box gives 0 without reading item data.
  return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

void select_quietly(QComboBox* box, int index) {
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(index);
}

void show_edit_result(EditResult result, int now, QLineEdit* field, QLineEdit* edit) {
  switch (result) {
    case EditResult::kDone:
      field->setText(QString::number(now));
      break;
    case EditResult::kOutOfRange:
      edit->setText(QString::number(now));
      edit->setFocus(Qt::OtherFocusReason);
      break;
    case EditResult::kRefused:
      edit->setFocus(Qt::OtherFocusReason);
      break;
  }
}

}  // namespace vema
