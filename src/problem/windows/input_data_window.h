// The "Input data" window: browses the loaded problem on three tabs
// ("Machine Groups", "Machines", "Orders") and, in modification mode,
// changes machine speeds, calendars and order times in place. Created once;
// every showing rebuilds its views from the problem, so they reflect the
// last load and the last edits.
#pragma once

#include <QDialog>

class QTabWidget;

namespace vema {

class MachineGroupsTab;
class MachinesTab;
class OrdersTab;
class Problem;
class UserInterface;

class InputDataWindow : public QDialog {
  Q_OBJECT

 public:
  // problem and ui must outlive the window.
  InputDataWindow(Problem& problem, UserInterface& ui, QWidget* main_window);

  // Shows the window modally for browsing (the scheduler window's "Input
  // data", the results window's "Show Input Data"); returns when it closes.
  void exec_browsing();
  // Shows the window modally in modification mode (the rescheduler's "Shop
  // env."); the mode ends when the window closes.
  void exec_modifying();

  // The entry points switch the mode; tests switch it directly before a show.
  void set_modification_mode(bool on);
  bool modification_mode() const { return modifying_; }

  QTabWidget* pages() const { return pages_; }
  OrdersTab* orders_tab() const { return orders_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // Fixed size from the screen the window opens on, centred on its desktop.
  void place();

  bool modifying_ = false;
  QTabWidget* pages_ = nullptr;
  MachineGroupsTab* groups_ = nullptr;
  MachinesTab* machines_ = nullptr;
  OrdersTab* orders_ = nullptr;
};

}  // namespace vema
