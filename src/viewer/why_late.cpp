/*
 * Explains why a job is late and shows it on the Gantt charts. why_late gathers the job's wait
 * chain, summary rows and levers into a WhyLate. chart_highlight lights and links the bars that
 * belong to it, and highlight_view zooms onto the lit bars.
 */
#include "viewer/why_late.h"

#include <algorithm>

#include "common/labels.h"
#include "viewer/chart_axis.h"

namespace vema {

namespace {

bool is_task_bar(const GanttBar& bar) {
  // Frozen markers with a job and a step count as task bars; without a step they fall through to
  // the job checks in belongs.
  return bar.step > 0 && bar.job > 0 &&
         (bar.kind == BarKind::kSetup || bar.kind == BarKind::kProcessing ||
          bar.kind == BarKind::kFrozenMarker);
}

bool belongs(const GanttBar& bar, const WhyLate& why) {
  if (is_task_bar(bar)) return why.holds({bar.job, bar.step});
  switch (bar.kind) {
    case BarKind::kJobSpan:
    case BarKind::kJobBar:
    case BarKind::kFrozenMarker:
      return why.passes(bar.job);
    case BarKind::kOrderWindow:
    case BarKind::kOrderSpan:
    case BarKind::kOrderBar:
      // Order bars match only a real order, so a chain with order 0 lights none of them.
      return bar.order == why.order && why.order > 0;
    default:
      return false;
  }
}

std::string heading(const JobChain& chain) {
  std::string text = item_label("Job_", chain.job);
  if (chain.order > 0) text += " (" + item_label("Order_", chain.order) + ")";
  // The heading reads, for example, Job_7 (Order_2) ends at 1,250, due 1,000: late by 250. It ends
  // in ": in time" instead when the tardiness is 0 or less.
  text +=
      " ends at " + format_grouped(chain.summary.completion) + ", due " + format_grouped(chain.due);
  const int64_t late = chain.tardiness();
  return text + (late > 0 ? ": late by " + format_grouped(late) : ": in time");
}

}  // namespace

bool WhyLate::holds(const TaskRef& task) const {
  return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

bool WhyLate::passes(int j) const {
  return std::any_of(tasks.begin(), tasks.end(), [j](const TaskRef& t) { return t.job == j; });
}

std::vector<std::string> lever_lines(const ScheduleWaits& waits, const std::vector<ORDER>& orders,
                                     const std::vector<JOB>& jobs, size_t count) {
  std::vector<JobChain> chains;
  // Levers are gathered over the chains of all late jobs, worst first, and passed with count to
  // top_levers.
  for (int j : late_jobs_worst_first(waits.schedule(), orders, jobs)) {
    chains.push_back(waits.chain(j));
  }
  std::vector<std::string> lines;
  for (const ScheduleLever& lever : top_levers(chains, count)) lines.push_back(lever_line(lever));
  return lines;
}

WhyLate why_late(const ScheduleWaits& waits, const std::vector<ORDER>& orders,
                 const std::vector<JOB>& jobs, int job) {
  WhyLate out;
  const SCH& schedule = waits.schedule();
  if (!schedule.has_arrays() || job < 1 || job > schedule.n_jobs) return out;
  const JobChain chain = waits.chain(job);
  out.job = job;
  out.order = chain.order;
  out.heading = heading(chain);
  for (const TASK* t : chain.tasks()) out.tasks.push_back({t->job, t->step});
  if (!chain.links.empty()) out.rows = summary_rows(chain.summary);
  // The levers cover the whole schedule, not only this job.
  out.levers = lever_lines(waits, orders, jobs);
  return out;
}

ChartHighlight chart_highlight(const GanttSeries& series, const WhyLate& why, int focus) {
  ChartHighlight out;
  if (why.empty()) return out;
  out.active = true;
  const size_t n = series.bars.size();
  out.lit.assign(n, 0);
  out.focused.assign(n, 0);
  // The first bar (setup or processing) and the processing bar of each
  // chain task, by its place on the chain.
  std::vector<int> first(why.tasks.size(), -1);
  std::vector<int> last(why.tasks.size(), -1);
  for (size_t b = 0; b < n; ++b) {
    const GanttBar& bar = series.bars[b];
    if (!belongs(bar, why)) continue;
    out.lit[b] = 1;
    // Focused bars are the lit ones of job focus, so a focus of 0 or less focuses none.
    out.focused[b] = focus > 0 && bar.job == focus ? 1 : 0;
    // Frozen markers, job bars and order bars are lit but never become ends of a link.
    if (!is_task_bar(bar) || bar.kind == BarKind::kFrozenMarker) continue;
    const auto at = std::find(why.tasks.begin(), why.tasks.end(), TaskRef{bar.job, bar.step});
    const auto k = static_cast<size_t>(at - why.tasks.begin());
    // A setup bar wins over a processing bar of the same task, whatever their order in the series,
    // so a link points at the setup when there is one.
    if (first[k] < 0 || bar.kind == BarKind::kSetup) first[k] = static_cast<int>(b);
    if (bar.kind == BarKind::kProcessing) last[k] = static_cast<int>(b);
  }
  // Task k waited for task k + 1.
  for (size_t k = 0; k + 1 < why.tasks.size(); ++k) {
    // A link runs from the processing bar of the task waited for to the first bar of the waiting
    // task. It is left out when either bar is not in this series.
    if (last[k + 1] >= 0 && first[k] >= 0) out.links.push_back({last[k + 1], first[k]});
  }
  return out;
}

int job_to_explain(const GanttBar& bar, const SCH& schedule, const std::vector<JOB>& jobs) {
  if (bar.job > 0) return bar.job;
  if (bar.order <= 0 || !schedule.has_arrays()) return 0;
  int latest = 0;
  int end = 0;
  for (int j = 1; j <= schedule.n_jobs && static_cast<size_t>(j) < jobs.size(); ++j) {
    const TASK* last = schedule.job_last[static_cast<size_t>(j)];
    if (jobs[static_cast<size_t>(j)].O_ID != bar.order || last == nullptr) continue;
    // The strict comparison keeps the lower job when end times are equal, and jobs of the order
    // without tasks are skipped.
    if (latest == 0 || last->EndT > end) {
      latest = j;
      end = last->EndT;
    }
  }
  return latest;
}

GanttView highlight_view(const GanttSeries& series, const ChartHighlight& highlight,
                         const GanttView& fitted, double min_rows) {
  GanttExtent e;
  for (size_t b = 0; b < series.bars.size() && b < highlight.lit.size(); ++b) {
    if (highlight.lit[b] == 0) continue;
    const GanttBar& bar = series.bars[b];
    const int lo = std::min(bar.start, bar.end), hi = std::max(bar.start, bar.end);
    e.time_lo = e.empty ? lo : std::min(e.time_lo, lo);
    e.time_hi = e.empty ? hi : std::max(e.time_hi, hi);
    e.row_lo = e.empty ? bar.row : std::min(e.row_lo, bar.row);
    e.row_hi = e.empty ? bar.row : std::max(e.row_hi, bar.row);
    e.empty = false;
  }
  if (e.empty) return fitted;
  // Widened to `least` around its middle, then kept inside `limits`.
  const auto within = [](AxisRange r, double least, const AxisRange& limits) {
    if (r.span() < least) {
      const double middle = (r.lo + r.hi) / 2;
      r = {middle - least / 2, middle + least / 2};
    }
    // A range wider than the limits becomes the limits; otherwise it slides back inside them
    // without changing its span.
    if (r.span() >= limits.span()) return limits;
    if (r.lo < limits.lo) r = {limits.lo, limits.lo + r.span()};
    if (r.hi > limits.hi) r = {limits.hi - r.span(), limits.hi};
    return r;
  };
  // The time margin is a twentieth of the span and at least 0.05: a span of 400 gives 20 on each
  // side.
  const double margin = std::max(1.0, static_cast<double>(e.time_hi) - e.time_lo) / 20;
  GanttView view;
  view.time = within({e.time_lo - margin, e.time_hi + margin}, 0, fitted.time);
  // Rows get 1.5 rows of room on each side and at least min_rows.
  view.rows = within({e.row_lo - 1.5, e.row_hi + 1.5}, min_rows, fitted.rows);
  return view;
}

const TASK* task_at(const SCH& schedule, const TaskRef& ref) {
  if (!schedule.has_arrays() || ref.job < 1 || ref.job > schedule.n_jobs) return nullptr;
  for (const TASK* t = schedule.job_first[static_cast<size_t>(ref.job)]; t != nullptr;
       t = t->next_in_job) {
    if (t->step == ref.step) return t;
  }
  return nullptr;
}

std::optional<std::string> bar_wait_line(const GanttBar& bar, const ScheduleWaits& waits,
                                         const std::vector<JOB>& jobs) {
  if (!is_task_bar(bar)) return std::nullopt;
  const TASK* t = task_at(waits.schedule(), {bar.job, bar.step});
  // Bars that are not task bars, or whose task is not in the schedule, get no line, and the line
  // shows no lost times.
  if (t == nullptr) return std::nullopt;
  return wait_line(*t, waits.of(*t), jobs);
}

}  // namespace vema
