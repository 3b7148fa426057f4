#include "viewer/gantt_chart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "viewer/chart_fixture.h"

namespace vema {
namespace {

using testing::ChartShop;

const char* colour_name(BarColour c) {
  switch (c) {
    case BarColour::kSetup:
      return "Setup";
    case BarColour::kIntime:
      return "Intime";
    case BarColour::kLate:
      return "Late";
    case BarColour::kConstraint:
      return "Constraint";
    case BarColour::kPlanned:
      return "Planned";
    case BarColour::kFrozen:
      return "yellow";
  }
  return "?";
}

// "start-end @row mark colour" for each bar, in series order.
std::vector<std::string> bars_of(const GanttSeries& s) {
  std::vector<std::string> out;
  for (const GanttBar& b : s.bars) {
    char row[16];
    std::snprintf(row, sizeof row, "%g", b.row);
    out.push_back(std::to_string(b.start) + "-" + std::to_string(b.end) + " @" + row + " " +
                  mark_text(b) + " " + colour_name(b.colour));
  }
  return out;
}

Selection all_of(int n) { return Selection(static_cast<size_t>(n) + 1, 1); }

ChartRecords records_of(const ChartShop& s) {
  return ChartRecords{s.schedule, s.orders, s.jobs, s.machines};
}

TEST(GanttCharts, JobChartDrawsWindowSpanAndTaskBarsFromTheLastJob) {
  ChartShop shop;
  shop.jobs[1].frozen_steps = 1;  // the marker comes before step 1's own bars only
  GanttSeries s;
  draw_job_chart(records_of(shop), all_of(4), 0, s);
  const std::vector<std::string> want = {
      // job 4: a task with a setup of length 0 still draws its setup bar
      "5-100 @4.2 2 Constraint", "5-15 @4.1 4 Planned", "5-5 @4 3 Setup", "5-15 @4 3 Intime",
      // job 3, no tasks: only the order window and the job span
      "5-100 @3.2 2 Constraint", "0-0 @3.1 3 Planned",
      // job 2, no setup: one bar, ending exactly at CET 30 is in time
      "0-30 @2.2 1 Constraint", "15-30 @2.1 2 Planned", "15-30 @2 1 Intime",
      // job 1: frozen step 1, setups on both steps, late second step
      "0-30 @1.2 1 Constraint", "0-38 @1.1 1 Planned", "5-15 @1.2 f yellow", "0-5 @1 1 Setup",
      "5-15 @1 1 Intime", "15-18 @1 2 Setup", "18-38 @1 2 Late"};
  EXPECT_EQ(bars_of(s), want);
  EXPECT_EQ(s.begin[1], 9);
  EXPECT_EQ(s.end[1], 16);
  EXPECT_EQ(s.begin[3], s.end[3] - 2);
}

TEST(GanttCharts, MachineChartDrawsCalendarsThenTasksLabelledByJob) {
  ChartShop shop;
  shop.machines[1].frozen_tasks = 1;
  GanttSeries s;
  Selection ticked = all_of(3);
  draw_machine_chart(records_of(shop), ticked, 0.5, s);
  const std::vector<std::string> want = {
      // machine 3 has no calendar intervals: no calendar bars
      "5-5 @3.5 4 Setup",         "5-15 @3.5 4 Intime", "0-50 @2.7 1 Constraint",
      "60-200 @2.7 2 Constraint", "15-18 @2.5 1 Setup", "18-38 @2.5 1 Late",
      "0-20 @1.7 1 Constraint",   "5-15 @1.7 f yellow", "0-5 @1.5 1 Setup",
      "5-15 @1.5 1 Intime",       "15-30 @1.5 2 Intime"};
  EXPECT_EQ(bars_of(s), want);

  // Unticking every line empties the chart.
  draw_machine_chart(records_of(shop), Selection(4, 0), 0, s);
  EXPECT_TRUE(s.bars.empty());
}

TEST(GanttCharts, OrderChartWithAndWithoutDetails) {
  ChartShop shop;
  shop.jobs[1].frozen_steps = 2;
  GanttSeries s;
  draw_order_chart(records_of(shop), all_of(2), 0, false, s);
  EXPECT_EQ(bars_of(s), (std::vector<std::string>{"5-100 @2.2 w Constraint", "0-15 @2 2 Intime",
                                                  "0-30 @1.2 w Constraint", "0-38 @1 1 Late"}));

  draw_order_chart(records_of(shop), all_of(2), 0, true, s);
  EXPECT_EQ(bars_of(s), (std::vector<std::string>{
                            "5-100 @2.2 w Constraint", "0-15 @2.1 2 Planned", "0-0 @2 3 Intime",
                            "5-15 @2 4 Intime", "0-30 @1.2 w Constraint", "0-38 @1.1 1 Planned",
                            "0-38 @1.2 f yellow", "0-38 @1 1 Late", "15-30 @1 2 Intime"}));
}

TEST(GanttCharts, OnlyTickedObjectsAreDrawnAndTheFirstFortyStartTicked) {
  const Selection fresh = default_selection(45);
  ASSERT_EQ(fresh.size(), 46u);
  EXPECT_EQ(fresh[0], 0);
  EXPECT_EQ(fresh[40], 1);
  EXPECT_EQ(fresh[41], 0);
  EXPECT_EQ(fresh[45], 0);

  ChartShop shop;
  GanttSeries s;
  Selection only_two(5, 0);
  only_two[2] = 1;
  draw_job_chart(records_of(shop), only_two, 0, s);
  for (const GanttBar& b : s.bars) EXPECT_EQ(b.job, 2);
  EXPECT_EQ(s.end[1], s.begin[1]);
}

TEST(GanttCharts, SelectLateAndOverloaded) {
  ChartShop shop;
  Selection ticked = all_of(4);
  EXPECT_EQ(select_late_jobs(records_of(shop), ticked), 1);
  EXPECT_EQ(ticked, (Selection{0, 1, 0, 0, 0}));
  EXPECT_EQ(select_late_orders(records_of(shop), ticked), 1);
  EXPECT_EQ(ticked, (Selection{0, 1, 0}));
  // Machine 1 ends at 30 after its last interval's 20; machine 2 ends inside
  // its calendar; machine 3 has tasks but no calendar and is never ticked.
  EXPECT_EQ(select_overloaded_machines(records_of(shop), ticked), 1);
  EXPECT_EQ(ticked, (Selection{0, 1, 0, 0}));
  // Overloaded means ending after the last interval: machine 2's last task
  // ends at 38.
  struct Case {
    int last_end;
    bool overloaded;
  };
  for (const Case c : {Case{37, true}, Case{38, false}, Case{39, false}}) {
    ChartShop edge;
    ChartShop::set_calendar(edge.machines[2], {{0, 10}, {20, c.last_end}});
    Selection marks = all_of(3);
    select_overloaded_machines(records_of(edge), marks);
    EXPECT_EQ(marks[2], c.overloaded ? 1 : 0) << "last interval ends at " << c.last_end;
  }

  shop.orders[1].CET = 38;  // now nothing ends late
  shop.orders[1].order_end = 38;
  EXPECT_EQ(select_late_jobs(records_of(shop), ticked), 0);
  EXPECT_EQ(ticked, Selection(5, 0));
  EXPECT_EQ(select_late_orders(records_of(shop), ticked), 0);
}

// What the chart says when "Select Late" or "Sel. Overloaded" ticks
// nothing: each kind its own words, and selecting found nothing exactly
// when the notice is due.
TEST(GanttCharts, NothingSelectedNotices) {
  EXPECT_STREQ(nothing_selected_notice(GanttKind::kMachine), "No machine is overloaded");
  EXPECT_STREQ(nothing_selected_notice(GanttKind::kJob), "No job is late");
  EXPECT_STREQ(nothing_selected_notice(GanttKind::kOrder), "No order is late");
  ChartShop shop;
  shop.machines[1].calendar[1].ET = 30;  // machine 1's last task ends exactly there
  Selection ticked;
  EXPECT_EQ(select_overloaded_machines(records_of(shop), ticked), 0);
  EXPECT_EQ(ticked, Selection(4, 0));
}

TEST(GanttCharts, HitTestFindsTheBarDrawnOnTop) {
  ChartShop shop;
  GanttSeries current, initial;
  draw_job_chart(records_of(shop), all_of(4), 0, current);
  initial.reset(0, 0.5);
  const auto hit = [&](double t, double r) {
    const GanttHit h = hit_chart(current, initial, t, r, 0.15, 0.0);
    return h.bar < 0 ? std::string("none") : bars_of(current)[static_cast<size_t>(h.bar)];
  };
  EXPECT_EQ(hit(10, 1), "5-15 @1 1 Intime");  // the task over window and span
  EXPECT_EQ(hit(2, 1), "0-5 @1 1 Setup");
  EXPECT_EQ(hit(35, 1.05), "18-38 @1 2 Late");
  EXPECT_EQ(hit(35, 1.2), "0-38 @1.1 1 Planned");  // beyond the task bars, in the span
  EXPECT_EQ(hit(60, 3.2), "5-100 @3.2 2 Constraint");
  // A boundary shared by two bars of one layer belongs to the one drawn
  // later, which lies on top.
  EXPECT_EQ(hit(5, 1), "5-15 @1 1 Intime");
  EXPECT_EQ(hit(15, 1), "15-18 @1 2 Setup");
  EXPECT_EQ(hit(18, 1), "18-38 @1 2 Late");
  EXPECT_EQ(hit(150, 1), "none");
  EXPECT_EQ(hit(10, 9), "none");
  EXPECT_EQ(hit_bar(current, 1e300, -1e300, 0.1, 0), -1);

  // The initial state's bars lie half a row lower and win within a layer.
  draw_job_chart(records_of(shop), all_of(4), 0.5, initial);
  const GanttHit h = hit_chart(current, initial, 10, 1.5, 0.15, 0.0);
  EXPECT_EQ(h.series, 1);
  EXPECT_EQ(bars_of(initial)[static_cast<size_t>(h.bar)], "5-15 @1.5 1 Intime");
}

TEST(GanttCharts, ExtentCoversActiveSeriesOnly) {
  ChartShop shop;
  GanttSeries current, initial;
  draw_machine_chart(records_of(shop), all_of(3), 0, current);
  draw_machine_chart(records_of(shop), all_of(3), 0.5, initial);
  initial.active = false;
  GanttExtent e;
  e.add(current);
  e.add(initial);
  EXPECT_FALSE(e.empty);
  EXPECT_EQ(e.time_lo, 0);
  EXPECT_EQ(e.time_hi, 200);
  EXPECT_DOUBLE_EQ(e.row_lo, 1);
  EXPECT_DOUBLE_EQ(e.row_hi, 3);
}

TEST(GanttCharts, TooltipsTellWhatABarStandsFor) {
  ChartShop shop;
  GanttSeries s;
  draw_job_chart(records_of(shop), all_of(4), 0, s);
  const GanttBar& late = s.bars.back();  // job 1 step 2 processing
  EXPECT_EQ(describe_bar(late),
            "Job_1 of Order_1\nMach_2, step 2\nSetup: 3 (15 to 18)\nStart: 15\nEnd: 38\n"
            "Due time: 30\nLateness: 8 (late)");
  const GanttBar& in_time = s.bars[8];  // job 2
  EXPECT_EQ(describe_bar(in_time),
            "Job_2 of Order_1\nMach_1, step 1\nSetup: none\nStart: 15\nEnd: 30\nDue time: 30\n"
            "Lateness: 0 (in time)");
  EXPECT_EQ(describe_bar(s.bars[0]), "Order_2 time window\nEarliest start: 5\nDue time: 100");

  draw_machine_chart(records_of(shop), all_of(3), 0, s);
  EXPECT_EQ(describe_bar(s.bars[3]), "Mach_2 availability interval 2\nFrom 60 to 200");
}

}  // namespace
}  // namespace vema
