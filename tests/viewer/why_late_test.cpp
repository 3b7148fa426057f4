#include "viewer/why_late.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "wait_shop.h"

namespace vema {
namespace {

using testing::build_shop;
using testing::Shop;

// A bar as (kind, job, step), to compare sets of bars.
using BarKey = std::tuple<BarKind, int, int>;

std::set<BarKey> lit_bars(const GanttSeries& series, const ChartHighlight& h) {
  std::set<BarKey> out;
  for (size_t b = 0; b < series.bars.size(); ++b) {
    if (h.lit[b] != 0) out.insert({series.bars[b].kind, series.bars[b].job, series.bars[b].step});
  }
  return out;
}

std::vector<std::pair<BarKey, BarKey>> links(const GanttSeries& series, const ChartHighlight& h) {
  std::vector<std::pair<BarKey, BarKey>> out;
  const auto key = [&](int b) {
    const GanttBar& bar = series.bars[static_cast<size_t>(b)];
    return BarKey{bar.kind, bar.job, bar.step};
  };
  for (const ChartHighlight::Link& l : h.links) out.emplace_back(key(l.from), key(l.to));
  return out;
}

Selection ticks(std::initializer_list<int> objects, int count) {
  Selection s(static_cast<size_t>(count) + 1, 0);
  for (int k : objects) s[static_cast<size_t>(k)] = 1;
  return s;
}

// Job_2 (due 30) ends at 60: its step 2 on Mach_2 waited for Job_1 there,
// which waited for its own step 1 on Mach_1, which waited for Order_1's
// earliest start. Job_2's step 1 on Mach_3 is not on the chain.
TEST(WhyLate, TheChainOfALateJobInOrderWithItsSummaryAndLevers) {
  Shop s;
  build_shop(s);
  const ScheduleWaits waits(s.schedule, s.problem);
  const WhyLate why = why_late(waits, s.problem.Orders, s.problem.Jobs, 2);
  EXPECT_EQ(why.job, 2);
  EXPECT_EQ(why.order, 2);
  EXPECT_EQ(why.heading, "Job_2 (Order_2) ends at 60, due 30: late by 30");
  EXPECT_EQ(why.tasks, (std::vector<TaskRef>{{2, 2}, {1, 2}, {1, 1}}));
  EXPECT_TRUE(why.passes(1));
  EXPECT_FALSE(why.holds({2, 1}));
  // The summary rows, with the job that held Mach_2 and Mach_1.
  const auto row = std::find_if(why.rows.begin(), why.rows.end(), [](const SummaryRow& r) {
    return r.label == "waiting for other jobs on Mach_2";
  });
  ASSERT_NE(row, why.rows.end());
  EXPECT_EQ(row->jobs, std::vector<int>{1});
  EXPECT_EQ(why.rows.back().label, "total");
  EXPECT_EQ(why.rows.back().time, 60);
  // Job_2 is the only late job: its lever is the schedule's only one.
  ASSERT_EQ(why.levers.size(), 1u);
  EXPECT_EQ(why.levers[0].rfind("Mach_", 0), 0u) << why.levers[0];
  EXPECT_NE(why.levers[0].find(": 1 late job waited "), std::string::npos) << why.levers[0];

  // A job in time gets its chain too; a job outside the schedule nothing.
  const WhyLate in_time = why_late(waits, s.problem.Orders, s.problem.Jobs, 1);
  EXPECT_EQ(in_time.heading, "Job_1 (Order_1) ends at 32, due 100: in time");
  EXPECT_EQ(in_time.tasks, (std::vector<TaskRef>{{1, 2}, {1, 1}}));
  for (int job : {0, 3, -1})
    EXPECT_TRUE(why_late(waits, s.problem.Orders, s.problem.Jobs, job).empty());
}

TEST(WhyLate, MarksExactlyTheChainsBarsAndLinksThemOnEachChart) {
  Shop s;
  build_shop(s);
  const ScheduleWaits waits(s.schedule, s.problem);
  const WhyLate why = why_late(waits, s.problem.Orders, s.problem.Jobs, 2);
  const ChartRecords records{s.schedule, s.problem.Orders, s.problem.Jobs, s.problem.Machines};
  const BarKey p11{BarKind::kProcessing, 1, 1}, p12{BarKind::kProcessing, 1, 2},
      p22{BarKind::kProcessing, 2, 2}, s22{BarKind::kSetup, 2, 2}, s12{BarKind::kSetup, 1, 2},
      s11{BarKind::kSetup, 1, 1};
  struct Case {
    const char* name;
    GanttKind kind;
    Selection ticked;
    std::set<BarKey> lit;
    std::vector<std::pair<BarKey, BarKey>> links;  // latest first
  } cases[] = {
      // Job_1 has setups on both steps, Job_2 on step 2; the links run from
      // the processing waited for to the first bar (the setup) of the task
      // that waited.
      {"machine chart",
       GanttKind::kMachine,
       ticks({1, 2, 3}, 3),
       {p11, s11, p12, s12, p22, s22},
       {{p12, s22}, {p11, s12}}},
      // Mach_1 not drawn: the link into it and out of it goes.
      {"machine chart without Mach_1",
       GanttKind::kMachine,
       ticks({2, 3}, 3),
       {p12, s12, p22, s22},
       {{p12, s22}}},
      // The job chart: the tasks, both jobs' spans (Job_1 passes the chain)
      // and Job_2's order window.
      {"job chart",
       GanttKind::kJob,
       ticks({1, 2}, 2),
       {p11,
        s11,
        p12,
        s12,
        p22,
        s22,
        {BarKind::kJobSpan, 1, 0},
        {BarKind::kJobSpan, 2, 0},
        {BarKind::kOrderWindow, 2, 0}},
       {{p12, s22}, {p11, s12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GanttSeries series;
    draw_chart(c.kind, records, c.ticked, 0, false, series);
    const ChartHighlight h = chart_highlight(series, why);
    ASSERT_TRUE(h.active);
    ASSERT_EQ(h.lit.size(), series.bars.size());
    EXPECT_EQ(lit_bars(series, h), c.lit);
    EXPECT_EQ(links(series, h), c.links);
    EXPECT_TRUE(std::none_of(h.focused.begin(), h.focused.end(), [](uint8_t f) { return f != 0; }));
  }
  // The order chart: Job_2's order and the jobs on the chain.
  GanttSeries orders;
  draw_chart(GanttKind::kOrder, records, ticks({1, 2}, 2), 0, true, orders);
  const ChartHighlight h = chart_highlight(orders, why, 1);
  for (size_t b = 0; b < orders.bars.size(); ++b) {
    const GanttBar& bar = orders.bars[b];
    SCOPED_TRACE("order chart bar " + std::to_string(b));
    const bool job_bar = bar.kind == BarKind::kJobBar;
    EXPECT_EQ(h.lit[b] != 0, job_bar || bar.order == 2);
    EXPECT_EQ(h.focused[b] != 0, job_bar && bar.job == 1);
  }
  EXPECT_TRUE(h.links.empty());
  // Nothing shown: nothing marked.
  EXPECT_FALSE(chart_highlight(orders, WhyLate{}).active);
}

TEST(WhyLate, TheViewOfTheMarkedBarsStaysInsideTheChart) {
  GanttSeries series;
  series.reset(20, 0);
  const auto add = [&series](int start, int end, double row) {
    GanttBar bar;
    bar.start = start;
    bar.end = end;
    bar.row = row;
    series.bars.push_back(bar);
  };
  add(100, 200, 5);
  add(300, 500, 6);
  add(0, 1000, 1);
  ChartHighlight h;
  h.active = true;
  const GanttView fitted{{-10, 1010}, {0.5, 20.5}};
  struct Case {
    const char* name;
    std::vector<uint8_t> lit;
    double min_rows;
    GanttView expected;
  } cases[] = {
      // 100..500 and a twentieth of it on each side; rows 5..6 and 1.5 on
      // each side, widened to 6 rows around their middle.
      {"two bars", {1, 1, 0}, 6, {{80, 520}, {2.5, 8.5}}},
      {"fewer rows asked", {1, 1, 0}, 2, {{80, 520}, {3.5, 7.5}}},
      // The rows would reach above the first: moved down into the chart.
      {"near the edge", {0, 0, 1}, 6, {{-10, 1010}, {0.5, 6.5}}},
      {"nothing marked", {0, 0, 0}, 6, fitted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.lit = c.lit;
    const GanttView v = highlight_view(series, h, fitted, c.min_rows);
    EXPECT_EQ(v.time, c.expected.time);
    EXPECT_EQ(v.rows, c.expected.rows);
  }
}

TEST(WhyLate, AnOrdersBarExplainsItsJobThatEndsLast) {
  Shop s;
  build_shop(s);
  // Order_2 has Job_2 only; a second job of it ending earlier is passed by.
  s.problem.Jobs[1].O_ID = 2;
  GanttBar bar;
  struct Case {
    BarKind kind;
    int job, order, explained;
  } cases[] = {
      {BarKind::kProcessing, 1, 1, 1},  // a job's bar: its job
      {BarKind::kOrderBar, 0, 2, 2},    // Job_2 ends at 60, Job_1 at 32
      {BarKind::kOrderSpan, 0, 1, 0},   // no job of Order_1 left
      {BarKind::kCalendar, 0, 0, 0},
  };
  for (const Case& c : cases) {
    bar.kind = c.kind;
    bar.job = c.job;
    bar.order = c.order;
    EXPECT_EQ(job_to_explain(bar, s.schedule, s.problem.Jobs), c.explained)
        << static_cast<int>(c.kind) << " order " << c.order;
  }
}

TEST(WhyLate, ATaskBarsTooltipLineNamesWhatItWaitedFor) {
  Shop s;
  build_shop(s);
  const ScheduleWaits waits(s.schedule, s.problem);
  const ChartRecords records{s.schedule, s.problem.Orders, s.problem.Jobs, s.problem.Machines};
  GanttSeries series;
  draw_machine_chart(records, ticks({1, 2, 3}, 3), 0, series);
  int calendars = 0;
  for (const GanttBar& bar : series.bars) {
    const std::optional<std::string> line = bar_wait_line(bar, waits, s.problem.Jobs);
    if (bar.kind == BarKind::kCalendar) {
      ++calendars;
      EXPECT_FALSE(line.has_value());
      continue;
    }
    ASSERT_TRUE(line.has_value());
    if (bar.job == 2 && bar.step == 2) {
      EXPECT_EQ(*line, "Waited for Job_1 on Mach_2 (setup 4), then for the calendar of Mach_2");
    }
    if (bar.job == 1 && bar.step == 1) {
      EXPECT_EQ(*line, "Waited for the earliest start of Order_1 (CST 10)");
    }
  }
  EXPECT_GT(calendars, 0);
}

}  // namespace
}  // namespace vema
