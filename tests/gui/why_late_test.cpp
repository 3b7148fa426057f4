// "Why late?" in the results window, driven as a planner would: the entry on
// a late job's bar of each Gantt chart, the chain marked on the machine
// chart, the panel with its links to jobs, Esc and a second "Why late?",
// the marks following an edit, and a task bar's tooltip line.
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <set>
#include <utility>

#include "app/application.h"
#include "gui/gui_test_support.h"
#include "schedule/wait_chain.h"
#include "viewer/wait_texts.h"
#include "viewer/windows/gantt_chart_widget.h"
#include "viewer/windows/gantt_page.h"
#include "viewer/windows/results_window.h"
#include "viewer/windows/selection_list_model.h"
#include "viewer/windows/why_late_panel.h"

namespace vema {

using ChartPage = ResultsWindow::ChartPage;

class WhyLateWindowTest : public testing::ApplicationTest {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void why_late_on_each_chart_marks_exactly_the_chain();
  void esc_clear_and_a_second_why_late_clear_it();
  void the_panel_links_to_the_jobs_that_held_a_machine();
  void the_marks_follow_an_edit();
  void a_task_bars_tooltip_says_what_it_waited_for();

 private:
  ResultsWindow& window() { return *app_->windows().results; }
  WhyLatePanel& panel() { return *window().why_late(); }
  GanttPage& page(ChartPage p) { return *window().gantt_page(p); }
  const SCH& current() { return app_->state().current_schedule; }
  // The worst late job of the current schedule.
  int worst_late_job();
  // Picks "Why late?" from the context menu of a bar of the job on the
  // page's chart (drawing the job's object there first); returns whether
  // the entry was there and checked before.
  bool why_late_from(ChartPage p, int job);
  // The bars the machine chart should mark for the job's chain, by index.
  std::set<size_t> chain_bars(int job);
  std::set<size_t> lit(ChartPage p);
};

void WhyLateWindowTest::init() {
  start_application();
  app_->state().operator_priority[6] = 1;
  load_example("busy_shop.sif");
  show_results();
}

void WhyLateWindowTest::cleanup() {
  close_results();
  stop_application();
}

int WhyLateWindowTest::worst_late_job() {
  const Problem& p = app_->problem();
  const std::vector<int> late = late_jobs_worst_first(current(), p.Orders, p.Jobs);
  return late.empty() ? 0 : late.front();
}

bool WhyLateWindowTest::why_late_from(ChartPage p, int job) {
  GanttPage& g = page(p);
  window().chart_pages()->setCurrentWidget(&g);
  const int object = p == ChartPage::kJob ? job
                     : p == ChartPage::kOrder
                         ? app_->problem().Jobs[static_cast<size_t>(job)].O_ID
                         : current().job_last[static_cast<size_t>(job)]->machine;
  if (g.list()->ticks().size() <= static_cast<size_t>(object) ||
      g.list()->ticks()[static_cast<size_t>(object)] == 0) {
    Selection ticks(static_cast<size_t>(object) + 1, 0);
    ticks[static_cast<size_t>(object)] = 1;
    window().show_only(p, ticks);
  }
  // On the order chart, the order's bar: "Why late?" explains its job
  // that ends last.
  const std::vector<GanttBar>& bars = g.current().bars;
  int hit = -1;
  for (size_t b = 0; b < bars.size() && hit < 0; ++b) {
    const bool order_bar =
        p == ChartPage::kOrder && bars[b].kind == BarKind::kOrderBar && bars[b].order == object;
    if (bars[b].job == job || order_bar) hit = static_cast<int>(b);
  }
  if (hit < 0) return false;
  QMenu menu;
  emit g.chart()->context_menu_about_to_show(&menu, GanttHit{0, hit});
  for (QAction* a : menu.actions()) {
    if (a->text() != QStringLiteral("Why late?")) continue;
    const bool checked = a->isChecked();
    a->trigger();
    return checked;
  }
  qWarning("no \"Why late?\" on the menu");
  return false;
}

std::set<size_t> WhyLateWindowTest::chain_bars(int job) {
  const ScheduleWaits waits(current(), app_->problem());
  std::set<std::pair<int, int>> tasks;
  for (const TASK* t : waits.chain(job).tasks()) tasks.insert({t->job, t->step});
  std::set<size_t> out;
  const std::vector<GanttBar>& bars = page(ChartPage::kMachine).current().bars;
  for (size_t b = 0; b < bars.size(); ++b) {
    const GanttBar& bar = bars[b];
    const bool task_bar = bar.kind == BarKind::kSetup || bar.kind == BarKind::kProcessing ||
                          bar.kind == BarKind::kFrozenMarker;
    if (task_bar && tasks.count({bar.job, bar.step}) != 0) out.insert(b);
  }
  return out;
}

std::set<size_t> WhyLateWindowTest::lit(ChartPage p) {
  const ChartHighlight& h = page(p).chart()->highlight();
  std::set<size_t> out;
  for (size_t b = 0; b < h.lit.size(); ++b) {
    if (h.lit[b] != 0) out.insert(b);
  }
  return out;
}

void WhyLateWindowTest::why_late_on_each_chart_marks_exactly_the_chain() {
  const int job = worst_late_job();
  QVERIFY(job > 0);
  const ScheduleWaits waits(current(), app_->problem());
  const JobChain chain = waits.chain(job);
  QVERIFY(chain.links.size() >= 2);
  const std::pair<ChartPage, bool> charts[] = {{ChartPage::kJob, false},
                                               {ChartPage::kOrder, false},
                                               {ChartPage::kOrder, true},
                                               {ChartPage::kMachine, false}};
  for (const auto& [p, details] : charts) {
    window().check_box(QStringLiteral("Show detailes "))->setChecked(details);
    panel().clear();
    QVERIFY(!why_late_from(p, job));
    QCOMPARE(panel().job(), job);
    QVERIFY(panel().isVisible());
    // The machine chart shows it, every machine of the chain drawn.
    QCOMPARE(window().chart_pages()->currentWidget(), &page(ChartPage::kMachine));
    const ChartHighlight& h = page(ChartPage::kMachine).chart()->highlight();
    QVERIFY(h.active);
    const std::set<size_t> expected = chain_bars(job);
    QVERIFY(!expected.empty());
    QCOMPARE(lit(ChartPage::kMachine), expected);
    // One link per wait for another task, each between two marked bars.
    QCOMPARE(h.links.size(), chain.links.size() - 1);
    for (const ChartHighlight::Link& l : h.links) {
      QVERIFY(expected.count(static_cast<size_t>(l.from)) == 1);
      QVERIFY(expected.count(static_cast<size_t>(l.to)) == 1);
    }
    // The machine chart shows the whole chain, closer than all of it.
    GanttChartWidget& machines = *page(ChartPage::kMachine).chart();
    for (size_t b : expected) {
      const GanttBar& bar = page(ChartPage::kMachine).current().bars[b];
      QVERIFY(machines.time_view().lo <= bar.start && bar.end <= machines.time_view().hi);
      QVERIFY(machines.row_view().lo <= bar.row && bar.row <= machines.row_view().hi);
    }
    QVERIFY(machines.time_view().span() < machines.fitted().time.span());
    // The other charts mark it too.
    QVERIFY(page(ChartPage::kJob).chart()->highlight().active);
    QVERIFY(page(ChartPage::kOrder).chart()->highlight().active);
  }
  // The panel: the heading, the summary and the levers.
  const WhyLate& shown = panel().shown();
  QVERIFY(shown.heading.find(": late by ") != std::string::npos);
  QCOMPARE(shown.rows.back().time, chain.summary.completion);
  QVERIFY(!shown.levers.empty() && shown.levers.size() <= 3);
  testing::save_screenshot(&window(), QStringLiteral("why_late"));
}

void WhyLateWindowTest::esc_clear_and_a_second_why_late_clear_it() {
  const int job = worst_late_job();
  const auto cleared = [this] {
    if (panel().job() != 0 || panel().isVisible()) return false;
    for (ChartPage p : {ChartPage::kJob, ChartPage::kMachine, ChartPage::kOrder}) {
      if (page(p).chart()->highlight().active) return false;
    }
    return true;
  };
  why_late_from(ChartPage::kMachine, job);
  QCOMPARE(panel().job(), job);
  QTest::keyClick(page(ChartPage::kMachine).chart(), Qt::Key_Escape);
  QVERIFY(cleared());

  // A second "Why late?" on the same job: checked, it clears.
  why_late_from(ChartPage::kMachine, job);
  QCOMPARE(panel().job(), job);
  QVERIFY(why_late_from(ChartPage::kMachine, job));
  QVERIFY(cleared());

  // "Why late?" on another job shows that one instead; "Clear" clears.
  why_late_from(ChartPage::kMachine, job);
  const int other = job == 1 ? 2 : 1;
  QVERIFY(!why_late_from(ChartPage::kMachine, other));
  QCOMPARE(panel().job(), other);
  panel().findChild<QPushButton*>()->click();
  QVERIFY(cleared());
  // Esc without anything shown does nothing (the chart keeps its keys).
  QTest::keyClick(page(ChartPage::kMachine).chart(), Qt::Key_Escape);
  QVERIFY(cleared());
  // Showing the results anew (a new schedule) starts clear.
  why_late_from(ChartPage::kMachine, job);
  window().show_results();
  QVERIFY(cleared());
}

void WhyLateWindowTest::the_panel_links_to_the_jobs_that_held_a_machine() {
  // A late job that waited for other jobs.
  const Problem& p = app_->problem();
  const ScheduleWaits waits(current(), p);
  int job = 0;
  const ChainWait* held = nullptr;
  JobChain chain;
  for (int j : late_jobs_worst_first(current(), p.Orders, p.Jobs)) {
    chain = waits.chain(j);
    for (const ChainWait& w : chain.summary.waits) {
      if (w.kind == WaitKind::kOtherJobs && !w.jobs.empty()) held = &w;
    }
    if (held != nullptr) {
      job = j;
      break;
    }
  }
  QVERIFY(held != nullptr);
  why_late_from(ChartPage::kMachine, job);
  const QString label = QStringLiteral("waiting for other jobs on Mach_%1").arg(held->object);
  QLabel* links = panel().jobs_of_row(label);
  QVERIFY2(links != nullptr, qPrintable(label));
  const int first = held->jobs.front();
  QVERIFY(links->text().contains(QStringLiteral("<a href=\"%1\">Job_%1</a>").arg(first)));
  emit links->linkActivated(QString::number(first));
  QCOMPARE(panel().focused_job(), first);
  QCOMPARE(panel().job(), job);
  // Its chain bars are marked more strongly; its line in the job list is
  // the current one.
  const ChartHighlight& h = page(ChartPage::kMachine).chart()->highlight();
  const std::vector<GanttBar>& bars = page(ChartPage::kMachine).current().bars;
  int focused = 0;
  for (size_t b = 0; b < bars.size(); ++b) {
    if (h.focused[b] == 0) continue;
    ++focused;
    QCOMPARE(bars[b].job, first);
    QVERIFY(h.lit[b] != 0);
  }
  QVERIFY(focused > 0);
  QCOMPARE(page(ChartPage::kJob).list_view()->currentIndex().row(), first - 1);
}

void WhyLateWindowTest::the_marks_follow_an_edit() {
  const int job = worst_late_job();
  why_late_from(ChartPage::kMachine, job);
  // The last task's machine gets its sequence reversed: the chain changes.
  const int m = current().job_last[static_cast<size_t>(job)]->machine;
  std::vector<std::string> labels;
  app_->state().current_schedule.machine_job_labels(m, labels);
  std::reverse(labels.begin(), labels.end());
  window().save_machine_sequence(m, labels);
  QCOMPARE(panel().job(), job);
  QCOMPARE(lit(ChartPage::kMachine), chain_bars(job));
  const ScheduleWaits waits(current(), app_->problem());
  QCOMPARE(panel().shown().rows.back().time, waits.chain(job).summary.completion);
}

void WhyLateWindowTest::a_task_bars_tooltip_says_what_it_waited_for() {
  window().chart_pages()->setCurrentWidget(&page(ChartPage::kMachine));
  QTest::qWait(10);
  GanttChartWidget& chart = *page(ChartPage::kMachine).chart();
  const std::vector<GanttBar>& bars = page(ChartPage::kMachine).current().bars;
  const ScheduleWaits waits(current(), app_->problem());
  int checked = 0;
  for (size_t b = 0; b < bars.size() && checked < 5; ++b) {
    const GanttBar& bar = bars[b];
    if (bar.kind != BarKind::kProcessing) continue;
    const QPoint at = chart.bar_centre({0, static_cast<int>(b)});
    const GanttHit h = chart.hit(at);
    if (h.series != 0 || h.bar != static_cast<int>(b)) continue;
    const TASK* t = current().job_first[static_cast<size_t>(bar.job)];
    while (t->step != bar.step) t = t->next_in_job;
    const std::string expected =
        describe_bar(bar) + "\n" + wait_line(*t, waits.of(*t), app_->problem().Jobs);
    QCOMPARE(chart.tooltip_at(at).toStdString(), expected);
    ++checked;
  }
  QVERIFY(checked > 0);
  // A calendar bar says no more than before.
  for (size_t b = 0; b < bars.size(); ++b) {
    if (bars[b].kind != BarKind::kCalendar) continue;
    const QPoint at = chart.bar_centre({0, static_cast<int>(b)});
    const GanttHit h = chart.hit(at);
    if (h.bar != static_cast<int>(b)) continue;
    QCOMPARE(chart.tooltip_at(at).toStdString(), describe_bar(bars[b]));
    break;
  }
}

}  // namespace vema

int main(int argc, char** argv) {
  vema::GuardedApplication app(argc, argv);
  vema::WhyLateWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "why_late_test.moc"
