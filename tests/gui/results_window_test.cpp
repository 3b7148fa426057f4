// The results window "Schedule Performance " driven as a planner would: the
// show sequence, editing, undo, saving and closing with its question, the
// chart settings, the selection lists, export, import and release, charts
// and the task table as files, the rescheduling view, and a look at a
// generator-default schedule after a search. Messages, questions and file
// dialogs are scripted.
#include "viewer/windows/results_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/application.h"
#include "common/text_file.h"
#include "fixed_clock.h"
#include "generator/generator.h"
#include "generator/generator_parameters.h"
#include "gui/gui_test_support.h"
#include "problem/input_reader.h"
#include "problem/route_tables.h"
#include "problem/windows/input_data_window.h"
#include "reschedule/shop.h"
#include "schedule/schedule_file.h"
#include "schedule/undo_list.h"
#include "search/starting_schedules.h"
#include "search/windows/number_field.h"
#include "search/windows/scheduler_window.h"
#include "viewer/task_table.h"
#include "viewer/windows/colors_dialog.h"
#include "viewer/windows/gantt_chart_widget.h"
#include "viewer/windows/gantt_page.h"
#include "viewer/windows/processing_window.h"
#include "viewer/windows/result_chart_window.h"
#include "viewer/windows/schedule_editor.h"
#include "viewer/windows/selection_list_model.h"
#include "viewer/windows/tool_row.h"
#include "viewer/windows/utilisation_page.h"

namespace vema {

using ChartPage = ResultsWindow::ChartPage;

// Each test gets a fresh application through init and cleanup. The fixture's ui_ records messages
// and questions and replays scripted answers and file paths, so no dialog blocks a test.
class ResultsWindowTest : public testing::ApplicationTest {
  Q_OBJECT

 private slots:
  // Starts the application for each test. Index 6 of the operator priorities is set to 1, which
  // gives the plain view; the rescheduling tests set it to 2, which shows "Show initial data" and
  // hides the file buttons.
  void init();
  void cleanup();

  void show_sequence_starts_fresh();
  void an_empty_schedule_shows_empty_charts();
  void lines_beyond_forty_are_unticked_and_not_drawn();
  void closing_after_an_edit_answered_no_restores_the_schedule();
  void closing_after_an_edit_answered_yes_keeps_it();
  void closing_after_edits_all_undone_asks_nothing();
  void save_changes_tells_whether_anything_changed();
  void diagnostic_messages_while_show_messages_is_ticked();
  void select_late_and_overloaded_tick_exactly_those();
  void full_window_round_trip();
  void show_gantt_charts_hides_and_refreshes();
  void chart_settings_reach_every_gantt_chart();
  void utilisation_paging();
  void export_import_release_round_trip();
  void failed_file_actions_say_so();
  void charts_and_task_table_saved_as_files();
  void rescheduling_view_draws_the_initial_state();
  void zoom_pan_and_hit_on_the_machine_chart();
  void showing_again_starts_over_with_the_current_schedule();
  void a_planner_reads_the_busy_shop_after_a_search();
  void a_planner_reads_a_generator_default_schedule();
  void sel_overloaded_finding_none_says_so_in_the_chart();
  void editor_rows_stay_in_place_and_lists_grow_with_the_window();
  void chart_settings_stay_on_one_row_with_the_rest_in_a_menu();
  void many_machines_keep_a_readable_width_and_scroll();

 private:
  ResultsWindow& window() { return *app_->windows().results; }
  SCH& current() { return app_->state().current_schedule; }
  // Swaps the first two jobs of the first machine holding two or more,
  // through the editor's write-back; returns that machine.
  int swap_first_two();
  GanttPage& page(ChartPage p) { return *window().gantt_page(p); }
  // Loads a problem file in the scheduler window and runs a short search,
  // which ends in the results window.
  void search(const std::string& path);
  void look_at_every_page(const QString& prefix);
};

void ResultsWindowTest::init() {
  start_application();
  app_->state().operator_priority[6] = 1;
}

// Closes the results window before stopping the application, so the test's edits go through the
// close path. A scripted answer a test does not use is never consumed.
void ResultsWindowTest::cleanup() {
  close_results();
  stop_application();
}

// Goes through machines 1 to n_machines and uses the first one whose count is at least 2, so that
// two labels exist to swap.
int ResultsWindowTest::swap_first_two() {
  for (int m = 1; m <= current().n_machines; ++m) {
    if (current().machine_count[m] < 2) continue;
    std::vector<std::string> labels;
    current().machine_job_labels(m, labels);
    std::swap(labels[0], labels[1]);
    // Writes the new order back through the window, as the editor would. Each call adds one entry
    // to the undo list, which the tests count.
    window().save_machine_sequence(m, labels);
    return m;
  }
  // Returns 0 when no machine holds two jobs, which the calling tests treat as a failure.
  return 0;
}

// Two values are equal when objectives 1 to kObjectives match one by one. The counts of orders,
// jobs and machines are not compared.
bool same_figures(const OBJ_VALUE& a, const OBJ_VALUE& b) {
  for (int i = 1; i <= kObjectives; ++i) {
    if (a.objective(i) != b.objective(i)) return false;
  }
  return true;
}

void ResultsWindowTest::show_sequence_starts_fresh() {
  load_example("busy_shop.sif");
  show_results();
  ResultsWindow& w = window();
  // The title is checked character for character, including its trailing space.
  QCOMPARE(w.windowTitle(), QStringLiteral("Schedule Performance "));
  QVERIFY(w.isMaximized());
  // A fresh undo list holding the current schedule, nothing to undo.
  QVERIFY(w.undo_list() != nullptr);
  QCOMPARE(w.undo_list()->count(), 1);
  // A new undo list holds one entry, the schedule as shown, and has room for 25.
  QCOMPARE(w.undo_list()->capacity(), 25);
  // same_sequences returns 1 when the job sequences match and 0 when they differ.
  QCOMPARE(same_sequences(w.undo_list()->current()->schedule, current()), 1);
  QCOMPARE(same_sequences(*w.saved_copy(), current()), 1);
  // With one entry in the undo list and no edit made, there is nothing to undo, redo or save.
  for (const char* b : {"Undo", "Redo", "Save Changes"}) {
    QVERIFY2(!w.button(QString::fromLatin1(b))->isEnabled(), b);
  }
  QVERIFY(!w.check_box(QStringLiteral("Show initial data"))->isVisible());
  // The figures of current_values, in the order of their labels.
  const OBJ_VALUE& v = app_->state().current_values;
  // The nine figures are shown in this order. figure(k) is the k-th field, so figure(8) is the
  // completion time.
  const int want[9] = {v.n_orders,         v.n_jobs,         v.n_machines,
                       v.n_of_Late_Orders, v.n_of_Late_Jobs, v.sumTardiness,
                       v.max_Tardiness,    v.n_of_Setup,     v.Completion_Time};
  for (int k = 0; k < 9; ++k) QCOMPARE(w.figure(k)->text(), QString::number(want[k]));
  // The example shop has 46 jobs, the same count the job list shows in the next test.
  QCOMPARE(w.figure(1)->text(), QStringLiteral("46"));
  QVERIFY(w.figure(3)->isReadOnly());
  // The charts were drawn and the "Processing" notice is gone again.
  QVERIFY(!w.processing_window()->isVisible());
  QCOMPARE(w.processing_window()->windowTitle(), QStringLiteral("Processing"));
  QVERIFY(!page(ChartPage::kMachine).current().bars.empty());
  QVERIFY(w.ef_text()->toPlainText().startsWith(
      QStringLiteral(" Calculation without setup: \n________EF_________\nNa = ")));
  QVERIFY(w.ef_text()->toPlainText().contains(QStringLiteral("Na/(Ua*qa*Ta) = 1\n")));
  QCOMPARE(w.utilisation_page()->data().machines, 11);
  QVERIFY(!w.utilisation_page()->show_pages_box()->isChecked());
  // The window opens on the order page.
  QCOMPARE(w.chart_pages()->currentIndex(), static_cast<int>(ChartPage::kOrder));
  QVERIFY(ui_->messages.empty());
  testing::save_screenshot(&w, QStringLiteral("results_window_busy_shop"));

  // "Show Results": the result chart window on its second page, over this
  // window and belonging to it, so that it is never hidden under it.
  w.activateWindow();
  // The chart window is opened from an active results window, so the activation checks below mean
  // something.
  QTRY_COMPARE(QApplication::activeWindow(), &w);
  ResultChartWindow& chart = *app_->windows().chart;
  w.button(QStringLiteral("Show Results"))->click();
  QVERIFY(chart.isVisible());
  QCOMPARE(chart.current_page(), ResultChartWindow::Page::kAverage);
  // The chart window is transient for this window, which keeps it above this window.
  QCOMPARE(chart.windowHandle()->transientParent(), w.windowHandle());
  QTRY_COMPARE(QApplication::activeWindow(), &chart);
  chart.close();
  w.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &w);
  // "Show Input Data" and "Select colors" open their windows modally over
  // this one, as its dialogs: the focus comes back here when they close.
  struct Opened {
    const char* button;
    QDialog* dialog;
  };
  for (const Opened o : {Opened{"Show Input Data", app_->windows().input_data},
                         Opened{"Select colors", app_->windows().colors}}) {
    bool shown = false;
    QWindow* owner = nullptr;
    // The click returns only after the dialog is closed. The zero-delay timer runs while the
    // dialog is open, records its state and owner, then rejects it so the click can return.
    QTimer::singleShot(0, [&] {
      shown = o.dialog->isVisible();
      owner = o.dialog->windowHandle()->transientParent();
      o.dialog->reject();
    });
    w.button(QString::fromLatin1(o.button))->click();
    QVERIFY2(shown, o.button);
    QVERIFY2(owner == w.windowHandle(), o.button);
    QVERIFY2(!o.dialog->isVisible(), o.button);
    // (The offscreen desktop activates the "Processing" notice of the
    // refresh after "Select colors", which a real one does not.)
    if (o.dialog == app_->windows().input_data) QTRY_COMPARE(QApplication::activeWindow(), &w);
    w.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &w);
  }
  QVERIFY(ui_->messages.empty());
}

// Shown before any schedule exists (no problem loaded either), the window
// shows zeros and empty charts, and closes without a question.
void ResultsWindowTest::an_empty_schedule_shows_empty_charts() {
  // No problem is loaded, so every count is zero and each control below runs on empty data.
  show_results();
  ResultsWindow& w = window();
  QCOMPARE(w.undo_list()->count(), 1);
  QCOMPARE(page(ChartPage::kJob).list()->count(), 0);
  QVERIFY(page(ChartPage::kMachine).current().bars.empty());
  QCOMPARE(w.utilisation_page()->data().machines, 0);
  QVERIFY(w.ef_text()->toPlainText().contains(QStringLiteral("qa = 0\n")));
  // Undo, the detail option and both selection buttons must neither fail nor report anything when
  // there is nothing to show.
  w.button(QStringLiteral("Undo"))->click();
  w.check_box(QStringLiteral("Show detailes "))->setChecked(true);
  page(ChartPage::kJob).button(QStringLiteral("Select Late"))->click();
  page(ChartPage::kMachine).button(QStringLiteral("Sel. Overloaded"))->click();
  w.chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kMachine));
  QTest::qWait(10);
  // With no bars, a hit anywhere finds none and reports bar -1.
  QCOMPARE(page(ChartPage::kMachine).chart()->hit(QPoint(200, 200)).bar, -1);
  w.close();
  QVERIFY(ui_->questions.empty());
  QVERIFY(ui_->messages.empty());
}

void ResultsWindowTest::lines_beyond_forty_are_unticked_and_not_drawn() {
  load_example("busy_shop.sif");
  show_results();
  SelectionListModel& jobs = *page(ChartPage::kJob).list();
  // The busy shop's 46 jobs each have a line, but only the first 40 are ticked and drawn.
  QCOMPARE(jobs.count(), 46);
  // index takes a 0-based row while ticked takes the job number, so row 40 is Job_41 and
  // ticked(40) is job 40.
  QCOMPARE(jobs.data(jobs.index(40), Qt::DisplayRole).toString(), QStringLiteral("Job_41"));
  QVERIFY(jobs.ticked(40));
  for (int k = 41; k <= 46; ++k) QVERIFY(!jobs.ticked(k));
  // A job counts as drawn when any bar of the current series carries its number.
  const auto drawn = [&](int job) {
    for (const GanttBar& b : page(ChartPage::kJob).current().bars) {
      if (b.job == job) return true;
    }
    return false;
  };
  QVERIFY(drawn(40));
  QVERIFY(!drawn(41));
  // Ticking a line draws that job.
  jobs.setData(jobs.index(42), Qt::Checked, Qt::CheckStateRole);
  QVERIFY(drawn(43));
  QVERIFY(!drawn(44));
  // Unticking every line empties the chart.
  page(ChartPage::kJob).button(QStringLiteral("Unselect All"))->click();
  QVERIFY(page(ChartPage::kJob).current().bars.empty());
  // With every line unticked, inverting ticks all 46 lines, including those past 40.
  page(ChartPage::kJob).button(QStringLiteral("Invert Selection"))->click();
  QVERIFY(drawn(46));
  QCOMPARE(page(ChartPage::kOrder).list()->count(), 12);
  // The machine list names its first line "Mach_1".
  QCOMPARE(page(ChartPage::kMachine)
               .list()
               ->data(page(ChartPage::kMachine).list()->index(0), Qt::DisplayRole),
           QVariant(QStringLiteral("Mach_1")));
}

void ResultsWindowTest::closing_after_an_edit_answered_no_restores_the_schedule() {
  load_example("busy_shop.sif");
  show_results();
  // Copies the schedule and figures as shown, to compare with the result after the "No" answer.
  const SCH shown = current();
  const OBJ_VALUE shown_values = app_->state().current_values;
  QVERIFY(swap_first_two() > 0);
  QCOMPARE(same_sequences(current(), shown), 0);
  // A single edit makes two entries in the undo list and enables Undo.
  QCOMPARE(window().undo_list()->count(), 2);
  QVERIFY(window().button(QStringLiteral("Undo"))->isEnabled());
  // The scripted answer to the save question is "No".
  ui_->answers.push_back(false);
  window().button(QStringLiteral("Close"))->click();
  QVERIFY(!window().isVisible());
  QCOMPARE(ui_->questions, std::vector<std::string>{
                               "The schedule has been changed. Would You like to save changes?"});
  // Answering "No" is confirmed with a message, and the schedule falls back to the copy saved when
  // the window was shown.
  QCOMPARE(ui_->messages, std::vector<std::string>{"Discard changes and exit!"});
  QCOMPARE(same_sequences(current(), shown), 1);
  // What other windows now show is the restored schedule's figures.
  QVERIFY(same_figures(app_->state().current_values, shown_values));
  // Closing let go of the saved copy, the undo list, the lists and the bars.
  QVERIFY(window().saved_copy() == nullptr);
  QVERIFY(window().undo_list() == nullptr);
  QCOMPARE(page(ChartPage::kJob).list()->count(), 0);
  QVERIFY(page(ChartPage::kMachine).current().bars.empty());
}

void ResultsWindowTest::closing_after_an_edit_answered_yes_keeps_it() {
  load_example("busy_shop.sif");
  show_results();
  const SCH shown = current();
  swap_first_two();
  const SCH edited = current();
  // The scripted answer is "Yes", so the edited schedule stays as the current one and no message
  // follows.
  ui_->answers.push_back(true);
  window().close();
  QCOMPARE(ui_->questions.size(), size_t{1});
  QVERIFY(ui_->messages.empty());
  QCOMPARE(same_sequences(current(), edited), 1);
}

void ResultsWindowTest::closing_after_edits_all_undone_asks_nothing() {
  load_example("busy_shop.sif");
  show_results();
  // The second swap exchanges the same two jobs again, which restores the original order, but the
  // undo list still gains an entry for each swap.
  swap_first_two();
  swap_first_two();
  QCOMPARE(window().undo_list()->count(), 3);
  window().button(QStringLiteral("Undo"))->click();
  QVERIFY(window().button(QStringLiteral("Undo"))->isEnabled());
  // Two undos from the newest of three entries reach the oldest one, which disables Undo.
  window().button(QStringLiteral("Undo"))->click();
  // At the oldest state: "Undo" off, "Redo" on.
  QVERIFY(!window().button(QStringLiteral("Undo"))->isEnabled());
  QVERIFY(window().button(QStringLiteral("Redo"))->isEnabled());
  // Redo then Undo moves away from the oldest entry and back again, so the close starts from the
  // oldest state.
  window().button(QStringLiteral("Redo"))->click();
  window().button(QStringLiteral("Undo"))->click();
  window().close();
  QVERIFY(ui_->questions.empty());
  QVERIFY(!window().isVisible());
}

void ResultsWindowTest::save_changes_tells_whether_anything_changed() {
  load_example("busy_shop.sif");
  show_results();
  QPushButton* save = window().button(QStringLiteral("Save Changes"));
  // "Modify schedule" enables "Save Changes" before any edit is made.
  window().button(QStringLiteral("Modify schedule"))->click();
  QVERIFY(save->isEnabled());
  // Saving with nothing changed only reports that there are no changes. After the swap, a second
  // save stores the edit as the saved copy.
  save->click();
  swap_first_two();
  save->click();
  QCOMPARE(ui_->messages, (std::vector<std::string>{"There is no changes in the schedule!",
                                                    "The schedule has been saved succesfully!"}));
  QCOMPARE(same_sequences(*window().saved_copy(), current()), 1);
  // Saved: closing asks nothing.
  window().close();
  QVERIFY(ui_->questions.empty());
}

void ResultsWindowTest::diagnostic_messages_while_show_messages_is_ticked() {
  load_example("busy_shop.sif");
  show_results();
  // While this option is ticked, the window reports the steps of its handlers as messages. The
  // texts are compared exactly as written.
  window().check_box(QStringLiteral("Show Messages"))->setChecked(true);
  window().button(QStringLiteral("Modify schedule"))->click();
  // "Modify schedule" names itself first, then the editor fills its lists.
  QVERIFY(ui_->messages.size() > 1);
  QCOMPARE(ui_->messages.front(), std::string("Button1 load the ListBox1 and ComboBox7!"));
  QCOMPARE(ui_->messages[1], std::string("Combobox1 Onchange load job sequence on machine!"));
  ui_->messages.clear();
  swap_first_two();
  // One write-back reports three steps in order: saving the sequence, calculating the schedule
  // data and refreshing the screen.
  QCOMPARE(ui_->messages,
           (std::vector<std::string>{" calc_obj_and_show_sch_data() saves the ListBox1 job "
                                     "sequence! ",
                                     " calc_obj_and_show_sch_data () calculate schedule data",
                                     "show_sch_data() refresh the data on screen!"}));
  ui_->messages.clear();
  // Unticking stops the reports, so even a full refresh adds no message.
  window().check_box(QStringLiteral("Show Messages"))->setChecked(false);
  window().refresh();
  QVERIFY(ui_->messages.empty());
}

void ResultsWindowTest::select_late_and_overloaded_tick_exactly_those() {
  load_example("busy_shop.sif");
  show_results();
  const Problem& p = app_->problem();
  // The expected selections are computed from the same schedule and problem data the window uses.
  const ChartRecords records{current(), p.Orders, p.Jobs, p.Machines};
  // Pairs a chart page and its button with the function that fills the expected ticks and returns
  // the first object it selected, or 0 when it selected none.
  struct Case {
    ChartPage page;
    const char* button;
    int (*select)(const ChartRecords&, Selection&);
  };
  const Case cases[] = {{ChartPage::kJob, "Select Late", select_late_jobs},
                        {ChartPage::kOrder, "Select Late", select_late_orders},
                        {ChartPage::kMachine, "Sel. Overloaded", select_overloaded_machines}};
  for (const Case& c : cases) {
    Selection want;
    const int first = c.select(records, want);
    GanttPage& g = page(c.page);
    g.button(QString::fromLatin1(c.button))->click();
    // The list's ticks must match the function's selection exactly, with nothing more and nothing
    // less.
    QCOMPARE(g.list()->ticks(), want);
    // On the job and order pages the list's current row moves to the first selected object, at row
    // first - 1. The machine page does not move its current row.
    if (c.page != ChartPage::kMachine && first > 0) {
      QCOMPARE(g.list_view()->currentIndex().row(), first - 1);
    }
    // Every drawn bar's row, truncated to an integer, is an object number that must be ticked. A
    // bar of an unticked object would fail here.
    for (const GanttBar& b : g.current().bars) {
      const int object = static_cast<int>(b.row);
      QVERIFY(want[static_cast<size_t>(object)] != 0);
    }
  }
  // The random busy shop has late jobs: the job list is not empty.
  Selection late;
  // A non-empty late-job selection shows that the job case above checked real ticks and not an
  // empty list.
  QVERIFY(select_late_jobs(records, late) > 0);
}

void ResultsWindowTest::full_window_round_trip() {
  load_example("busy_shop.sif");
  show_results();
  ResultsWindow& w = window();
  // Records the geometry before toggling the option, so that unticking it can be checked against
  // it.
  const QRect before = w.chart_panel()->geometry();
  const int figures_height = w.figures_panel()->height();
  w.check_box(QStringLiteral("Full Window"))->setChecked(true);
  // The layout changes only once the events have been processed.
  QApplication::processEvents();
  // The chart panel covers the editor panel's place too.
  QVERIFY(!w.editor_panel()->isVisible());
  QVERIFY(w.chart_panel()->geometry().left() < before.left());
  QVERIFY(w.chart_panel()->width() > before.width());
  QVERIFY(w.chart_panel()->height() >= before.height());
  testing::save_screenshot(&w, QStringLiteral("results_window_full_window"));
  w.check_box(QStringLiteral("Full Window"))->setChecked(false);
  QApplication::processEvents();
  // Unticking restores the exact chart geometry and the height of the figures panel.
  QCOMPARE(w.chart_panel()->geometry(), before);
  QCOMPARE(w.figures_panel()->height(), figures_height);
  QVERIFY(w.editor_panel()->isVisible());
}

void ResultsWindowTest::show_gantt_charts_hides_and_refreshes() {
  load_example("busy_shop.sif");
  show_results();
  ResultsWindow& w = window();
  QLabel extra;
  // A control added with kWithCharts is hidden and shown together with the chart panel.
  w.add_editor_control(&extra, ResultsWindow::EditorControl::kWithCharts);
  w.check_box(QStringLiteral("Show Gantt Charts"))->setChecked(false);
  QVERIFY(!w.chart_panel()->isVisible());
  QVERIFY(extra.isHidden());
  // Without charts a recalculation leaves the bars as they were.
  const size_t bars = page(ChartPage::kJob).current().bars.size();
  page(ChartPage::kJob).current().bars.clear();
  w.recalculate(ResultsWindow::Recalc::kWithoutUndo);
  QVERIFY(page(ChartPage::kJob).current().bars.empty());
  // Showing the charts again draws them anew, with the same number of bars as before.
  w.check_box(QStringLiteral("Show Gantt Charts"))->setChecked(true);
  QVERIFY(w.chart_panel()->isVisible());
  QCOMPARE(page(ChartPage::kJob).current().bars.size(), bars);
  QVERIFY(!extra.isHidden());
}

void ResultsWindowTest::chart_settings_reach_every_gantt_chart() {
  load_example("busy_shop.sif");
  show_results();
  ResultsWindow& w = window();
  // The pointer height starts at 4.
  QSpinBox* height = w.pointer_height();
  QCOMPARE(height->text(), QStringLiteral("4"));
  const auto chart = [&](ChartPage p) { return page(p).chart()->picture(); };
  // Up from 4 keeps the mark font, down below 4 makes it smaller step by step.
  height->stepUp();
  QCOMPARE(chart(ChartPage::kJob).pointer_height, 5);
  QCOMPARE(chart(ChartPage::kOrder).mark_font_size, 8);
  for (int i = 0; i < 3; ++i) height->stepDown();
  QCOMPARE(height->text(), QStringLiteral("2"));
  QCOMPARE(chart(ChartPage::kMachine).mark_font_size, 6);
  // Five steps down from 2 stop at 1, which is the box's minimum.
  for (int i = 0; i < 5; ++i) height->stepDown();
  QCOMPARE(height->value(), 1);  // the lower limit
  QCOMPARE(chart(ChartPage::kMachine).mark_font_size, 5);
  height->stepUp();
  QCOMPARE(chart(ChartPage::kJob).mark_font_size, 6);

  // Both options apply to the job, machine and order charts, and 3D also applies to the
  // utilisation chart.
  w.check_box(QStringLiteral("Marks visible"))->setChecked(false);
  w.check_box(QStringLiteral("View 3D"))->setChecked(true);
  for (ChartPage p : {ChartPage::kJob, ChartPage::kMachine, ChartPage::kOrder}) {
    QVERIFY(!chart(p).marks_visible);
    QVERIFY(chart(p).view_3d);
  }
  QVERIFY(w.utilisation_page()->chart()->picture().view_3d);

  // "Show detailes " on the order page only, "Show full" on the machine page only.
  QCheckBox* details = w.check_box(QStringLiteral("Show detailes "));
  QCheckBox* full = w.check_box(QStringLiteral("Show full"));
  QVERIFY(details->isVisible() && details->isEnabled());
  QVERIFY(!full->isVisible());
  const size_t plain = page(ChartPage::kOrder).current().bars.size();
  details->setChecked(true);
  // Details add bars to the order chart.
  QVERIFY(page(ChartPage::kOrder).current().bars.size() > plain);
  w.chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kMachine));
  QVERIFY(!details->isVisible());
  // On the machine page, "Show full" is ticked by default.
  QVERIFY(full->isVisible() && full->isChecked());
  // Unticked, the machine chart's time axis ends at the completion time.
  full->setChecked(false);
  // Without "Show full", the machine chart's time axis ends exactly at the completion time. With
  // it, the axis goes further.
  QCOMPARE(page(ChartPage::kMachine).chart()->time_view().hi,
           static_cast<double>(app_->state().current_values.Completion_Time));
  full->setChecked(true);
  QVERIFY(page(ChartPage::kMachine).chart()->time_view().hi >
          app_->state().current_values.Completion_Time);

  // "Hide Selection" gives the list's room to the chart.
  GanttPage& machines = page(ChartPage::kMachine);
  const int chart_width = machines.chart()->width();
  // Hiding the selection list widens the chart, and showing it again restores the chart's earlier
  // width exactly.
  machines.hide_selection_box()->setChecked(true);
  QApplication::processEvents();
  QVERIFY(!machines.list_panel()->isVisible());
  QVERIFY(machines.chart()->width() > chart_width);
  machines.hide_selection_box()->setChecked(false);
  QApplication::processEvents();
  QCOMPARE(machines.chart()->width(), chart_width);
}

void ResultsWindowTest::utilisation_paging() {
  load_example("busy_shop.sif");
  show_results();
  UtilisationPage& u = *window().utilisation_page();
  window().chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kUtilisation));
  // By default, auto scaling is on and all 11 machines are on one page, with no track bar.
  QVERIFY(u.auto_scales_box()->isChecked());
  QVERIFY(!u.track_bar()->isVisible());
  QCOMPARE(u.chart()->picture().last, 11);
  // With pages on, a track value of 1 means 10 machines per page, so page 1 shows machines 1 to
  // 10.
  u.show_pages_box()->setChecked(true);
  QVERIFY(u.track_bar()->isVisible());
  QCOMPARE(u.track_bar()->value(), 1);
  QCOMPARE(u.chart()->picture().first, 1);
  QCOMPARE(u.chart()->picture().last, 10);
  QVERIFY(!u.previous_button()->isVisible());
  QVERIFY(u.next_button()->isVisible());
  // Page 2 shows only machine 11. "Previous" appears and "Next" disappears.
  u.next_button()->click();
  QCOMPARE(u.chart()->picture().first, 11);
  QCOMPARE(u.chart()->picture().last, 11);
  QVERIFY(u.previous_button()->isVisible());
  QVERIFY(!u.next_button()->isVisible());
  // Value 2 means 20 machines per page, so all 11 fit on page 1 and "Next" stays hidden.
  u.track_bar()->setValue(2);  // 20 a page: all 11 on one
  QCOMPARE(u.page(), 1);
  QVERIFY(!u.next_button()->isVisible());
  u.auto_scales_box()->setChecked(false);
  QVERIFY(!u.chart()->picture().auto_scale);
  testing::save_screenshot(&window(), QStringLiteral("results_window_utilisation"));
  // Turning pages off shows all 11 machines again and hides the track bar.
  u.show_pages_box()->setChecked(false);
  QVERIFY(!u.track_bar()->isVisible());
  QCOMPARE(u.chart()->picture().last, 11);
}

void ResultsWindowTest::export_import_release_round_trip() {
  load_example("busy_shop.sif");
  show_results();
  const std::string folder = dir_->path().toStdString();
  const SCH exported = current();
  const OBJ_VALUE exported_values = app_->state().current_values;
  // "plan" without an extension is written as plan.sch.
  ui_->paths.push_back(folder + "/plan");
  window().button(QStringLiteral("Export "))->click();
  QVERIFY(std::filesystem::exists(folder + "/plan.sch"));
  // The dialog is offered the schedule filter and the proposed name "exp_sch.sch" in the test
  // folder.
  QCOMPARE(ui_->dialogs.back().filter, std::string("Schedule file (*.sch)|*.sch"));
  QCOMPARE(ui_->dialogs.back().file_name, folder + "/exp_sch.sch");

  // The two swaps add undo entries, which the import below must clear.
  swap_first_two();
  swap_first_two();
  ui_->paths.push_back(folder + "/plan.sch");
  // The button's label is checked as written. The import reads the file just exported.
  window().button(QStringLiteral("Inport"))->click();
  QCOMPARE(ui_->dialogs.back().filter, std::string("Schedule files (*.sch)|*.sch;*.SCH"));
  QCOMPARE(same_sequences(current(), exported), 1);
  QVERIFY(same_figures(app_->state().current_values, exported_values));
  // The import replaced the undo list: one entry, nothing to undo or redo.
  QCOMPARE(window().undo_list()->count(), 1);
  QVERIFY(!window().button(QStringLiteral("Undo"))->isEnabled());
  QVERIFY(!window().button(QStringLiteral("Redo"))->isEnabled());
  // "Save Changes" stays enabled after the import.
  QVERIFY(window().button(QStringLiteral("Save Changes"))->isEnabled());

  // The scripted name ends in ".txt", but the release writes "plan.rsf".
  ui_->paths.push_back(folder + "/plan.txt");
  window().button(QStringLiteral("Release Schedule"))->click();
  QCOMPARE(ui_->dialogs.back().file_name, folder + "/release_sch.rsf");
  QVERIFY(std::filesystem::exists(folder + "/plan.rsf"));
  // The released file reloads as the same problem and schedule.
  Problem reloaded;
  std::ifstream in(folder + "/plan.rsf", std::ios::binary);
  // A released file starts with the problem data, so read_input can read the problem from it.
  QVERIFY(read_input(in, reloaded));
  SCH released;
  // The same file then gives back the schedule, in the exported order.
  QCOMPARE(import_sch(released, folder + "/plan.rsf", reloaded), kFileDone);
  QCOMPARE(same_sequences(released, exported), 1);

  // Each action adds its own message, in order. The import also reports the refresh of the screen.
  QCOMPARE(ui_->messages,
           (std::vector<std::string>{"Schedule has been exported into file successfully!",
                                     "Schedule has been inported from file successfully!",
                                     "Schedule has been refreshed on the screen successfully!",
                                     "Schedule has been released successfully!"}));
  // The imported schedule is the saved one again: closing asks nothing.
  window().close();
  QVERIFY(ui_->questions.empty());
}

void ResultsWindowTest::failed_file_actions_say_so() {
  load_example("busy_shop.sif");
  show_results();
  const std::string folder = dir_->path().toStdString();
  const SCH shown = current();
  // The folder does not exist, so the export cannot write its file.
  ui_->paths.push_back(folder + "/no/such/folder/plan.sch");
  window().button(QStringLiteral("Export "))->click();
  // A cancelled export dialog is also reported as a failed export, while a cancelled import below
  // adds nothing.
  ui_->paths.push_back(std::nullopt);  // export dialog cancelled
  window().button(QStringLiteral("Export "))->click();
  ui_->paths.push_back(folder + "/no_such_file.sch");
  window().button(QStringLiteral("Inport"))->click();
  // A schedule of another problem is a format error and changes nothing.
  ui_->paths.push_back(testing::example_path("small_shop.sif"));
  window().button(QStringLiteral("Inport"))->click();
  ui_->paths.push_back(std::nullopt);  // import dialog cancelled: nothing happens
  window().button(QStringLiteral("Inport"))->click();
  ui_->paths.push_back(folder + "/no/such/folder/plan.rsf");
  window().button(QStringLiteral("Release Schedule"))->click();
  QCOMPARE(ui_->messages,
           (std::vector<std::string>{"Schedule cannot be exported!", "Schedule cannot be exported!",
                                     "Schedule cannot be inported!", "Schedule cannot be inported!",
                                     "Schedule cannot be released!"}));
  // None of the failures changed the schedule or added an undo entry.
  QCOMPARE(same_sequences(current(), shown), 1);
  QCOMPARE(window().undo_list()->count(), 1);
}

void ResultsWindowTest::charts_and_task_table_saved_as_files() {
  load_example("busy_shop.sif");
  show_results();
  const std::string folder = dir_->path().toStdString();
  // Pairs a chart page and a file name with the first four bytes that the named format starts
  // with. The extension decides the format.
  struct Case {
    ChartPage page;
    const char* name;
    const char* magic;
  };
  const Case cases[] = {{ChartPage::kMachine, "machines.png", "\x89PNG"},
                        {ChartPage::kJob, "jobs.svg", "<?xm"},
                        {ChartPage::kUtilisation, "load.pdf", "%PDF"}};
  for (const Case& c : cases) {
    window().chart_pages()->setCurrentIndex(static_cast<int>(c.page));
    ui_->paths.push_back(folder + "/" + c.name);
    window().button(QStringLiteral("Save Chart..."))->click();
    std::string bytes;
    // The file is read back whole, and its first four bytes must match the expected start of the
    // format.
    QVERIFY2(read_text_file(folder + "/" + c.name, bytes).ok, c.name);
    QCOMPARE(bytes.substr(0, 4), std::string(c.magic));
    QCOMPARE(ui_->messages.back(), "The chart has been saved into " + folder + "/" + c.name);
  }
  // A name without an extension takes the filter's (the first: PNG).
  ui_->paths.push_back(folder + "/orders");
  window().chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kOrder));
  window().button(QStringLiteral("Save Chart..."))->click();
  QVERIFY(std::filesystem::exists(folder + "/orders.png"));
  // Nothing to draw on the "EF Formula" page.
  window().chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kEfFormula));
  QVERIFY(!window().button(QStringLiteral("Save Chart..."))->isEnabled());

  // The task table gets ".csv" added, and its content must equal task_table_csv for the current
  // schedule and problem.
  ui_->paths.push_back(folder + "/tasks");
  window().button(QStringLiteral("Save Tasks..."))->click();
  std::string table;
  QVERIFY(read_text_file(folder + "/tasks.csv", table).ok);
  QCOMPARE(table, task_table_csv(current(), app_->problem().Orders, app_->problem().Jobs,
                                 app_->problem().Machines));
  QVERIFY(table.rfind(kTaskTableHeader, 0) == 0);
  // The schedule was timed with the problem's data: every start is explained.
  QVERIFY(table.find("unexplained") == std::string::npos);

  // A missing folder makes the save fail, and the message adds the reason after the path and a
  // colon.
  ui_->paths.push_back(folder + "/no/such/folder/tasks.csv");
  window().button(QStringLiteral("Save Tasks..."))->click();
  // The message says why.
  const std::string refused =
      "The task table cannot be saved into " + folder + "/no/such/folder/tasks.csv: ";
  QVERIFY(ui_->messages.back().rfind(refused, 0) == 0);
  QVERIFY(ui_->messages.back().size() > refused.size());
}

void ResultsWindowTest::rescheduling_view_draws_the_initial_state() {
  load_example("busy_shop.sif");
  Problem& p = app_->problem();
  // Captures the problem and the current schedule as the initial state that the rescheduling view
  // shows.
  SHOP snapshot;
  snapshot.capture(p.N_SetupType, p.Orders, p.Jobs, p.Machines, current(),
                   app_->state().current_values);
  // Value 2 selects the rescheduling view. The snapshot is set before the window is shown.
  app_->state().operator_priority[6] = 2;
  window().set_initial_state(&snapshot);
  show_results();
  ResultsWindow& w = window();
  QCheckBox* initial = w.check_box(QStringLiteral("Show initial data"));
  QVERIFY(initial->isVisible());
  QVERIFY(!initial->isChecked());
  // In this view, the file buttons and the undo buttons are hidden.
  for (const char* b : {"Export ", "Inport", "Release Schedule", "Save Changes", "Undo", "Redo"}) {
    QVERIFY2(!w.button(QString::fromLatin1(b))->isVisible(), b);
  }
  QPushButton selector;
  // A control added as the scheduling selector is disabled in this view.
  w.add_editor_control(&selector, ResultsWindow::EditorControl::kSchedulingSelector);
  QVERIFY(!selector.isEnabled());
  // The initial state has no active series until "Show initial data" is ticked.
  QVERIFY(!page(ChartPage::kJob).initial().active);

  initial->setChecked(true);
  for (ChartPage c : {ChartPage::kJob, ChartPage::kMachine, ChartPage::kOrder}) {
    const GanttSeries& s = page(c).initial();
    QVERIFY(s.active);
    QVERIFY(!s.bars.empty());
    // The fractional part of each initial bar's row lies between 0.5 and 0.7. For example, row 3.6
    // is object 3 with an offset of 0.6.
    const double sub = s.bars.front().row - static_cast<int>(s.bars.front().row);
    QVERIFY(sub >= 0.5 - 1e-9 && sub <= 0.7 + 1e-9);
  }
  testing::save_screenshot(&w, QStringLiteral("results_window_initial_state"));
  // A recalculation in this view says so.
  w.recalculate(ResultsWindow::Recalc::kWithoutUndo);
  QCOMPARE(ui_->messages, std::vector<std::string>{"Job time data have been recalculated!"});
  // Unticking turns the initial series off and clears its bars.
  initial->setChecked(false);
  QVERIFY(!page(ChartPage::kJob).initial().active);
  QVERIFY(page(ChartPage::kJob).initial().bars.empty());
  w.close();
  // Detaches the snapshot, which is local to this function and ends with it.
  w.set_initial_state(nullptr);
}

void ResultsWindowTest::zoom_pan_and_hit_on_the_machine_chart() {
  load_example("busy_shop.sif");
  show_results();
  window().chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kMachine));
  GanttChartWidget& chart = *page(ChartPage::kMachine).chart();
  // The short wait lets the chart lay itself out at its real size before any coordinates are
  // taken.
  QTest::qWait(10);
  const AxisRange all = chart.time_view();
  // Before any zoom, the visible time range is the fitted one.
  QCOMPARE(all, chart.fitted().time);
  // The wheel zooms around the pointer: the time under it stays there. The
  // pointer stands on the middle of a processing bar.
  const GanttSeries& bars = page(ChartPage::kMachine).current();
  // Takes the first processing bar, so that the pointer stands on a bar with a time under it.
  int task = -1;
  for (int i = 0; i < static_cast<int>(bars.bars.size()) && task < 0; ++i) {
    if (bars.bars[static_cast<size_t>(i)].kind == BarKind::kProcessing) task = i;
  }
  QVERIFY(task >= 0);
  const QPoint at = chart.bar_centre({0, task});
  // A layout built from the chart's rectangle and picture converts between pixels and times,
  // before and after the zoom.
  const GanttLayout before(QRectF(chart.rect()), chart.picture(), &chart);
  const double t = before.time_at(at.x());
  // An angle delta of 360 is three wheel notches of 120. These must narrow the time range to less
  // than 0.6 of the full span.
  QWheelEvent wheel(QPointF(at), QPointF(chart.mapToGlobal(at)), QPoint(), QPoint(0, 360),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &wheel);
  QVERIFY(chart.time_view().span() < all.span() * 0.6);
  const GanttLayout after(QRectF(chart.rect()), chart.picture(), &chart);
  // The time under the pointer moves by less than two pixels' worth of time, so the zoom is
  // centred on it.
  QVERIFY(std::abs(after.time_at(at.x()) - t) < after.time_per_pixel() * 2);
  // A click at a bar's middle hits that bar, and its tooltip tells about it.
  const QPoint middle = chart.bar_centre({0, task});
  QCOMPARE(chart.hit(middle).series, 0);
  QCOMPARE(chart.hit(middle).bar, task);
  // (2, 2) lies outside the plot area, so no bar is found there.
  QCOMPARE(chart.hit(QPoint(2, 2)).bar, -1);  // outside the plot
  QHelpEvent tip(QEvent::ToolTip, middle, chart.mapToGlobal(middle));
  QApplication::sendEvent(&chart, &tip);
  // The tooltip names the job and its lateness.
  QTRY_VERIFY(QToolTip::isVisible());
  QVERIFY(QToolTip::text().startsWith(QStringLiteral("Job_")));
  QVERIFY(QToolTip::text().contains(QStringLiteral("Lateness: ")));
  QToolTip::hideText();
  // Dragging an empty spot to the left shows later times, at the same
  // zoom (dragging a bar moves the bar).
  const AxisRange zoomed = chart.time_view();
  const GanttLayout rows_now(QRectF(chart.rect()), chart.picture(), &chart);
  // A point at 0.55 of the same row, at the same x, lies off the bar, as the hit check confirms.
  // The drag starts there so that it pans instead of moving a bar.
  const QPoint empty(
      at.x(), static_cast<int>(rows_now.y_of(bars.bars[static_cast<size_t>(task)].row + 0.55)));
  QCOMPARE(chart.hit(empty).bar, -1);
  const SCH before_pan(current());
  QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, empty);
  QTest::mouseMove(&chart, empty - QPoint(40, 0));
  // A drag of 40 pixels to the left leaves the schedule unchanged, moves the range to later times
  // and keeps its span.
  QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, empty - QPoint(40, 0));
  QCOMPARE(same_sequences(current(), before_pan), 1);
  QVERIFY(chart.time_view().lo > zoomed.lo);
  QVERIFY(std::abs(chart.time_view().span() - zoomed.span()) < 1e-6);
  // Ctrl+wheel zooms the rows; a double click shows everything again.
  QWheelEvent rows(QPointF(at), QPointF(chart.mapToGlobal(at)), QPoint(), QPoint(0, 240),
                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &rows);
  QVERIFY(chart.row_view().span() < chart.fitted().rows.span());
  // A double click brings both ranges back to the fitted ones.
  QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(chart.time_view(), chart.fitted().time);
  QCOMPARE(chart.row_view(), chart.fitted().rows);
}

void ResultsWindowTest::showing_again_starts_over_with_the_current_schedule() {
  load_example("busy_shop.sif");
  show_results();
  swap_first_two();
  QCOMPARE(window().undo_list()->count(), 2);
  // Another schedule is published (a search ended) and the window is shown again.
  generate_starting_schedule(2, app_->problem(), app_->state(), app_->random());
  // Showing the window again discards the earlier edit. The undo list holds only the new schedule,
  // and the saved copy matches it.
  window().show_results();
  QCOMPARE(window().undo_list()->count(), 1);
  QCOMPARE(same_sequences(*window().saved_copy(), current()), 1);
  QVERIFY(!window().button(QStringLiteral("Undo"))->isEnabled());
  // Because the edit was discarded, closing asks nothing.
  window().close();
  QVERIFY(ui_->questions.empty());
}

void ResultsWindowTest::search(const std::string& path) {
  QMainWindow* main = app_->windows().main;
  // The main window is shown first, as a planner would have it, before the scheduler opens.
  main->showMaximized();
  QVERIFY(QTest::qWaitForWindowExposed(main));
  SchedulerWindow& scheduler = *app_->windows().scheduler;
  scheduler.show();
  load_in_scheduler(path);
  // Ten steps and ten loops keep the search short.
  scheduler.steps_field()->setText(QStringLiteral("10"));
  scheduler.loops_field()->setText(QStringLiteral("10"));
  // The checks that follow expect the run to have ended, with both windows up, by the time the
  // click returns.
  scheduler.button(QStringLiteral("Run"))->click();
  // The run ends in the results window and the result chart window.
  QVERIFY(window().isVisible());
  QVERIFY(window().isMaximized());
  QVERIFY(app_->windows().chart->isVisible());
  // figure(8) shows the completion time of the run's result.
  QCOMPARE(window().figure(8)->text(),
           QString::number(app_->state().current_values.Completion_Time));
  // Closes the chart window so that the results window is exposed for the screenshots.
  app_->windows().chart->close();
  QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

// Tab indices 0 to 4 are the job, machine, order, utilisation and EF pages, and the screenshot
// names follow that order.
void ResultsWindowTest::look_at_every_page(const QString& prefix) {
  ResultsWindow& w = window();
  const char* names[] = {"job", "machine", "order", "utilisation", "ef"};
  for (int i = 0; i < 5; ++i) {
    w.chart_pages()->setCurrentIndex(i);
    // A short wait lets each page paint before its screenshot.
    QTest::qWait(20);
    testing::save_screenshot(&w, prefix + QLatin1String(names[i]));
  }
  testing::save_desktop_screenshot(prefix + QStringLiteral("desktop"));
}

void ResultsWindowTest::a_planner_reads_the_busy_shop_after_a_search() {
  search(testing::example_path("busy_shop.sif"));
  look_at_every_page(QStringLiteral("busy_shop_"));
  // The scheduler's "Show Results" brings both windows back.
  window().close();
  // The scheduler's "Show Results" opens both the results window and the chart window again.
  app_->windows().scheduler->show_results();
  QVERIFY(window().isVisible());
  QVERIFY(app_->windows().chart->isVisible());
  // Closing the scheduler (which releases the problem) closes the results first.
  app_->windows().scheduler->close();
  QVERIFY(!window().isVisible());
}

void ResultsWindowTest::a_planner_reads_a_generator_default_schedule() {
  // A problem of the generator's default size from a fixed seed.
  testing::FixedClock clock;
  Random rng(clock);
  rng.set_fixed_seed(20240611);
  const GeneratedProblem generated =
      generate_problem(GeneratorParameters{}, GenerationMethod::kBasic, rng);
  const std::string path = dir_->filePath(QStringLiteral("default.sif")).toStdString();
  QVERIFY(write_text_file(path, input_file_text(generated)).ok);
  search(path);
  ResultsWindow& w = window();
  // More than 3000 job lines make the job list a large one.
  QVERIFY(page(ChartPage::kJob).list()->count() > 3000);
  look_at_every_page(QStringLiteral("default_"));

  // Zooming into the busiest machine: only it ticked, a tenth of its time.
  w.chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kMachine));
  // The busiest machine is the one with the most jobs. On a tie, the lower number wins.
  int busiest = 1;
  for (int m = 1; m <= current().n_machines; ++m) {
    if (current().machine_count[m] > current().machine_count[busiest]) busiest = m;
  }
  GanttPage& machines = page(ChartPage::kMachine);
  // Unticks everything, then ticks the busiest machine and those next to it that exist. Machine m
  // is list row m - 1.
  machines.button(QStringLiteral("Unselect All"))->click();
  for (int m : {busiest - 1, busiest, busiest + 1}) {
    if (m >= 1 && m <= current().n_machines) {
      machines.list()->setData(machines.list()->index(m - 1), Qt::Checked, Qt::CheckStateRole);
    }
  }
  GanttChartWidget& chart = *machines.chart();
  const AxisRange all = chart.fitted().time;
  // Zooms the time axis to a tenth of the fitted span, around a point a tenth of the way in.
  chart.zoom_time(0.1, all.lo + all.span() * 0.1);
  QVERIFY(std::abs(chart.time_view().span() - all.span() * 0.1) < 1e-6);
  QTest::qWait(20);
  testing::save_screenshot(&w, QStringLiteral("default_machine_zoomed"));
  // Hovering over a bar tells about it.
  for (size_t i = machines.current().bars.size(); i-- > 0;) {
    const GanttHit h{0, static_cast<int>(i)};
    const QPoint c = chart.bar_centre(h);
    if (machines.current().bars[i].kind != BarKind::kProcessing || !chart.rect().contains(c) ||
        chart.hit(c).bar != h.bar) {
      continue;
    }
    QHelpEvent tip(QEvent::ToolTip, c, chart.mapToGlobal(c));
    QApplication::sendEvent(&chart, &tip);
    QTRY_VERIFY(QToolTip::isVisible());
    break;
  }
  testing::save_desktop_screenshot(QStringLiteral("default_machine_tooltip"));
  QToolTip::hideText();
}

// Guards against a blank chart with a lone row label after "Sel. Overloaded"
// found nothing: the chart says why it is empty until its lines change.
void ResultsWindowTest::sel_overloaded_finding_none_says_so_in_the_chart() {
  load_example("busy_shop.sif");
  // Every machine's last interval reaches past the whole schedule.
  for (MACHINE& m : app_->problem().Machines) {
    // The last calendar interval is at index N_Cal, so the calendar is indexed from 1. A machine
    // without intervals is left unchanged.
    if (m.N_Cal >= 1) m.calendar[static_cast<size_t>(m.N_Cal)].ET = 30000;
  }
  show_results();
  window().chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kMachine));
  GanttPage& machines = page(ChartPage::kMachine);
  machines.button(QStringLiteral("Sel. Overloaded"))->click();
  // Finding nothing leaves every tick at 0, including the unused slot 0, and the chart shows a
  // notice instead of staying blank.
  QCOMPARE(machines.list()->ticks(), Selection(static_cast<size_t>(current().n_machines) + 1, 0));
  QCOMPARE(machines.chart()->notice(), std::string("No machine is overloaded"));
  QCOMPARE(machines.chart()->picture().notice, std::string("No machine is overloaded"));
  testing::save_screenshot(&window(), QStringLiteral("results_window_none_overloaded"));
  // Changing the lines clears the notice.
  machines.button(QStringLiteral("Select All"))->click();
  QCOMPARE(machines.chart()->notice(), std::string());
  // "Select Late" finding late jobs says nothing.
  GanttPage& jobs = page(ChartPage::kJob);
  jobs.button(QStringLiteral("Select Late"))->click();
  QCOMPARE(jobs.chart()->notice(), std::string());
}

// Guards against the job list moving by a row when a route of another
// length is chosen, and against lists that keep their size however large
// the window: the four step rows keep their room, the lists take the rest.
void ResultsWindowTest::editor_rows_stay_in_place_and_lists_grow_with_the_window() {
  load_example("busy_shop.sif");
  show_results();
  ResultsWindow& w = window();
  // Opens the schedule editor.
  w.modify_schedule();
  ScheduleEditor& editor = *w.editor();
  QListWidget* jobs = editor.job_list();
  QListWidget* sequence = editor.sequence_list();
  // Two jobs whose routes have different numbers of steps.
  int first = 0, other = 0;
  for (int j = 1; j <= current().n_jobs && other == 0; ++j) {
    const int steps = route_length(current().job_route[static_cast<size_t>(j)]);
    if (first == 0) {
      first = j;
    } else if (steps != route_length(current().job_route[static_cast<size_t>(first)])) {
      other = j;
    }
  }
  QVERIFY(other > 0);
  // Processes pending events before mapping, so the position is measured after the layout has
  // settled.
  const auto place = [&w](QWidget* control) {
    QApplication::processEvents();
    return QRect(control->mapTo(&w, QPoint(0, 0)), control->size());
  };
  // Selects the job line whose label matches exactly.
  const auto pick = [jobs](int job) {
    jobs->setCurrentItem(jobs->findItems(QStringLiteral("Job_%1").arg(job), Qt::MatchExactly)[0]);
  };
  pick(first);
  const QRect list_place = place(jobs);
  const QRect route_place = place(editor.route_selector());
  const QRect step_place = place(editor.step_selector(1));
  const QRect files_place = place(w.button(QStringLiteral("Export ")));
  // Choosing a route of another length must not move the list, the route selector, the first step
  // selector or the file buttons.
  pick(other);
  QVERIFY(route_length(current().job_route[static_cast<size_t>(other)]) !=
          route_length(current().job_route[static_cast<size_t>(first)]));
  QCOMPARE(place(jobs), list_place);
  QCOMPARE(place(editor.route_selector()), route_place);
  QCOMPARE(place(editor.step_selector(1)), step_place);
  QCOMPARE(place(w.button(QStringLiteral("Export "))), files_place);
  testing::save_screenshot(&w, QStringLiteral("results_window_editor_1366"));

  // At 1366 x 768 each list shows several lines and is well wider than a
  // label (the sequence list was 90 pixels wide).
  const int line = sequence->sizeHintForRow(0);
  QVERIFY(line > 0);
  for (QListWidget* list : {sequence, jobs}) {
    // At this window size each list shows at least six lines and is at least 110 pixels wide.
    QVERIFY2(list->viewport()->height() >= 6 * line, qPrintable(list->objectName()));
    QVERIFY2(list->width() >= 110, qPrintable(list->objectName()));
  }
  // A larger window gives both lists more room, both ways.
  const QSize small_sequence = sequence->size();
  const QSize small_jobs = jobs->size();
  // Leaves the maximised state, so that setGeometry can set the window to 1920 by 1080.
  w.showNormal();
  w.setGeometry(QRect(0, 0, 1920, 1080));
  QTRY_COMPARE(w.size(), QSize(1920, 1080));
  QApplication::processEvents();
  for (const auto& [list, before] :
       {std::pair{sequence, small_sequence}, std::pair{jobs, small_jobs}}) {
    // The larger window gives each list more than 50 extra pixels in width and more than 100 in
    // height.
    QVERIFY2(list->width() > before.width() + 50, qPrintable(list->objectName()));
    QVERIFY2(list->height() > before.height() + 100, qPrintable(list->objectName()));
  }
  testing::save_screenshot(&w, QStringLiteral("results_window_editor_1920"));
}

// Guards against the rescheduling view's settings wrapping onto a second
// row at 1366 pixels, "Save Tasks..." alone on it.
void ResultsWindowTest::chart_settings_stay_on_one_row_with_the_rest_in_a_menu() {
  load_example("busy_shop.sif");
  // Value 2 selects the rescheduling view, which has the most controls in its settings row.
  app_->state().operator_priority[6] = 2;
  show_results();
  ResultsWindow& w = window();
  ToolRow& row = *w.settings_row();
  QApplication::processEvents();
  QVERIFY(w.check_box(QStringLiteral("Show initial data"))->isVisible());
  int top = -1;
  // Every visible direct child must end inside the row, and its vertical centre must be within 2
  // pixels of the first one's, so all of them sit on one line.
  for (QWidget* control : row.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!control->isVisible()) continue;
    QVERIFY(control->geometry().right() < row.width() + 1);
    const int middle = control->geometry().center().y();
    if (top < 0) top = middle;
    QVERIFY2(std::abs(middle - top) <= 2, qPrintable(control->objectName()));
  }
  // A second line of controls would make the row taller than this limit.
  QVERIFY(row.height() < 2 * w.check_box(QStringLiteral("Full Window"))->height() + 8);
  testing::save_screenshot(&w, QStringLiteral("results_window_rescheduling_settings"));
  // What did not fit is in the row's menu and works from there.
  const QList<QAbstractButton*> moved = row.overflowed();
  // On a wide enough screen nothing overflows, and these checks are skipped.
  if (!moved.isEmpty()) {
    QVERIFY(row.overflow_button()->isVisible());
    QCOMPARE(moved.back()->text(), QStringLiteral("Save Tasks..."));
    // The menu's actions are read after its aboutToShow, as they would be when it opens.
    emit row.overflow_menu()->aboutToShow();
    QAction* save_tasks = row.overflow_menu()->actions().back();
    QCOMPARE(save_tasks->text(), QStringLiteral("Save Tasks..."));
    const std::string path = dir_->filePath(QStringLiteral("tasks.csv")).toStdString();
    ui_->paths.push_back(path);
    // The menu action saves the table just as the button does.
    save_tasks->trigger();
    QVERIFY(std::filesystem::exists(path));
  }
  // A wide window has room for everything.
  w.showNormal();
  w.setGeometry(QRect(0, 0, 1920, 1080));
  QTRY_COMPARE(w.size(), QSize(1920, 1080));
  // At 1920 pixels nothing is left in the menu, and the button is shown in the row.
  QTRY_VERIFY(row.overflowed().isEmpty());
  QVERIFY(!row.overflow_button()->isVisible());
  QVERIFY(w.button(QStringLiteral("Save Tasks..."))->isVisible());
}

// Guards against 118 machines drawn as 472 slivers: all machines on one
// page keep a readable width each and the chart scrolls through them.
void ResultsWindowTest::many_machines_keep_a_readable_width_and_scroll() {
  load_example("busy_shop.sif");
  show_results();
  ResultsWindow& w = window();
  w.chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kUtilisation));
  UtilisationPage& u = *w.utilisation_page();
  UtilisationChart many;
  many.machines = 118;
  for (int s = 0; s < kUtilisationSeries; ++s) {
    for (int m = 1; m <= many.machines; ++m) {
      // Values spread from 0 to 99. For example, machine 1 in series 0 has 37, and machine 2 in
      // series 1 has 85.
      many.value[s].push_back((m * 37 + s * 11) % 100);
      many.mark[s].push_back(std::to_string((m * 37 + s * 11) % 100));
    }
  }
  u.set_chart(many);
  QApplication::processEvents();
  // The number of machines currently drawn, from first to last inclusive.
  const auto shown = [&u] { return u.chart()->picture().last - u.chart()->picture().first + 1; };
  const auto plot_width = [&u] {
    return utilisation_plot(QRectF(u.chart()->rect()), u.chart()->picture(), u.chart()).width();
  };
  QVERIFY(!u.show_pages_box()->isChecked());
  QVERIFY(shown() < 118);
  // Fewer than 118 machines are drawn, each at least kMinMachineWidth wide, and the scroll bar
  // reaches the rest.
  QVERIFY(plot_width() / shown() >= kMinMachineWidth);
  QVERIFY(u.scroll_bar()->isVisible());
  QCOMPARE(u.chart()->picture().first, 1);
  testing::save_screenshot(&w, QStringLiteral("results_window_utilisation_118"));
  // Scrolling to the end shows the last machine.
  u.scroll_bar()->setValue(u.scroll_bar()->maximum());
  QCOMPARE(u.chart()->picture().last, 118);
  // The wheel scrolls back.
  QWheelEvent wheel(QPointF(50, 50), u.chart()->mapToGlobal(QPointF(50, 50)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(u.chart(), &wheel);
  QCOMPARE(u.chart()->picture().last, 115);
  // Pages as the track bar says, without the scroll bar.
  u.show_pages_box()->setChecked(true);
  QVERIFY(!u.scroll_bar()->isVisible());
  QCOMPARE(u.chart()->picture().first, 1);
  QCOMPARE(u.chart()->picture().last, 10);
  u.show_pages_box()->setChecked(false);
  QCOMPARE(u.chart()->picture().first, 1);
  // Eleven machines fit: no scroll bar.
  u.set_chart(utilisation_chart(current(), app_->problem().Machines,
                                app_->state().current_values.Completion_Time));
  QCOMPARE(shown(), 11);
  QVERIFY(!u.scroll_bar()->isVisible());
}

}  // namespace vema

// Builds the application object before the test object, then runs every slot in declaration order
// and returns the number of failures.
int main(int argc, char** argv) {
  vema::GuardedApplication app(argc, argv);
  vema::ResultsWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "results_window_test.moc"
