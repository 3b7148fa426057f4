// The "More Objective functions" window: the priorities of the ten
// deviation measures of rescheduling, one vertical track bar for the
// selected measure. Every move is stored at once, so during a rescheduling
// run it reaches the search from its next step.
#pragma once

#include <QDialog>

#include "search/obj_value.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

namespace vema {

class MoreObjectiveFunctionsWindow : public QDialog {
  Q_OBJECT

 public:
  // priorities must outlive the window.
  MoreObjectiveFunctionsWindow(Priorities& priorities, QWidget* main_window);

  // "More" of the "Objective functions" window: centred on the main window,
  // modal above an opener that is modal itself, otherwise beside it.
  void show_from(QWidget* opener);

  // For tests.
  QListWidget* measure_list() const { return measures_; }
  QListWidget* priority_list() const { return priorities_list_; }
  QSlider* track_bar() const { return bar_; }
  QLineEdit* value_box() const { return box_; }
  QCheckBox* active_control_box() const { return active_; }
  QPushButton* ok_button() const { return ok_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The measure in the given row (0-based) becomes the selected one.
  void measure_clicked(int row);
  void bar_changed(int priority);

  Priorities& priorities_;
  QWidget* main_window_;
  QListWidget* measures_ = nullptr;
  QListWidget* priorities_list_ = nullptr;
  QSlider* bar_ = nullptr;
  QLineEdit* box_ = nullptr;
  QCheckBox* active_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace vema
