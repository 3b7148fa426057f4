// The "Orders" tab of the "Input data" window: an order chosen through its
// execution type, its fields, its feasible routes and, per machine group,
// the machines it may use; selecting a route greys the groups off the
// route. The group-10 list can be enlarged over the others. In
// modification mode the order's constrained start and end times can be
// changed.
#pragma once

#include <QWidget>
#include <array>

#include "problem/route_tables.h"

class QComboBox;
class QGridLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vema {

class FilteredEdit;
class Problem;
class UserInterface;

class OrdersTab : public QWidget {
  Q_OBJECT

 public:
  // problem and ui must outlive the tab.
  OrdersTab(Problem& problem, UserInterface& ui, QWidget* parent);

  // On show: the group-10 list at its normal size; the type selector lists
  // "All" and the ten types, "All" is selected and its first order shown.
  void rebuild();
  // Shows or hides the "New Time" controls from the next order view on.
  void set_modification_mode(bool on) { modifying_ = on; }
  bool expanded() const { return expanded_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void type_changed();
  // The order view of the order selector's entry.
  void order_changed();
  // Greys every group list, then enables those of the selected route.
  void route_changed();
  void quick_show();
  void set_start();
  void set_end();
  int current_order() const;
  void expand();
  void restore();

  Problem& problem_;
  UserInterface& ui_;
  bool modifying_ = false;
  bool expanded_ = false;  // the group-10 list spans both rows of group lists

  QComboBox* type_selector_ = nullptr;
  QComboBox* order_selector_ = nullptr;
  QLabel* status_ = nullptr;
  FilteredEdit* quick_edit_ = nullptr;
  std::array<QLineEdit*, 9> fields_{};
  QListWidget* routes_ = nullptr;
  std::array<QLabel*, kGroups + 1> headings_{};
  std::array<QListWidget*, kGroups + 1> lists_{};
  std::array<QVBoxLayout*, kGroups + 1> cells_{};  // heading and list of each group
  QGridLayout* groups_ = nullptr;
  QPalette normal_palette_;
  QPalette grey_palette_;
  // Modification controls.
  QLabel* new_time_label_ = nullptr;
  FilteredEdit* new_start_ = nullptr;
  FilteredEdit* new_end_ = nullptr;
  QPushButton* set_start_ = nullptr;
  QPushButton* set_end_ = nullptr;
};

}  // namespace vema
