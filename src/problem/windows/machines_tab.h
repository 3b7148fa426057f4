// The "Machines" tab of the "Input data" window: a machine chosen through
// its group, its fields, calendar and setup times; in modification mode
// also a new speed and calendar intervals to add or delete.
#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vema {

class FilteredEdit;
class Problem;
class UserInterface;

class MachinesTab : public QWidget {
  Q_OBJECT

 public:
  // problem and ui must outlive the tab.
  MachinesTab(Problem& problem, UserInterface& ui, QWidget* parent);

  // On show: the group selector lists "All" and the ten groups, "All" is
  // selected and its first machine shown.
  void rebuild();
  // Shows or hides the modification controls from the next machine view on.
  void set_modification_mode(bool on) { modifying_ = on; }

 private:
  void group_changed();
  // The machine view of the machine selector's entry.
  void machine_changed();
  void quick_show();
  void set_speed();
  void add_interval();
  void delete_interval();
  // The selected machine's number; 0 when the selector is empty.
  int current_machine() const;
  void clear_view();

  Problem& problem_;
  UserInterface& ui_;
  bool modifying_ = false;

  QComboBox* group_selector_ = nullptr;
  QComboBox* machine_selector_ = nullptr;
  QLabel* status_ = nullptr;
  FilteredEdit* quick_edit_ = nullptr;
  QLineEdit* group_ = nullptr;
  QLineEdit* start_step_ = nullptr;
  QLineEdit* end_step_ = nullptr;
  QLineEdit* speed_ = nullptr;
  QLineEdit* engaged_ = nullptr;
  QLineEdit* setup_types_ = nullptr;
  QListWidget* calendar_ = nullptr;
  QListWidget* setups_ = nullptr;
  // Modification controls.
  QLabel* new_speed_label_ = nullptr;
  FilteredEdit* new_speed_ = nullptr;
  QPushButton* set_speed_ = nullptr;
  QGroupBox* modify_calendar_ = nullptr;
  FilteredEdit* interval_start_ = nullptr;
  FilteredEdit* interval_end_ = nullptr;
  QLabel* selected_interval_ = nullptr;
};

}  // namespace vema
