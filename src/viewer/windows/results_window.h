// The results window "Schedule Performance ": the current schedule's
// figures, its Gantt charts, utilisation chart and "EF Formula" page, the
// editor panel with saving, undo (also Ctrl+Z, Ctrl+Y), export, import and
// release and the manual editor (ScheduleEditor), and the question on
// closing with unsaved changes. It shows the process-wide
// current schedule; while shown it owns a saved copy of it and an undo list.
// Created once at start; shown by the scheduler (and the windows that build
// or reschedule a schedule) through show_results or show_modal.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/window_set.h"
#include "reschedule/plan_comparison.h"
#include "viewer/chart_colours.h"
#include "viewer/gantt_chart.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;

namespace vema {

class GanttPage;
class PlanComparisonPage;
class ProcessingWindow;
class ScheduleEditor;
class Problem;
class ToolRow;
class ProcessState;
class SCH;
class SHOP;
class UNDOLIST;
class UserInterface;
class UtilisationPage;
class WhyLatePanel;

class ResultsWindow : public QWidget {
  Q_OBJECT

 public:
  // How a recalculation ends: kAfterEdit and kAfterSequenceEdit push the
  // result on the undo list, kWithoutUndo does not.
  enum class Recalc { kAfterEdit = 0, kAfterSequenceEdit = 1, kWithoutUndo = 2 };
  // The chart pages, in order.
  enum class ChartPage { kJob = 0, kMachine, kOrder, kUtilisation, kEfFormula, kPlans };
  // Editor controls of the manual editor, by when they show.
  enum class EditorControl {
    kSchedulingOnly,      // hidden in the rescheduling view (sequence buttons)
    kSchedulingSelector,  // disabled in the rescheduling view (route and step selectors)
    kWithCharts,          // visible only while the charts are shown
  };
  static constexpr int kUndoCapacity = 25;

  // Every argument must outlive the window; the windows of the set are
  // looked up when used.
  ResultsWindow(Problem& problem, ProcessState& state, UserInterface& ui, ChartColours& colours,
                const WindowSet& windows, QWidget* main_window);
  ~ResultsWindow() override;

  // Shows the window maximised over the current schedule; when it is
  // already shown, starts over with the current schedule (a new saved copy
  // and undo list).
  void show_results();
  // The same, modal over `over` (the window that shows it, which waits and
  // gets the focus back), returning only when the window has been closed.
  void show_modal(QWidget* over);
  // The rescheduler's initial state, drawn half a row below the current
  // schedule while "Show initial data" is ticked; null for none. The
  // snapshot must stay alive while set.
  void set_initial_state(const SHOP* snapshot);
  // The released and the new plan after a rescheduling run, on the page
  // "Released and new plan", which only the rescheduling view shows and only
  // while there are rows; none after anything else.
  void set_plan_comparison(std::vector<PlanComparisonRow> rows);

  // Figures and, while the charts are shown, every chart.
  void refresh();
  // Times the current schedule, publishes its values and refreshes.
  void recalculate(Recalc kind);
  // The editor's sequence list written back as machine's sequence, then a
  // recalculation of kind kAfterSequenceEdit. Nothing happens when the
  // labels do not name the machine's jobs (the refusal is shown).
  void save_machine_sequence(int machine, const std::vector<std::string>& labels);

  // The actions of the buttons.
  void modify_schedule();
  void save_changes();
  void export_schedule();
  void import_schedule();
  void release_schedule();
  void undo();
  void redo();
  void show_result_charts();
  void show_input_data();
  void select_colors();
  void save_chart();
  void save_task_table();

  // The manual editor's place: its two group boxes, and controls that
  // follow the mode or the charts.
  QGroupBox* sequence_group() const { return sequence_group_; }
  QGroupBox* assignment_group() const { return assignment_group_; }
  void add_editor_control(QWidget* control, EditorControl role);
  bool scheduling_mode() const;
  bool diagnostics_on() const;
  // The message shown first while "Show Messages" is ticked.
  void diagnostic(const char* text);
  // Switches to a Gantt page, ticks exactly the given objects of its list
  // and redraws it.
  void show_only(ChartPage page, const Selection& ticks);
  // The manual editor over the editor panel.
  ScheduleEditor* editor() const { return editor_; }
  // "Why late?" on the Gantt charts and its panel.
  WhyLatePanel* why_late() const { return why_late_; }

  // For tests.
  QPushButton* button(const QString& text) const;
  QCheckBox* check_box(const QString& text) const;
  QLineEdit* figure(int k) const;  // 0..2 the counts, 3..8 the performance figures
  GanttPage* gantt_page(ChartPage page) const;
  UtilisationPage* utilisation_page() const { return utilisation_; }
  QPlainTextEdit* ef_text() const { return ef_text_; }
  PlanComparisonPage* plan_comparison_page() const { return plans_; }
  QTabWidget* chart_pages() const { return pages_; }
  ToolRow* settings_row() const { return settings_row_; }
  QSpinBox* pointer_height() const { return pointer_height_; }
  QWidget* figures_panel() const { return figures_panel_; }
  QWidget* editor_panel() const { return editor_panel_; }
  QWidget* chart_panel() const { return chart_panel_; }
  ProcessingWindow* processing_window() const { return processing_; }
  const UNDOLIST* undo_list() const { return undo_list_.get(); }
  const SCH* saved_copy() const { return saved_.get(); }

 signals:
  // "Modify schedule", and after "Undo", "Redo" and an import: the editor
  // refills its selectors and lists.
  void editor_refresh_requested();
  // Showing hides the editor's step rows; closing empties its selectors
  // and lists.
  void editor_reset();
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build_figures_panel();
  void arrange_figures(bool two_columns);
  void build_editor_panel();
  void build_chart_panel();
  void begin_showing();
  void apply_mode();
  void show_figures();
  void redraw_all();
  void redraw(GanttPage& page);
  void apply_show_full();
  void select_late(GanttPage& page);
  void chart_page_changed(int index);
  void pointer_height_changed(int height);
  void full_window_toggled(bool on);
  void show_gantt_toggled(bool on);
  void clear_charts();

  Problem& problem_;
  ProcessState& state_;
  UserInterface& ui_;
  ChartColours& colours_;
  const WindowSet& windows_;
  QWidget* main_window_;

  std::unique_ptr<SCH> saved_;
  std::unique_ptr<UNDOLIST> undo_list_;
  const SHOP* snapshot_ = nullptr;
  bool showing_ = false;  // the show sequence ran and the window has not closed since

  QScrollArea* left_column_ = nullptr;
  QWidget* figures_panel_ = nullptr;
  QWidget* editor_panel_ = nullptr;
  QWidget* chart_panel_ = nullptr;
  QLineEdit* figures_[9] = {};
  QLabel* figure_labels_[6] = {};  // of figures 3..8
  QGridLayout* performance_ = nullptr;
  bool two_figure_columns_ = false;
  QPushButton* save_changes_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* undo_ = nullptr;
  QPushButton* redo_ = nullptr;
  QPushButton* release_ = nullptr;
  QCheckBox* show_gantt_ = nullptr;
  QCheckBox* show_messages_ = nullptr;
  QGroupBox* sequence_group_ = nullptr;
  QGroupBox* assignment_group_ = nullptr;

  QCheckBox* marks_visible_ = nullptr;
  QCheckBox* view_3d_ = nullptr;
  QSpinBox* pointer_height_ = nullptr;
  QCheckBox* show_details_ = nullptr;
  QCheckBox* show_full_ = nullptr;
  QCheckBox* show_initial_ = nullptr;
  QCheckBox* full_window_ = nullptr;
  QPushButton* save_chart_ = nullptr;
  ToolRow* settings_row_ = nullptr;
  QTabWidget* pages_ = nullptr;
  GanttPage* job_page_ = nullptr;
  GanttPage* machine_page_ = nullptr;
  GanttPage* order_page_ = nullptr;
  UtilisationPage* utilisation_ = nullptr;
  QPlainTextEdit* ef_text_ = nullptr;
  PlanComparisonPage* plans_ = nullptr;
  bool has_plans_ = false;
  ProcessingWindow* processing_ = nullptr;
  ScheduleEditor* editor_ = nullptr;
  WhyLatePanel* why_late_ = nullptr;

  std::vector<QWidget*> scheduling_only_;
  std::vector<QWidget*> scheduling_selectors_;
  std::vector<QWidget*> with_charts_;
};

}  // namespace vema
