// "Why late?" on the Gantt charts: a job's chain of waits (wait_chain.h) as
// the bars to mark and the links to draw between them, the rows of its
// summary with the jobs that held each machine, and the schedule's largest
// levers. Plain data; the charts paint it and the panel lists it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "problem/records.h"
#include "schedule/sch.h"
#include "schedule/wait_chain.h"
#include "viewer/gantt_chart.h"
#include "viewer/wait_texts.h"

namespace vema {

// A task of a schedule by its job and route step.
struct TaskRef {
  int job = 0;
  int step = 0;
  friend bool operator==(const TaskRef&, const TaskRef&) = default;
};

// What "Why late?" shows for one job.
struct WhyLate {
  int job = 0;  // 0: nothing is shown
  int order = 0;
  // "Job_12 (Order_4) ends at 1,540, due 1,200: late by 340".
  std::string heading;
  // The chain's tasks, latest first: each waited for the next.
  std::vector<TaskRef> tasks;
  // The chain's summary (summary_rows), with the jobs that held each machine.
  std::vector<SummaryRow> rows;
  // The schedule's top three levers (lever_line), largest first.
  std::vector<std::string> levers;

  bool empty() const { return job == 0; }
  bool holds(const TaskRef& task) const;
  // Whether the job has a task on the chain.
  bool passes(int job) const;
};

// The chain of waits of `job` in the timed schedule `waits` explains, and
// the levers of all its late jobs. Empty for a job outside the schedule.
WhyLate why_late(const ScheduleWaits& waits, const std::vector<ORDER>& orders,
                 const std::vector<JOB>& jobs, int job);

// The lines of the schedule's `count` largest levers.
std::vector<std::string> lever_lines(const ScheduleWaits& waits, const std::vector<ORDER>& orders,
                                     const std::vector<JOB>& jobs, size_t count = 3);

// What one chart marks of a WhyLate: for each bar of its series whether it
// belongs to the chain, and the links as pairs of bar indices (from the
// processing bar of the task waited for to the first bar of the task that
// waited; links whose bars are not drawn are left out). Task bars belong by
// their task; job bars (job spans, order-chart jobs and their frozen
// markers) by their job passing the chain; order bars and order windows by
// the explained job's order. `focus` is a job whose chain bars are marked
// more strongly (0: none).
struct ChartHighlight {
  bool active = false;
  std::vector<uint8_t> lit;  // by bar index
  std::vector<uint8_t> focused;
  struct Link {
    int from = -1;
    int to = -1;
    friend bool operator==(const Link&, const Link&) = default;
  };
  std::vector<Link> links;
};
ChartHighlight chart_highlight(const GanttSeries& series, const WhyLate& why, int focus = 0);

// The view that shows a chart's marked bars, inside `fitted` (the view of
// every bar): their time with a twentieth of it more on each side, their
// rows and a row and a half more on each side, at least `min_rows` rows.
// `fitted` when nothing is marked.
GanttView highlight_view(const GanttSeries& series, const ChartHighlight& highlight,
                         const GanttView& fitted, double min_rows = 6);

// The line a task bar's tooltip gains (wait_line): for a setup, processing
// or frozen-marker bar of a task of the timed schedule; none for other
// bars.
std::optional<std::string> bar_wait_line(const GanttBar& bar, const ScheduleWaits& waits,
                                         const std::vector<JOB>& jobs);

// The job a "Why late?" on the bar explains: the bar's job, or for an
// order's bar the order's job that ends last (the smallest number of
// several); 0 for neither.
int job_to_explain(const GanttBar& bar, const SCH& schedule, const std::vector<JOB>& jobs);

// The schedule's task of the job at a route step, or null.
const TASK* task_at(const SCH& schedule, const TaskRef& ref);

}  // namespace vema
