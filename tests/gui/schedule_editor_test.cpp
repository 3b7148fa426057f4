// The manual editor of the results window driven as a planner would: the
// selectors and lists filled by "Modify schedule", the sequence buttons and
// "Build batch", route and step changes with their undo entries, undo and
// redo by button and key, "Copy assignement", the context menus, "Show
// Machine " / "Show Order" / "Show Job" with "Auto show", dragging bars on
// the machine chart, the diagnostic messages and the rescheduling view.
#include "viewer/windows/schedule_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/application.h"
#include "fixed_clock.h"
#include "gui/gui_test_support.h"
#include "problem/input_reader.h"
#include "schedule/timing.h"
#include "schedule/undo_list.h"
#include "viewer/windows/gantt_chart_widget.h"
#include "viewer/windows/gantt_page.h"
#include "viewer/windows/painting/gantt_painter.h"
#include "viewer/windows/results_window.h"
#include "viewer/windows/selection_list_model.h"

namespace vema {

namespace {

using ChartPage = ResultsWindow::ChartPage;
using Labels = std::vector<std::string>;

// Eight machines, two for each of the four steps (machines 1-2 step 1, 3-4
// step 2, 5-6 step 3, 7-8 step 4), and machine 9 for steps 1 and 2
// together, all with a calendar from 0 to 60. Order 1 (jobs 1-3) passes all
// four steps and may use every machine, so it has routes 1 (one group per
// step) and 5 (machine 9, then steps 3 and 4); order 2 (jobs 4-5) is step 1
// only, on machine 1 or 2.
std::string four_step_shop() {
  std::ostringstream in;
  in << "001|9|2|1\n";
  for (int m = 0; m < 9; ++m) {
    const int first = m < 8 ? m / 2 : 0;
    const int last = m < 8 ? m / 2 : 1;
    in << "100|" << m << "|10|" << first << "|" << last << "\n"
       << "110|" << m << "|1\n120|" << m << "|0|60\n130|" << m << "|1\n140|" << m << "|0|0|0\n";
  }
  in << "200|0|5000|0|3|40|0|3|0\n210|0|9\n";
  for (int m = 0; m < 8; ++m) in << "220|0|" << m / 2 << "|" << m / 2 << "|" << m << "\n";
  in << "220|0|0|1|8\n";
  in << "200|1|5000|0|2|20|0|0|0\n210|1|2\n220|1|0|0|0\n220|1|0|0|1\n";
  return in.str();
}

}  // namespace

class ScheduleEditorTest : public testing::ApplicationTest {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void modify_schedule_fills_the_editor();
  void sequence_buttons_write_back_with_one_undo_entry_each();
  void build_batch_says_whether_it_changed_the_sequence();
  void a_route_change_appends_the_new_tasks_and_records_one_entry();
  void a_step_change_right_after_loading_moves_and_records_one_entry();
  void undo_to_the_oldest_disables_undo_and_enables_redo();
  void undo_and_redo_keys_follow_the_buttons();
  void copy_assignment_within_an_order_only();
  void a_right_click_copies_from_the_selected_job_to_the_job_under_the_pointer();
  void show_details_from_the_sequence_list();
  void set_focus_from_lists_and_bars();
  void show_buttons_and_auto_show();
  void dragging_a_bar_within_its_row_and_to_another_machine();
  void a_drop_on_a_machine_not_allowed_changes_nothing();
  void diagnostics_while_show_messages_is_ticked();
  void the_rescheduling_view_keeps_the_schedule_as_it_is();
  void a_planner_batches_the_busiest_machine_of_the_busy_shop();

 private:
  ResultsWindow& window() { return *app_->windows().results; }
  ScheduleEditor& editor() { return *window().editor(); }
  SCH& current() { return app_->state().current_schedule; }
  GanttPage& page(ChartPage p) { return *window().gantt_page(p); }
  int undo_count() { return window().undo_list()->count(); }
  Labels labels(int machine) {
    Labels out;
    current().machine_job_labels(machine, out);
    return out;
  }
  // Shows the results window over the fixed schedule and presses "Modify
  // schedule".
  void show_and_modify();
  // The planner picks an entry of a selector or a line of a list.
  void pick(QComboBox* box, const QString& text);
  void pick_job(int job);
  // Selects exactly these lines of the sequence list.
  void select_lines(const std::vector<int>& rows);
  // Where a task's processing bar is on the machine chart, and a point of a
  // machine's row at a time.
  QPoint bar_of(int job, int machine);
  QPoint row_point(int machine, double time);
  // Where the pointer goes to drop the task of `job` now on `from` on
  // machine `to` with the middle of the task at time `centre`.
  QPoint drop_point(int job, int from, int to, double centre);
  // Drags from one point to another; with a name, a screenshot is taken
  // before the drop.
  void drag(const QPoint& from, const QPoint& to, const QString& shot = {});
};

void ScheduleEditorTest::init() {
  start_application();
  app_->state().operator_priority[6] = 1;
  std::istringstream in(four_step_shop());
  Problem& problem = app_->problem();
  QVERIFY(read_input(in, problem));
  // Jobs 1 and 2 on the odd machines, job 3 on the even ones; jobs 4 and 5
  // of the second order on machines 1 and 2.
  std::vector<JobAssignment> J_A(6, JobAssignment{});
  J_A[1] = {1, 1, 3, 5, 7};
  J_A[2] = {1, 1, 3, 5, 7};
  J_A[3] = {1, 2, 4, 6, 8};
  J_A[4] = {23, 1, 0, 0, 0};
  J_A[5] = {23, 2, 0, 0, 0};
  std::vector<CountedList> M_wload(10);
  M_wload[1] = {3, 1, 4, 2};
  M_wload[2] = {2, 3, 5};
  for (int m : {3, 5, 7}) M_wload[static_cast<size_t>(m)] = {2, 1, 2};
  for (int m : {4, 6, 8}) M_wload[static_cast<size_t>(m)] = {1, 3};
  M_wload[9] = {0};
  current().build_from_assignment(2, 5, 9, J_A, M_wload);
  evaluate(current(), problem);
  OBJ_VALUE values;
  compute_objectives(current(), values, problem);
  app_->state().current_values.set_from(values, 2, 5, 9);
}

void ScheduleEditorTest::cleanup() {
  close_results();
  stop_application();
}

void ScheduleEditorTest::show_and_modify() {
  show_results();
  window().button(QStringLiteral("Modify schedule"))->click();
}

void ScheduleEditorTest::pick(QComboBox* box, const QString& text) {
  const int entry = box->findText(text);
  QVERIFY2(entry >= 0, qPrintable(text));
  box->setCurrentIndex(entry);
  emit box->activated(entry);
}

void ScheduleEditorTest::pick_job(int job) {
  const auto found =
      editor().job_list()->findItems(QStringLiteral("Job_%1").arg(job), Qt::MatchExactly);
  QVERIFY(!found.isEmpty());
  editor().job_list()->setCurrentItem(found.front());
}

void ScheduleEditorTest::select_lines(const std::vector<int>& rows) {
  QListWidget* list = editor().sequence_list();
  list->clearSelection();
  for (int r : rows) list->item(r)->setSelected(true);
}

QPoint ScheduleEditorTest::bar_of(int job, int machine) {
  const GanttSeries& bars = page(ChartPage::kMachine).current();
  for (size_t i = 0; i < bars.bars.size(); ++i) {
    const GanttBar& b = bars.bars[i];
    if (b.kind == BarKind::kProcessing && b.job == job && b.machine == machine) {
      return page(ChartPage::kMachine).chart()->bar_centre({0, static_cast<int>(i)});
    }
  }
  return {};
}

QPoint ScheduleEditorTest::row_point(int machine, double time) {
  GanttChartWidget& chart = *page(ChartPage::kMachine).chart();
  const GanttLayout layout(QRectF(chart.rect()), chart.picture(), &chart);
  return QPoint(static_cast<int>(layout.x_of(time)), static_cast<int>(layout.y_of(machine)));
}

QPoint ScheduleEditorTest::drop_point(int job, int from, int to, double centre) {
  GanttChartWidget& chart = *page(ChartPage::kMachine).chart();
  const GanttLayout layout(QRectF(chart.rect()), chart.picture(), &chart);
  const TASK* task = current().task_of_job_on_machine(job, from);
  const double shift = centre - (task->StartT + task->EndT) / 2.0;
  return QPoint(
      bar_of(job, from).x() + static_cast<int>(std::lround(shift / layout.time_per_pixel())),
      static_cast<int>(layout.y_of(to)));
}

void ScheduleEditorTest::drag(const QPoint& from, const QPoint& to, const QString& shot) {
  GanttChartWidget& chart = *page(ChartPage::kMachine).chart();
  QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&chart, from + (to - from) / 2);
  QTest::mouseMove(&chart, to);
  if (!shot.isEmpty()) testing::save_screenshot(&window(), shot);
  QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, to);
}

QStringList texts(const QComboBox* box) {
  QStringList out;
  for (int k = 0; k < box->count(); ++k) out << box->itemText(k);
  return out;
}

QStringList texts(const QListWidget* list) {
  QStringList out;
  for (int k = 0; k < list->count(); ++k) out << list->item(k)->text();
  return out;
}

void ScheduleEditorTest::modify_schedule_fills_the_editor() {
  show_results();
  ScheduleEditor& e = editor();
  // Before "Modify schedule" the editor is empty and its step rows hidden.
  QCOMPARE(e.machine_selector()->count(), 0);
  QCOMPARE(e.order_selector()->count(), 0);
  for (int s = 1; s <= 4; ++s) QVERIFY(!e.step_selector(s)->isVisible());
  window().button(QStringLiteral("Modify schedule"))->click();
  QVERIFY(window().button(QStringLiteral("Save Changes"))->isEnabled());
  QCOMPARE(texts(e.machine_selector()),
           QStringList({"Mach_1", "Mach_2", "Mach_3", "Mach_4", "Mach_5", "Mach_6", "Mach_7",
                        "Mach_8", "Mach_9"}));
  QCOMPARE(texts(e.order_selector()), QStringList({"All Orders", "Order_1", "Order_2"}));
  QCOMPARE(e.order_selector()->currentText(), QStringLiteral("All Orders"));
  QCOMPARE(texts(e.job_list()), QStringList({"Job_1", "Job_2", "Job_3", "Job_4", "Job_5"}));
  QCOMPARE(e.job_list()->currentItem()->text(), QStringLiteral("Job_1"));
  // Job 1 is loaded: its order's feasible routes, its own selected, and its
  // machines step by step.
  QCOMPARE(texts(e.route_selector()), QStringList({"Route_1", "Route_5"}));
  QCOMPARE(e.route_selector()->currentText(), QStringLiteral("Route_1"));
  const char* captions[] = {" [TS1-TS1] -> Machine Group 1", " [TS2-TS2]-> Machine Group 2",
                            " [TS3-TS3]-> Machine Group 3", " [TS4-TS4]-> Machine Group 4"};
  const char* machines[] = {"Mach_1", "Mach_3", "Mach_5", "Mach_7"};
  for (int s = 1; s <= 4; ++s) {
    QVERIFY(e.step_label(s)->isVisible());
    QCOMPARE(e.step_label(s)->text(), QString::fromLatin1(captions[s - 1]));
    QCOMPARE(e.step_selector(s)->currentText(), QString::fromLatin1(machines[s - 1]));
    QCOMPARE(e.step_selector(s)->count(), 2);
    QVERIFY(e.stored_step_entry(s) >= 0);
  }
  // The machine selector shows the first machine and its sequence.
  QCOMPARE(e.machine_selector()->currentText(), QStringLiteral("Mach_1"));
  QCOMPARE(texts(e.sequence_list()), QStringList({"Job_1", "Job_4", "Job_2"}));
  // A job whose first step is on another machine brings that machine, with
  // the job's line selected.
  pick_job(3);
  QCOMPARE(e.machine_selector()->currentText(), QStringLiteral("Mach_2"));
  QCOMPARE(texts(e.sequence_list()), QStringList({"Job_3", "Job_5"}));
  QCOMPARE(e.sequence_list()->selectedItems().size(), 1);
  QCOMPARE(e.sequence_list()->selectedItems().front()->text(), QStringLiteral("Job_3"));
  testing::save_screenshot(&window(), QStringLiteral("schedule_editor"));
  // A job of the one-step order shows one row.
  pick(e.order_selector(), QStringLiteral("Order_2"));
  QCOMPARE(texts(e.job_list()), QStringList({"Job_4", "Job_5"}));
  QCOMPARE(e.step_label(1)->text(), QStringLiteral(" [TS1-TS1] -> Machine Group 1"));
  QVERIFY(!e.step_selector(2)->isVisible());
  // Loading changed nothing and recorded nothing.
  QCOMPARE(undo_count(), 1);
  QVERIFY(!window().button(QStringLiteral("Undo"))->isEnabled());
  QVERIFY(ui_->messages.empty());
  // Closing empties the editor.
  window().close();
  QCOMPARE(e.machine_selector()->count(), 0);
  QCOMPARE(e.job_list()->count(), 0);
  QCOMPARE(e.sequence_list()->count(), 0);
}

void ScheduleEditorTest::sequence_buttons_write_back_with_one_undo_entry_each() {
  show_and_modify();
  ScheduleEditor& e = editor();
  QCOMPARE(e.machine_selector()->currentText(), QStringLiteral("Mach_1"));
  struct Step {
    const char* button;
    std::vector<int> selected;
    Labels want;
    bool moved;
  };
  const Step steps[] = {
      {"Down", {0}, {"Job_4", "Job_1", "Job_2"}, true},
      {"Bottom", {0}, {"Job_2", "Job_1", "Job_4"}, true},
      {"Top", {1}, {"Job_1", "Job_2", "Job_4"}, true},
      {"Up", {0, 2}, {"Job_1", "Job_2", "Job_4"}, false},
      {"Join", {0, 2}, {"Job_1", "Job_4", "Job_2"}, true},
      {"Bottom", {2}, {"Job_1", "Job_4", "Job_2"}, false},
  };
  int entries = undo_count();
  for (const Step& s : steps) {
    select_lines(s.selected);
    e.button(QString::fromLatin1(s.button))->click();
    QCOMPARE(e.sequence_lines(), s.want);
    QCOMPARE(labels(1), s.want);
    if (s.moved) ++entries;
    QCOMPARE(undo_count(), entries);
  }
  QVERIFY(window().button(QStringLiteral("Undo"))->isEnabled());
  QVERIFY(!window().button(QStringLiteral("Redo"))->isEnabled());
  // The selection stayed with its line; "Unselect" clears it.
  QCOMPARE(e.sequence_list()->selectedItems().size(), 1);
  QCOMPARE(e.sequence_list()->selectedItems().front()->text(), QStringLiteral("Job_2"));
  e.button(QStringLiteral("Unselect"))->click();
  QCOMPARE(e.sequence_list()->selectedItems().size(), 0);
  // "Sel. Order" and "Sel. Prod" select the lines of the first selected
  // line's order, or product (here both orders make one product).
  select_lines({1});
  e.button(QStringLiteral("Sel. Order"))->click();
  QCOMPARE(e.sequence_list()->selectedItems().size(), 1);
  e.button(QStringLiteral("Sel. Prod"))->click();
  QCOMPARE(e.sequence_list()->selectedItems().size(), 3);
  QCOMPARE(undo_count(), entries);
  QVERIFY(ui_->messages.empty());
}

void ScheduleEditorTest::build_batch_says_whether_it_changed_the_sequence() {
  show_and_modify();
  ScheduleEditor& e = editor();
  // Machine 1 holds jobs 1 (order 1), 4 (order 2) and 2 (order 1).
  e.button(QStringLiteral("Build batch"))->click();
  QCOMPARE(labels(1), (Labels{"Job_1", "Job_2", "Job_4"}));
  QCOMPARE(e.sequence_lines(), labels(1));
  QCOMPARE(undo_count(), 2);
  e.button(QStringLiteral("Build batch"))->click();
  QCOMPARE(undo_count(), 2);
  QCOMPARE(ui_->messages, (Labels{"Sequence schanged!", "Sequence did not schange!"}));
}

void ScheduleEditorTest::a_route_change_appends_the_new_tasks_and_records_one_entry() {
  show_and_modify();
  ScheduleEditor& e = editor();
  // Job 4 is moved from machine 1 to 2 through its only step row: the step
  // goes to the end of machine 2.
  pick_job(4);
  QCOMPARE(e.step_selector(1)->currentText(), QStringLiteral("Mach_1"));
  pick(e.step_selector(1), QStringLiteral("Mach_2"));
  QCOMPARE(labels(1), (Labels{"Job_1", "Job_2"}));
  QCOMPARE(labels(2), (Labels{"Job_3", "Job_5", "Job_4"}));
  QCOMPARE(undo_count(), 2);
  // Re-choosing the route the job has is no change.
  QCOMPARE(texts(e.route_selector()), QStringList({"Route_23"}));
  emit e.route_selector()->activated(0);
  QCOMPARE(undo_count(), 2);

  // Another route: the job's new tasks go to the end of their machines, and
  // the change is one undo entry.
  pick_job(3);
  QCOMPARE(e.route_selector()->currentText(), QStringLiteral("Route_1"));
  const int before = undo_count();
  pick(e.route_selector(), QStringLiteral("Route_5"));
  const char* captions[] = {" [TS1-TS2] -> Machine Group 5", " [TS3-TS3]-> Machine Group 3",
                            " [TS4-TS4]-> Machine Group 4"};
  for (int s = 1; s <= 3; ++s) {
    QCOMPARE(e.step_label(s)->text(), QString::fromLatin1(captions[s - 1]));
    QCOMPARE(e.step_selector(s)->currentIndex(), 0);
    QVERIFY(e.stored_step_entry(s) >= 0);
  }
  QVERIFY(!e.step_selector(4)->isVisible());
  QCOMPARE(current().job_route[3], 5);
  QCOMPARE(labels(9), (Labels{"Job_3"}));
  QCOMPARE(labels(5), (Labels{"Job_1", "Job_2", "Job_3"}));
  QCOMPARE(labels(7), (Labels{"Job_1", "Job_2", "Job_3"}));
  for (int m : {4, 6, 8}) QVERIFY(labels(m).empty());
  QCOMPARE(labels(2), (Labels{"Job_5", "Job_4"}));
  QCOMPARE(undo_count(), before + 1);
  QCOMPARE(e.machine_selector()->currentText(), QStringLiteral("Mach_9"));
  QCOMPARE(e.sequence_lines(), (Labels{"Job_3"}));
  // Changing a step of the new route right away is one more entry.
  pick(e.step_selector(2), QStringLiteral("Mach_6"));
  QCOMPARE(labels(6), (Labels{"Job_3"}));
  QCOMPARE(undo_count(), before + 2);
  // And back to route 1: again at the end of every machine.
  pick(e.route_selector(), QStringLiteral("Route_1"));
  QCOMPARE(current().job_route[3], 1);
  QCOMPARE(labels(9), Labels{});
  QCOMPARE(labels(1), (Labels{"Job_1", "Job_2", "Job_3"}));
  QCOMPARE(labels(3), (Labels{"Job_1", "Job_2", "Job_3"}));
  QCOMPARE(labels(7), (Labels{"Job_1", "Job_2", "Job_3"}));
  QCOMPARE(undo_count(), before + 3);
  QVERIFY(window().button(QStringLiteral("Undo"))->isEnabled());
  QVERIFY(!window().button(QStringLiteral("Redo"))->isEnabled());
  QVERIFY(ui_->messages.empty());
}

void ScheduleEditorTest::a_step_change_right_after_loading_moves_and_records_one_entry() {
  show_and_modify();
  ScheduleEditor& e = editor();
  for (int step : {3, 1}) {
    pick_job(2);
    const int before = undo_count();
    const QString target = step == 3 ? QStringLiteral("Mach_6") : QStringLiteral("Mach_2");
    pick(e.step_selector(step), target);
    const int machine = step == 3 ? 6 : 2;
    QCOMPARE(labels(machine).back(), std::string("Job_2"));
    QCOMPARE(undo_count(), before + 1);
    // The machine selector shows the new machine with its sequence.
    QCOMPARE(e.machine_selector()->currentText(), target);
    QCOMPARE(e.sequence_lines(), labels(machine));
    pick_job(1);
  }
  QCOMPARE(labels(5), (Labels{"Job_1"}));
  QCOMPARE(labels(6), (Labels{"Job_3", "Job_2"}));
  QCOMPARE(labels(1), (Labels{"Job_1", "Job_4"}));
  QCOMPARE(labels(2), (Labels{"Job_3", "Job_5", "Job_2"}));
  QVERIFY(ui_->messages.empty());
}

void ScheduleEditorTest::undo_to_the_oldest_disables_undo_and_enables_redo() {
  const SCH original(current());
  show_and_modify();
  ScheduleEditor& e = editor();
  QPushButton* undo = window().button(QStringLiteral("Undo"));
  QPushButton* redo = window().button(QStringLiteral("Redo"));
  select_lines({0});
  e.button(QStringLiteral("Down"))->click();
  e.button(QStringLiteral("Down"))->click();
  const SCH edited(current());
  undo->click();
  QVERIFY(undo->isEnabled());
  QVERIFY(redo->isEnabled());
  undo->click();
  QVERIFY(!undo->isEnabled());
  QVERIFY(redo->isEnabled());
  QCOMPARE(same_sequences(current(), original), 1);
  // The editor was refreshed over the restored schedule.
  QCOMPARE(e.sequence_lines(), labels(1));
  undo->click();  // disabled: nothing happens
  QCOMPARE(same_sequences(current(), original), 1);
  redo->click();
  redo->click();
  QVERIFY(!redo->isEnabled());
  QVERIFY(undo->isEnabled());
  QCOMPARE(same_sequences(current(), edited), 1);
  QCOMPARE(window().figure(7)->text(), QString::number(app_->state().current_values.n_of_Setup));
}

void ScheduleEditorTest::undo_and_redo_keys_follow_the_buttons() {
  const SCH original(current());
  show_and_modify();
  window().activateWindow();
  select_lines({0});
  editor().button(QStringLiteral("Down"))->click();
  const SCH edited(current());
  QWidget* focus = editor().sequence_list();
  // The keys reach the window once it has the keyboard again after each
  // edit's redrawing.
  const auto press = [&](Qt::KeyboardModifiers modifiers, Qt::Key key) {
    QTRY_VERIFY(window().isActiveWindow());
    focus->setFocus();
    QTest::keyClick(focus, key, modifiers);
  };
  press(Qt::ControlModifier, Qt::Key_Z);
  QCOMPARE(same_sequences(current(), original), 1);
  QVERIFY(!window().button(QStringLiteral("Undo"))->isEnabled());
  press(Qt::ControlModifier, Qt::Key_Z);  // nothing left to undo
  QCOMPARE(same_sequences(current(), original), 1);
  press(Qt::ControlModifier, Qt::Key_Y);
  QCOMPARE(same_sequences(current(), edited), 1);
  press(Qt::ControlModifier, Qt::Key_Z);
  QCOMPARE(same_sequences(current(), original), 1);
  press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
  QCOMPARE(same_sequences(current(), edited), 1);
  QCOMPARE(undo_count(), 2);
}

void ScheduleEditorTest::copy_assignment_within_an_order_only() {
  show_and_modify();
  ScheduleEditor& e = editor();
  QListWidget* jobs = e.job_list();
  const auto line_at = [jobs](int row) { return jobs->visualItemRect(jobs->item(row)).center(); };
  // Job 1 selected, the pointer on job 3: job 3 takes job 1's machines and
  // follows it everywhere.
  pick_job(1);
  QMenu menu;
  e.fill_job_list_menu(menu, line_at(2));
  QCOMPARE(menu.actions().size(), 1);
  QCOMPARE(menu.actions().front()->text(), QStringLiteral("Copy assignements of Job_1 to Job_3"));
  menu.actions().front()->trigger();
  for (int m : {1}) QCOMPARE(labels(m), (Labels{"Job_1", "Job_3", "Job_4", "Job_2"}));
  for (int m : {3, 5, 7}) QCOMPARE(labels(m), (Labels{"Job_1", "Job_3", "Job_2"}));
  for (int m : {4, 6, 8}) QVERIFY(labels(m).empty());
  QCOMPARE(undo_count(), 2);
  QCOMPARE(jobs->currentItem()->text(), QStringLiteral("Job_3"));
  QCOMPARE(e.step_selector(2)->currentText(), QStringLiteral("Mach_3"));
  // Across orders the copy is refused and does nothing.
  QMenu refused;
  e.fill_job_list_menu(refused, line_at(3));
  QCOMPARE(refused.actions().front()->text(), QStringLiteral("Invalid Job selection!"));
  const SCH before(current());
  refused.actions().front()->trigger();
  QCOMPARE(same_sequences(current(), before), 1);
  QCOMPARE(undo_count(), 2);
  // Below the lines there is no target.
  pick(e.order_selector(), QStringLiteral("Order_2"));
  const QPoint below(5, jobs->visualItemRect(jobs->item(1)).bottom() + 4);
  QVERIFY(below.y() < jobs->viewport()->height());
  QMenu outside;
  e.fill_job_list_menu(outside, below);
  QCOMPARE(outside.actions().front()->text(), QStringLiteral("No Jobs here!"));
}

// Regression: the right press selected the line under the pointer before
// the menu was built, so source and target were one job and the copy could
// never be carried out ("Invalid Job selection!"); the menu key aimed at
// the selected line in the same way. Driven through the window system, as
// a planner's mouse and keyboard are.
void ScheduleEditorTest::a_right_click_copies_from_the_selected_job_to_the_job_under_the_pointer() {
  Problem& problem = app_->problem();
  problem = Problem{};
  load_example("busy_shop.sif", 3);
  show_and_modify();
  QVERIFY(QTest::qWaitForWindowActive(&window()));
  ScheduleEditor& e = editor();
  QListWidget* jobs = e.job_list();
  pick(e.order_selector(), QStringLiteral("Order_4"));
  pick_job(13);
  const auto line_of = [jobs](int job) {
    const auto found = jobs->findItems(QStringLiteral("Job_%1").arg(job), Qt::MatchExactly);
    return found.isEmpty() ? QPoint() : jobs->visualItemRect(found.front()).center();
  };
  // The menu as it pops up: its caption, then its action carried out.
  QString caption;
  const auto take_menu = [&caption] {
    QTimer::singleShot(0, [&caption] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || menu->actions().isEmpty()) return;
      caption = menu->actions().front()->text();
      menu->actions().front()->trigger();
      menu->close();
    });
  };
  struct Way {
    const char* name;
    int source, target;
  };
  for (const Way way : {Way{"mouse", 13, 14}, Way{"menu key", 14, 15}}) {
    pick_job(way.source);
    const int undo_before = undo_count();
    caption.clear();
    take_menu();
    const QPoint at = line_of(way.target);
    if (QString::fromLatin1(way.name) == QLatin1String("mouse")) {
      QTest::mouseClick(window().windowHandle(), Qt::RightButton, {},
                        jobs->viewport()->mapTo(&window(), at));
    } else {
      // Qt aims the key's menu at the selected line; the pointer is on the target.
      QCursor::setPos(jobs->viewport()->mapToGlobal(at));
      jobs->setFocus(Qt::OtherFocusReason);
      const QPoint aimed = jobs->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
      QContextMenuEvent key(QContextMenuEvent::Keyboard, aimed, jobs->mapToGlobal(aimed));
      QApplication::sendEvent(jobs, &key);
    }
    QTRY_COMPARE(
        caption,
        QStringLiteral("Copy assignements of Job_%1 to Job_%2").arg(way.source).arg(way.target));
    // The target took the source's route and machines and follows it on
    // every machine; the schedule is timed again; one undo entry.
    JobAssignment source{}, target{};
    current().read_job_assignment(way.source, source);
    current().read_job_assignment(way.target, target);
    QVERIFY(target == source);
    for (const TASK* t = current().job_first[way.target]; t != nullptr; t = t->next_in_job) {
      const TASK* before = t->prev_on_machine;
      QVERIFY(before != nullptr);
      QCOMPARE(before->job, way.source);
      QVERIFY(t->StartT >= before->EndT);
    }
    SCH timed = current();
    evaluate(timed, problem);
    for (const TASK* t = current().job_first[way.target]; t != nullptr; t = t->next_in_job) {
      QCOMPARE(t->EndT, timed.task_of_job_on_machine(way.target, t->machine)->EndT);
    }
    QCOMPARE(undo_count(), undo_before + 1);
    QCOMPARE(jobs->currentItem()->text(), QStringLiteral("Job_%1").arg(way.target));
  }
}

void ScheduleEditorTest::show_details_from_the_sequence_list() {
  show_and_modify();
  ScheduleEditor& e = editor();
  pick(e.machine_selector(), QStringLiteral("Mach_1"));
  QListWidget* list = e.sequence_list();
  QMenu menu;
  e.fill_sequence_menu(menu, list->visualItemRect(list->item(1)).center());
  QCOMPARE(menu.actions().size(), 2);
  QCOMPARE(menu.actions()[0]->text(), QStringLiteral("Job_4 <-> Order_2"));
  QCOMPARE(menu.actions()[1]->text(), QStringLiteral("Show Detailes"));
  menu.actions()[1]->trigger();
  QCOMPARE(e.order_selector()->currentText(), QStringLiteral("Order_2"));
  QCOMPARE(e.job_list()->currentItem()->text(), QStringLiteral("Job_4"));
  QCOMPARE(e.route_selector()->currentText(), QStringLiteral("Route_23"));
  QCOMPARE(e.machine_selector()->currentText(), QStringLiteral("Mach_1"));
  QCOMPARE(list->selectedItems().size(), 1);
  QCOMPARE(list->selectedItems().front()->text(), QStringLiteral("Job_4"));
  // Below the lines nothing is remembered.
  QMenu empty;
  e.fill_sequence_menu(empty, QPoint(5, list->viewport()->height() - 2));
  QCOMPARE(empty.actions()[0]->text(), QStringLiteral("No Jobs here!"));
  QVERIFY(!empty.actions()[1]->isEnabled());
  QCOMPARE(undo_count(), 1);
}

void ScheduleEditorTest::set_focus_from_lists_and_bars() {
  show_results();
  ScheduleEditor& e = editor();
  // Before "Modify schedule": setting the focus fills the editor first.
  QListView* orders = page(ChartPage::kOrder).list_view();
  QMenu order_menu;
  e.fill_list_focus_menu(order_menu, page(ChartPage::kOrder),
                         orders->visualRect(orders->model()->index(1, 0)).center());
  QCOMPARE(order_menu.actions().front()->text(), QStringLiteral(" Set focus on the Order_2"));
  order_menu.actions().front()->trigger();
  QVERIFY(window().button(QStringLiteral("Save Changes"))->isEnabled());
  QCOMPARE(e.order_selector()->currentText(), QStringLiteral("Order_2"));
  QCOMPARE(texts(e.job_list()), QStringList({"Job_4", "Job_5"}));
  // A bar of the machine chart sets the focus on its machine.
  const GanttSeries& bars = page(ChartPage::kMachine).current();
  const GanttBar* on_six = nullptr;
  for (const GanttBar& b : bars.bars) {
    if (b.machine == 6 && b.kind == BarKind::kCalendar) on_six = &b;
  }
  QVERIFY(on_six != nullptr);
  QMenu bar_menu;
  e.fill_chart_focus_menu(bar_menu, GanttKind::kMachine, on_six);
  QCOMPARE(bar_menu.actions().front()->text(), QStringLiteral(" Set focus on the Mach_6"));
  bar_menu.actions().front()->trigger();
  QCOMPARE(e.machine_selector()->currentText(), QStringLiteral("Mach_6"));
  QCOMPARE(texts(e.sequence_list()), QStringList({"Job_3"}));
  // A job: its order, then the job itself.
  QMenu job_menu;
  GanttBar job_bar;
  job_bar.row = 3.2;
  e.fill_chart_focus_menu(job_menu, GanttKind::kJob, &job_bar);
  QCOMPARE(job_menu.actions().front()->text(), QStringLiteral(" Set focus on the Job_3"));
  job_menu.actions().front()->trigger();
  QCOMPARE(e.order_selector()->currentText(), QStringLiteral("Order_1"));
  QCOMPARE(e.job_list()->currentItem()->text(), QStringLiteral("Job_3"));
  QCOMPARE(e.step_selector(1)->currentText(), QStringLiteral("Mach_2"));
  // No bar or line: the menu says so and does nothing.
  QMenu none;
  e.fill_chart_focus_menu(none, GanttKind::kOrder, nullptr);
  QCOMPARE(none.actions().front()->text(), QStringLiteral("No Orders here!"));
  none.actions().front()->trigger();
  QCOMPARE(e.job_list()->currentItem()->text(), QStringLiteral("Job_3"));
  // The chart's own context menu carries the item first.
  GanttChartWidget& chart = *page(ChartPage::kMachine).chart();
  QMenu from_chart;
  emit chart.context_menu_about_to_show(&from_chart, GanttHit{});
  QCOMPARE(from_chart.actions().front()->text(), QStringLiteral("No Machines here!"));
  QCOMPARE(undo_count(), 1);
}

void ScheduleEditorTest::show_buttons_and_auto_show() {
  show_and_modify();
  ScheduleEditor& e = editor();
  pick(e.machine_selector(), QStringLiteral("Mach_4"));
  e.button(QStringLiteral("Show Machine "))->click();
  QCOMPARE(window().chart_pages()->currentIndex(), static_cast<int>(ChartPage::kMachine));
  const SelectionListModel& machines = *page(ChartPage::kMachine).list();
  for (int m = 1; m <= 9; ++m) QCOMPARE(machines.ticked(m), m == 4);
  for (const GanttBar& b : page(ChartPage::kMachine).current().bars) QCOMPARE(b.machine, 4);
  // "All Orders" ticks every order; an order ticks itself.
  e.button(QStringLiteral("Show Order"))->click();
  QCOMPARE(window().chart_pages()->currentIndex(), static_cast<int>(ChartPage::kOrder));
  QVERIFY(page(ChartPage::kOrder).list()->ticked(1) && page(ChartPage::kOrder).list()->ticked(2));
  pick(e.order_selector(), QStringLiteral("Order_2"));
  e.button(QStringLiteral("Show Job"))->click();
  QCOMPARE(window().chart_pages()->currentIndex(), static_cast<int>(ChartPage::kJob));
  const SelectionListModel& jobs = *page(ChartPage::kJob).list();
  for (int j = 1; j <= 5; ++j) QCOMPARE(jobs.ticked(j), j >= 4);
  // The "Auto show" boxes exclude each other and act when ticked and on
  // every later change.
  QCheckBox* by_machine = e.auto_show(GanttKind::kMachine);
  QCheckBox* by_order = e.auto_show(GanttKind::kOrder);
  QCheckBox* by_job = e.auto_show(GanttKind::kJob);
  QCOMPARE(by_machine->text(), QStringLiteral("Auto show"));
  by_order->setChecked(true);
  QCOMPARE(window().chart_pages()->currentIndex(), static_cast<int>(ChartPage::kOrder));
  for (int o = 1; o <= 2; ++o) QCOMPARE(page(ChartPage::kOrder).list()->ticked(o), o == 2);
  by_machine->setChecked(true);
  QVERIFY(!by_order->isChecked());
  pick(e.machine_selector(), QStringLiteral("Mach_7"));
  QCOMPARE(window().chart_pages()->currentIndex(), static_cast<int>(ChartPage::kMachine));
  for (int m = 1; m <= 9; ++m) QCOMPARE(machines.ticked(m), m == 7);
  by_job->setChecked(true);
  QVERIFY(!by_machine->isChecked() && !by_order->isChecked());
  pick(e.order_selector(), QStringLiteral("Order_1"));
  QCOMPARE(window().chart_pages()->currentIndex(), static_cast<int>(ChartPage::kJob));
  for (int j = 1; j <= 5; ++j) QCOMPARE(jobs.ticked(j), j <= 3);
  // The show buttons and boxes go with the charts.
  window().check_box(QStringLiteral("Show Gantt Charts"))->setChecked(false);
  QVERIFY(!e.button(QStringLiteral("Show Job"))->isVisible());
  QVERIFY(!by_job->isVisible());
  window().check_box(QStringLiteral("Show Gantt Charts"))->setChecked(true);
  QVERIFY(e.button(QStringLiteral("Show Machine "))->isVisible());
}

void ScheduleEditorTest::dragging_a_bar_within_its_row_and_to_another_machine() {
  show_and_modify();
  window().chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kMachine));
  GanttChartWidget& chart = *page(ChartPage::kMachine).chart();
  QTest::qWait(10);
  // Job 2, last on machine 1, dragged before job 1.
  const TASK* first = current().task_of_job_on_machine(1, 1);
  drag(bar_of(2, 1), drop_point(2, 1, 1, first->StartT - 0.5));
  QCOMPARE(labels(1), (Labels{"Job_2", "Job_1", "Job_4"}));
  QCOMPARE(undo_count(), 2);
  QVERIFY(chart.drop_refusal().isEmpty());
  // The editor shows the machine the bar went to.
  QCOMPARE(editor().machine_selector()->currentText(), QStringLiteral("Mach_1"));
  QCOMPARE(editor().sequence_lines(), labels(1));
  // Job 4 (step 1 of order 2, which allows machines 1 and 2) dragged onto
  // machine 2's row, between jobs 3 and 5.
  const TASK* three = current().task_of_job_on_machine(3, 2);
  const TASK* five = current().task_of_job_on_machine(5, 2);
  const double between = (three->StartT + three->EndT + five->StartT + five->EndT) / 4.0;
  drag(bar_of(4, 1), drop_point(4, 1, 2, between), QStringLiteral("schedule_editor_dragging"));
  QCOMPARE(labels(1), (Labels{"Job_2", "Job_1"}));
  QCOMPARE(labels(2), (Labels{"Job_3", "Job_4", "Job_5"}));
  QCOMPARE(current().machine_count[2], 3);
  JobAssignment a{};
  current().read_job_assignment(4, a);
  QCOMPARE(a[1], 2);
  QCOMPARE(undo_count(), 3);
  QCOMPARE(editor().machine_selector()->currentText(), QStringLiteral("Mach_2"));
  QCOMPARE(editor().sequence_list()->selectedItems().front()->text(), QStringLiteral("Job_4"));
  // A click on a bar is no drag; undo takes back one drop at a time.
  QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, bar_of(3, 2));
  QCOMPARE(undo_count(), 3);
  window().button(QStringLiteral("Undo"))->click();
  QCOMPARE(labels(1), (Labels{"Job_2", "Job_1", "Job_4"}));
  QCOMPARE(labels(2), (Labels{"Job_3", "Job_5"}));
  testing::save_screenshot(&window(), QStringLiteral("schedule_editor_after_drops"));
}

void ScheduleEditorTest::a_drop_on_a_machine_not_allowed_changes_nothing() {
  show_and_modify();
  window().chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kMachine));
  GanttChartWidget& chart = *page(ChartPage::kMachine).chart();
  QTest::qWait(10);
  const SCH before(current());
  // Job 4's step may go to machines 1 and 2 only; machine 3 serves step 2.
  const QPoint from = bar_of(4, 1);
  const QPoint onto(from.x(), row_point(3, 0).y());
  QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&chart, (from + onto) / 2);
  QTest::mouseMove(&chart, onto);
  QVERIFY(chart.bar_dragging());
  testing::save_screenshot(&window(), QStringLiteral("schedule_editor_refused_drag"));
  QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, onto);
  QVERIFY(!chart.bar_dragging());
  QCOMPARE(same_sequences(current(), before), 1);
  QCOMPARE(undo_count(), 1);
  QCOMPARE(chart.drop_refusal(),
           QStringLiteral("Mach_3 is not allowed for step 1 of Job_4: Order_2 allows Mach_1, "
                          "Mach_2 there."));
  // Escape ends a drag without a drop.
  QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(&chart, from + QPoint(0, 20));
  QTest::mouseMove(&chart, row_point(2, 0));
  QTest::keyClick(&chart, Qt::Key_Escape);
  QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, row_point(2, 0));
  QCOMPARE(same_sequences(current(), before), 1);
  QCOMPARE(undo_count(), 1);
}

void ScheduleEditorTest::diagnostics_while_show_messages_is_ticked() {
  show_and_modify();
  ScheduleEditor& e = editor();
  window().check_box(QStringLiteral("Show Messages"))->setChecked(true);
  ui_->messages.clear();
  pick_job(3);
  QCOMPARE(ui_->messages,
           (Labels{"ListBox2 Onchange load ComboBox2",
                   "ComboBox2 Onchange load ComboBox3-ComboBox6", "Combobox3 Onchange save machine",
                   "Combobox1 Onchange load job sequence on machine!"}));
  ui_->messages.clear();
  pick(e.step_selector(4), QStringLiteral("Mach_7"));
  QCOMPARE(ui_->messages, (Labels{"Combobox6 Onchange save machine",
                                  " calc_obj_and_show_sch_data () calculate schedule data",
                                  "show_sch_data() refresh the data on screen!",
                                  "Combobox1 Onchange load job sequence on machine!"}));
  ui_->messages.clear();
  pick(e.order_selector(), QStringLiteral("Order_2"));
  QCOMPARE(ui_->messages,
           (Labels{"ComboBox7 Onchange load ListBox2", "ComboBox7 Onchange calls ListBox2Clisck",
                   "ListBox2 Onchange load ComboBox2",
                   "ComboBox2 Onchange load ComboBox3-ComboBox6", "Combobox3 Onchange save machine",
                   "Combobox1 Onchange load job sequence on machine!"}));
  ui_->messages.clear();
  select_lines({0});
  e.button(QStringLiteral("Up"))->click();
  QCOMPARE(ui_->messages, (Labels{"Move Up button changes the job sequence!"}));
  ui_->messages.clear();
  e.button(QStringLiteral("Down"))->click();
  QCOMPARE(ui_->messages, (Labels{"Move Down button changes the job sequence!",
                                  " calc_obj_and_show_sch_data() saves the ListBox1 job sequence! ",
                                  " calc_obj_and_show_sch_data () calculate schedule data",
                                  "show_sch_data() refresh the data on screen!"}));
}

void ScheduleEditorTest::the_rescheduling_view_keeps_the_schedule_as_it_is() {
  app_->state().operator_priority[6] = 2;
  show_and_modify();
  ScheduleEditor& e = editor();
  for (const char* b : {"Up", "Down", "Top", "Bottom", "Join", "Unselect", "Sel. Order",
                        "Sel. Prod", "Build batch"}) {
    QVERIFY2(!e.button(QString::fromLatin1(b))->isVisible(), b);
  }
  QVERIFY(!e.route_selector()->isEnabled());
  for (int s = 1; s <= 4; ++s) QVERIFY(!e.step_selector(s)->isEnabled());
  // The lists, selectors and show buttons stay.
  QVERIFY(e.machine_selector()->isEnabled());
  QCOMPARE(e.sequence_list()->count(), 3);
  QVERIFY(e.button(QStringLiteral("Show Machine "))->isVisible());
  // A drag on the machine chart pans the view and moves no bar.
  window().chart_pages()->setCurrentIndex(static_cast<int>(ChartPage::kMachine));
  GanttChartWidget& chart = *page(ChartPage::kMachine).chart();
  QTest::qWait(10);
  const SCH before(current());
  drag(bar_of(2, 1), row_point(2, 0));
  QVERIFY(!chart.bar_dragging());
  QCOMPARE(same_sequences(current(), before), 1);
  // Back in the scheduling view the bars can be dragged again.
  window().close();
  app_->state().operator_priority[6] = 1;
  show_and_modify();
  QVERIFY(e.button(QStringLiteral("Up"))->isVisible());
  QVERIFY(e.route_selector()->isEnabled());
}

void ScheduleEditorTest::a_planner_batches_the_busiest_machine_of_the_busy_shop() {
  Problem& problem = app_->problem();
  problem = Problem{};
  load_example("busy_shop.sif");
  show_and_modify();
  ScheduleEditor& e = editor();
  int busiest = 1;
  for (int m = 1; m <= current().n_machines; ++m) {
    if (current().machine_count[m] > current().machine_count[busiest]) busiest = m;
  }
  pick(e.machine_selector(), QStringLiteral("Mach_%1").arg(busiest));
  e.auto_show(GanttKind::kMachine)->setChecked(true);
  e.button(QStringLiteral("Build batch"))->click();
  // Every order's jobs now stand together on the machine.
  std::vector<int> orders;
  for (const std::string& line : labels(busiest)) {
    const int o = problem.Jobs[static_cast<size_t>(label_number(line))].O_ID;
    if (orders.empty() || orders.back() != o) orders.push_back(o);
  }
  std::vector<int> sorted = orders;
  std::sort(sorted.begin(), sorted.end());
  QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
  QCOMPARE(e.sequence_lines(), labels(busiest));
  QCOMPARE(window().chart_pages()->currentIndex(), static_cast<int>(ChartPage::kMachine));
  pick_job(current().machine_first[busiest]->job);
  testing::save_screenshot(&window(), QStringLiteral("schedule_editor_busy_shop"));
}

}  // namespace vema

int main(int argc, char** argv) {
  vema::GuardedApplication app(argc, argv);
  vema::ScheduleEditorTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "schedule_editor_test.moc"
