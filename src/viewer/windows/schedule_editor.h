// The manual editor of the results window: the groups "Change Job Sequence
// on Machine" and "Change Assigned  Route and  Machines to Job" with their
// selectors, lists and buttons, "Show Machine ", "Show Order" and "Show Job"
// with their "Auto show" boxes, the context menus of the editor's lists and
// of the Gantt pages, and dragging task bars on the machine chart. It
// changes the process-wide current schedule through the core and lets the
// results window recalculate and record each change. The results window
// creates it over its editor panel and owns it.
#pragma once

#include <QObject>
#include <array>
#include <string>
#include <vector>

#include "viewer/gantt_chart.h"
#include "viewer/sequence_edit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPoint;
class QPushButton;

namespace vema {

class GanttPage;
class Problem;
class ProcessState;
class ResultsWindow;
class UserInterface;

class ScheduleEditor : public QObject {
  Q_OBJECT

 public:
  // Stored selector entries: the row is being filled by the program, or
  // step 1 right after the planner changed the route.
  static constexpr int kLoadingMark = -1;
  static constexpr int kRouteChangeMark = -2;

  // Everything must outlive the editor.
  ScheduleEditor(ResultsWindow& window, Problem& problem, ProcessState& state, UserInterface& ui);

  // "Modify schedule" (and after "Undo", "Redo" and an import): fills the
  // machine and order selectors and loads their first entries.
  void refill();
  // Empties the selectors and lists and hides the step rows.
  void reset();

  // The selectors and lists, as when the planner changes them.
  void machine_changed();
  void order_changed();
  void job_clicked();
  void route_changed();
  void step_changed(int step);  // 1..4

  // The sequence buttons.
  void move(bool (*how)(SequenceList&), const char* diagnostic_text);
  void unselect();
  void select_order();
  void select_product();
  void build_batch();

  void show_machine();
  void show_order();
  void show_job();

  // The context menus, filled for a point of the list's viewport (or the
  // chart's bar, null for none), as they are when they pop up.
  void fill_sequence_menu(QMenu& menu, const QPoint& pos);
  void fill_job_list_menu(QMenu& menu, const QPoint& pos);
  void fill_list_focus_menu(QMenu& menu, GanttPage& page, const QPoint& pos);
  void fill_chart_focus_menu(QMenu& menu, GanttKind kind, const GanttBar* bar);
  // "Show Detailes", "Copy assignement" and "Set focus".
  void show_details();
  void copy_assignment();
  void set_focus(GanttKind kind, int number);

  // A bar of the machine chart dropped on a row, the middle of its task at
  // time `centre`.
  void drop_bar(const GanttBar& bar, int row, double centre);

  // For tests.
  QComboBox* machine_selector() const { return machine_selector_; }
  QListWidget* sequence_list() const { return sequence_list_; }
  QComboBox* order_selector() const { return order_selector_; }
  QListWidget* job_list() const { return job_list_; }
  QComboBox* route_selector() const { return route_selector_; }
  QComboBox* step_selector(int step) const { return step_selectors_[slot(step)]; }
  QLabel* step_label(int step) const { return step_labels_[slot(step)]; }
  QCheckBox* auto_show(GanttKind kind) const;
  QPushButton* button(const QString& text) const;
  int stored_step_entry(int step) const { return stored_steps_[slot(step)]; }
  int stored_route_entry() const { return stored_route_; }
  // The sequence list's lines.
  std::vector<std::string> sequence_lines() const;

 private:
  static size_t slot(int step) { return static_cast<size_t>(step - 1); }
  void build_sequence_group();
  void build_assignment_group();
  void connect_pages();
  void apply_mode();

  int current_machine() const;
  int current_job() const;
  SequenceList read_sequence() const;
  void write_sequence(const SequenceList& list);
  // Writes the sequence list back as the current machine's sequence and
  // recalculates (kind 1).
  void save_sequence(const SequenceList& list);
  // Selects an entry (label) without the planner's change events; false
  // when it is not there.
  bool select_machine(int machine);
  void select_sequence_line(const QString& label);
  void hide_step_rows();
  void auto_show_ticked(QCheckBox* box);

  ResultsWindow& window_;
  Problem& problem_;
  ProcessState& state_;
  UserInterface& ui_;

  QComboBox* machine_selector_ = nullptr;
  QListWidget* sequence_list_ = nullptr;
  QComboBox* order_selector_ = nullptr;
  QListWidget* job_list_ = nullptr;
  QComboBox* route_selector_ = nullptr;
  std::array<QLabel*, 4> step_labels_{};
  std::array<QComboBox*, 4> step_selectors_{};
  QCheckBox* auto_machine_ = nullptr;
  QCheckBox* auto_order_ = nullptr;
  QCheckBox* auto_job_ = nullptr;

  // The last loaded order entry and job, the stored route entry and one
  // stored entry per step row.
  int stored_order_ = -1;
  int loaded_job_ = 0;
  int stored_route_ = kLoadingMark;
  std::array<int, 4> stored_steps_ = {kLoadingMark, kLoadingMark, kLoadingMark, kLoadingMark};
  // What the context menus remembered.
  int menu_order_ = 0;
  int menu_job_ = 0;
  int menu_machine_ = 0;
  int copy_source_ = 0;
  int copy_target_ = 0;
};

}  // namespace vema
