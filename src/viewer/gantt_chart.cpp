/*
 * Builds the bars of the job, machine and order Gantt charts from a schedule and its records, and
 * answers questions about those bars. draw_chart dispatches to one drawer per kind. Each drawer
 * goes through draw_ticked, which resets the series and appends each ticked object's bars, last
 * object first, recording where each object's bars begin and end. hit_bar uses those indices to
 * scan only the objects near a row, and hit_chart combines the current and initial series.
 * GanttExtent and fit_view size the view, the select_* functions rewrite a Selection through
 * select_where, and describe_bar and mark_text turn a bar into text.
 */
#include "viewer/gantt_chart.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace vema {

namespace {

// Returns record k only for 1 <= k < size, so slot 0, negative numbers and numbers past the vector
// all give null.
template <class T>
const T* record(const std::vector<T>& records, int k) {
  return k >= 1 && static_cast<size_t>(k) < records.size() ? &records[static_cast<size_t>(k)]
                                                           : nullptr;
}

// Slots outside the vector count as unticked, so a short selection just draws fewer objects.
bool ticked_at(const Selection& ticked, int k) {
  return k >= 1 && static_cast<size_t>(k) < ticked.size() && ticked[static_cast<size_t>(k)] != 0;
}

// Adds in 64 bits and clamps to the int range; e.g. INT_MAX - 5 plus 10 gives INT_MAX instead of
// wrapping to a negative value.
int saturated_sum(int a, int b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  return s > INT_MAX ? INT_MAX : s < INT_MIN ? INT_MIN : static_cast<int>(s);
}

// A schedule without arrays has no objects, so every drawer and selector does nothing for it.
int job_count(const SCH& s) { return s.has_arrays() ? s.n_jobs : 0; }
int machine_count(const SCH& s) { return s.has_arrays() ? s.n_machines : 0; }

// Appends the bars of one task: the frozen marker when asked for, the setup
// bar when the task has a setup, and its processing bar, all labelled
// `label`, the marker at marker_row and the task bars at row.
void add_task_bars(GanttSeries& out, const TASK& t, int order, int due, double row,
                   double marker_row, int label, bool frozen) {
  GanttBar bar;
  bar.job = t.job;
  bar.order = order;
  bar.machine = t.machine;
  bar.step = t.step;
  bar.task_start = t.StartT;
  bar.set_t = t.SetT;
  bar.task_end = t.EndT;
  bar.due = due;
  bar.setup = t.Setup == 1;
  // With a setup, processing starts SetT after StartT; e.g. StartT 10 and SetT 3 give a setup bar
  // 10..13 and processing from 13 to EndT.
  const int processing_start = bar.setup ? saturated_sum(t.StartT, t.SetT) : t.StartT;
  if (frozen) {
    // Copied before row and label are set, so the marker keeps label 0 and its own row, and it
    // spans only the processing part.
    GanttBar marker = bar;
    marker.start = processing_start;
    marker.end = t.EndT;
    marker.row = marker_row;
    marker.kind = BarKind::kFrozenMarker;
    marker.colour = BarColour::kFrozen;
    marker.mark = BarMark::kFrozen;
    out.bars.push_back(marker);
  }
  bar.row = row;
  bar.label = label;
  if (bar.setup) {
    GanttBar setup = bar;
    setup.start = t.StartT;
    setup.end = processing_start;
    setup.kind = BarKind::kSetup;
    setup.colour = BarColour::kSetup;
    out.bars.push_back(setup);
  }
  bar.start = processing_start;
  bar.end = t.EndT;
  bar.kind = BarKind::kProcessing;
  // Late only when the due time is strictly before EndT; a task ending exactly at its due time
  // counts as in time.
  bar.colour = due < t.EndT ? BarColour::kLate : BarColour::kIntime;
  out.bars.push_back(bar);
}

// The order's time window, from its constrained start to its due time, at row.
GanttBar order_window_bar(const ORDER* order, int o, double row) {
  GanttBar window;
  // Without an order record the window collapses to 0..0.
  window.start = order != nullptr ? order->CST : 0;
  window.end = order != nullptr ? order->CET : 0;
  window.row = row;
  window.order = o;
  window.due = window.end;
  window.kind = BarKind::kOrderWindow;
  window.colour = BarColour::kConstraint;
  return window;
}

// Starts the series over for `count` objects and lets `draw(k)` append the
// bars of each ticked object k, from the last to the first, noting where
// each object's bars begin and end.
template <class Draw>
void draw_ticked(int count, const Selection& ticked, double offset, GanttSeries& out, Draw draw) {
  out.reset(count, offset);
  // Counting down fills the bars from the last object to the first; within one object the bars
  // keep the order they were drawn in, which is also their paint order.
  for (int k = count; k >= 1; --k) {
    if (!ticked_at(ticked, k)) continue;
    out.begin[static_cast<size_t>(k)] = static_cast<int>(out.bars.size());
    draw(k);
    out.end[static_cast<size_t>(k)] = static_cast<int>(out.bars.size());
  }
}

// Ticks exactly the objects 1..count for which `chosen(k)` holds; returns
// the first of them, 0 when there is none.
template <class Chosen>
int select_where(int count, Selection& ticked, Chosen chosen) {
  // Every slot is reset first, so earlier ticks are replaced, not merged.
  ticked.assign(static_cast<size_t>(count) + 1, 0);
  int first = 0;
  for (int k = 1; k <= count; ++k) {
    if (!chosen(k)) continue;
    ticked[static_cast<size_t>(k)] = 1;
    if (first == 0) first = k;
  }
  return first;
}

}  // namespace

void GanttSeries::reset(int count, double series_offset) {
  bars.clear();
  // A negative count becomes zero objects; the index vectors get objects + 1 slots so that
  // 1..objects are valid and slot 0 stays unused.
  objects = std::max(count, 0);
  begin.assign(static_cast<size_t>(objects) + 1, 0);
  end.assign(static_cast<size_t>(objects) + 1, 0);
  offset = series_offset;
}

Selection default_selection(int count) {
  Selection s(static_cast<size_t>(std::max(count, 0)) + 1, 0);
  // Ticks 1..min(count, 40); e.g. count 25 ticks all 25, count 100 ticks 1..40.
  for (int k = 1; k <= std::min(count, kInitiallyTicked); ++k) s[static_cast<size_t>(k)] = 1;
  return s;
}

void draw_job_chart(const ChartRecords& records, const Selection& ticked, double offset,
                    GanttSeries& out) {
  const SCH& s = records.schedule;
  draw_ticked(job_count(s), ticked, offset, out, [&](int j) {
    const JOB* job = record(records.jobs, j);
    const int o = job != nullptr ? job->O_ID : 0;
    const ORDER* order = record(records.orders, o);
    const int due = order != nullptr ? order->CET : 0;

    // The order window sits at j + 0.2, the job span at j + 0.1 and the tasks at j, all shifted by
    // the series offset.
    GanttBar window = order_window_bar(order, o, j + 0.2 + offset);
    window.label = o;
    window.job = j;
    out.bars.push_back(window);

    GanttBar span;
    span.start = job != nullptr ? job->start : 0;
    span.end = job != nullptr ? job->completion : 0;
    span.row = j + 0.1 + offset;
    span.label = j;
    span.job = j;
    span.order = o;
    span.due = due;
    span.kind = BarKind::kJobSpan;
    span.colour = BarColour::kPlanned;
    out.bars.push_back(span);

    // The first frozen_steps tasks of the job's chain are frozen; e.g. 2 marks steps 1 and 2, and
    // 0 marks none.
    const int frozen_steps = job != nullptr ? job->frozen_steps : 0;
    int i = 0;
    for (const TASK* t = s.job_first[static_cast<size_t>(j)]; t != nullptr; t = t->next_in_job) {
      ++i;
      // Task bars of the job chart are labelled by their machine.
      add_task_bars(out, *t, o, due, j + offset, j + 0.2 + offset, t->machine, frozen_steps >= i);
    }
  });
}

void draw_machine_chart(const ChartRecords& records, const Selection& ticked, double offset,
                        GanttSeries& out) {
  const SCH& s = records.schedule;
  draw_ticked(machine_count(s), ticked, offset, out, [&](int m) {
    const MACHINE* machine = record(records.machines, m);
    if (machine != nullptr) {
      // Draws at most the entries that follow slot 0; e.g. N_Cal 5 with a calendar of size 4 draws
      // intervals 1..3.
      const int intervals =
          std::min(machine->N_Cal, static_cast<int>(machine->calendar.size()) - 1);
      for (int k = 1; k <= intervals; ++k) {
        GanttBar cal;
        cal.start = machine->calendar[static_cast<size_t>(k)].ST;
        cal.end = machine->calendar[static_cast<size_t>(k)].ET;
        cal.row = m + 0.2 + offset;
        cal.label = k;
        cal.machine = m;
        cal.step = k;
        cal.kind = BarKind::kCalendar;
        cal.colour = BarColour::kConstraint;
        out.bars.push_back(cal);
      }
    }
    // The first frozen_tasks tasks of the machine's sequence get a frozen marker.
    const int frozen_tasks = machine != nullptr ? machine->frozen_tasks : 0;
    int i = 0;
    for (const TASK* t = s.machine_first[static_cast<size_t>(m)]; t != nullptr;
         t = t->next_on_machine) {
      ++i;
      const JOB* job = record(records.jobs, t->job);
      const int o = job != nullptr ? job->O_ID : 0;
      const ORDER* order = record(records.orders, o);
      // Task bars of the machine chart are labelled by their job.
      add_task_bars(out, *t, o, order != nullptr ? order->CET : 0, m + offset, m + 0.2 + offset,
                    t->job, i <= frozen_tasks);
    }
  });
}

void draw_order_chart(const ChartRecords& records, const Selection& ticked, double offset,
                      bool details, GanttSeries& out) {
  const SCH& s = records.schedule;
  const int jobs = job_count(s);
  draw_ticked(s.has_arrays() ? s.n_orders : 0, ticked, offset, out, [&](int o) {
    const ORDER* order = record(records.orders, o);
    const int due = order != nullptr ? order->CET : 0;

    GanttBar window = order_window_bar(order, o, o + 0.2 + offset);
    window.mark = BarMark::kWindow;
    out.bars.push_back(window);

    GanttBar whole;
    whole.start = order != nullptr ? order->order_start : 0;
    whole.end = order != nullptr ? order->order_end : 0;
    whole.label = o;
    whole.order = o;
    whole.due = due;
    // With details, the order span sits at o + 0.1 over one coloured bar per job at o. Without
    // details, a single bar at o carries the order's lateness colour.
    if (details) {
      whole.row = o + 0.1 + offset;
      whole.kind = BarKind::kOrderSpan;
      whole.colour = BarColour::kPlanned;
      out.bars.push_back(whole);
      const int first = order != nullptr ? order->FirstJob : 0;
      // The order's jobs are FirstJob .. FirstJob + NJob - 1, cut at the job count. Without an
      // order record last is -1, so the loop does not run.
      const int last = order != nullptr ? std::min(first + order->NJob - 1, jobs) : -1;
      for (int j = std::max(first, 1); j <= last; ++j) {
        const JOB* job = record(records.jobs, j);
        if (job == nullptr) continue;
        GanttBar bar;
        bar.start = job->start;
        bar.end = job->completion;
        bar.job = j;
        bar.order = o;
        bar.due = due;
        // A job with any frozen step gets a whole-job marker above its bar, at o + 0.2.
        if (job->frozen_steps > 0) {
          GanttBar marker = bar;
          marker.row = o + 0.2 + offset;
          marker.kind = BarKind::kFrozenMarker;
          marker.colour = BarColour::kFrozen;
          marker.mark = BarMark::kFrozen;
          out.bars.push_back(marker);
        }
        bar.row = o + offset;
        bar.label = j;
        bar.kind = BarKind::kJobBar;
        bar.colour = due < job->completion ? BarColour::kLate : BarColour::kIntime;
        out.bars.push_back(bar);
      }
    } else {
      whole.row = o + offset;
      whole.kind = BarKind::kOrderBar;
      whole.colour = due < whole.end ? BarColour::kLate : BarColour::kIntime;
      out.bars.push_back(whole);
    }
  });
}

void draw_chart(GanttKind kind, const ChartRecords& records, const Selection& ticked, double offset,
                bool details, GanttSeries& out) {
  switch (kind) {
    case GanttKind::kJob:
      draw_job_chart(records, ticked, offset, out);
      break;
    case GanttKind::kMachine:
      draw_machine_chart(records, ticked, offset, out);
      break;
    case GanttKind::kOrder:
      draw_order_chart(records, ticked, offset, details, out);
      break;
  }
}

int select_late_jobs(const ChartRecords& records, Selection& ticked) {
  return select_where(job_count(records.schedule), ticked, [&](int j) {
    const JOB* job = record(records.jobs, j);
    const ORDER* order = job != nullptr ? record(records.orders, job->O_ID) : nullptr;
    // A job counts as late only if it completes strictly after its order's CET.
    return order != nullptr && order->CET < job->completion;
  });
}

int select_late_orders(const ChartRecords& records, Selection& ticked) {
  const int n = records.schedule.has_arrays() ? records.schedule.n_orders : 0;
  return select_where(n, ticked, [&](int o) {
    const ORDER* order = record(records.orders, o);
    return order != nullptr && order->CET < order->order_end;
  });
}

int select_overloaded_machines(const ChartRecords& records, Selection& ticked) {
  const SCH& s = records.schedule;
  return select_where(machine_count(s), ticked, [&](int m) {
    const MACHINE* machine = record(records.machines, m);
    const TASK* t = s.machine_first[static_cast<size_t>(m)];
    // Without a task sequence or a calendar entry at N_Cal, a machine never counts as overloaded.
    if (machine == nullptr || t == nullptr || machine->N_Cal < 1 ||
        static_cast<int>(machine->calendar.size()) <= machine->N_Cal) {
      return false;
    }
    while (t->next_on_machine != nullptr) t = t->next_on_machine;
    return t->EndT > machine->calendar[static_cast<size_t>(machine->N_Cal)].ET;
  });
}

const char* nothing_selected_notice(GanttKind kind) {
  switch (kind) {
    case GanttKind::kJob:
      return "No job is late";
    case GanttKind::kMachine:
      return "No machine is overloaded";
    case GanttKind::kOrder:
      return "No order is late";
  }
  return "";
}

void GanttExtent::add(const GanttSeries& series) {
  // Inactive series add nothing, so a hidden initial state does not widen the view.
  if (!series.active) return;
  for (const GanttBar& b : series.bars) {
    // start and end are ordered first, so a reversed bar still counts by its true reach.
    const int lo = std::min(b.start, b.end), hi = std::max(b.start, b.end);
    if (empty) {
      time_lo = lo;
      time_hi = hi;
      row_lo = row_hi = b.row;
      empty = false;
      continue;
    }
    time_lo = std::min(time_lo, lo);
    time_hi = std::max(time_hi, hi);
    row_lo = std::min(row_lo, b.row);
    row_hi = std::max(row_hi, b.row);
  }
}

GanttView fit_view(const GanttExtent& extent) {
  GanttView view{{0, 1}, {0.5, 1.5}};
  if (extent.empty) return view;
  // The span is at least 1, so the margin stays positive; e.g. times 0..200 give a margin of 3 and
  // a view of -3..203.
  const double span = std::max(1.0, static_cast<double>(extent.time_hi) - extent.time_lo);
  view.time = {extent.time_lo - span * 0.015, extent.time_hi + span * 0.015};
  view.rows = {extent.row_lo - 0.5, extent.row_hi + 0.5};
  return view;
}

int hit_bar(const GanttSeries& series, double t, double r, double half_height, double slack) {
  if (!series.active || series.objects == 0) return -1;
  // A bar of object k lies at rows k + offset .. k + 0.2 + offset.
  const double base = r - series.offset;
  const double low = std::floor(base - 0.2 - half_height), high = std::ceil(base + half_height);
  // Any comparison with NaN is false, so a NaN row fails these tests and returns -1, and the
  // isfinite check does the same for t.
  if (!std::isfinite(t) || !(high >= 1) || !(low <= series.objects)) return -1;
  const int from = low < 1 ? 1 : static_cast<int>(low);
  const int to = high > series.objects ? series.objects : static_cast<int>(high);
  int best = -1;
  int best_layer = -1;
  for (int k = from; k <= to; ++k) {
    for (int i = series.begin[static_cast<size_t>(k)]; i < series.end[static_cast<size_t>(k)];
         ++i) {
      const GanttBar& b = series.bars[static_cast<size_t>(i)];
      // Only bars whose exact row lies within half_height of r can be hit, not every bar of a
      // candidate object.
      if (std::abs(b.row - r) > half_height) continue;
      const double lo = std::min(b.start, b.end) - slack, hi = std::max(b.start, b.end) + slack;
      if (t < lo || t > hi) continue;
      // Within a series bars are painted layer by layer in index order.
      const int layer = bar_layer(b.colour);
      // A higher layer wins; within a layer the later index wins, because it is painted over the
      // earlier one.
      if (layer > best_layer || (layer == best_layer && i > best)) {
        best = i;
        best_layer = layer;
      }
    }
  }
  return best;
}

GanttHit hit_chart(const GanttSeries& current, const GanttSeries& initial, double t, double r,
                   double half_height, double slack) {
  // A bar that holds the time itself beats one that only the slack reaches.
  for (const double widening : {0.0, slack}) {
    const int a = hit_bar(current, t, r, half_height, widening);
    const int b = hit_bar(initial, t, r, half_height, widening);
    // On equal layers the initial bar wins, because the initial series is painted over the current
    // one.
    if (b >= 0 && (a < 0 || bar_layer(initial.bars[static_cast<size_t>(b)].colour) >=
                                bar_layer(current.bars[static_cast<size_t>(a)].colour))) {
      return {1, b};
    }
    if (a >= 0) return {0, a};
  }
  // Nothing hit in either pass gives series and bar -1.
  return {};
}

std::string mark_text(const GanttBar& bar) {
  switch (bar.mark) {
    case BarMark::kFrozen:
      return "f";
    case BarMark::kWindow:
      return "w";
    case BarMark::kNumber:
      break;
  }
  // kNumber shows the bar's label, e.g. the machine on a job-chart task bar.
  return std::to_string(bar.label);
}

namespace {

std::string lateness_line(int end, int due) {
  // Subtracted in 64 bits; a positive result is late, while zero or less is in time.
  const int64_t lateness = static_cast<int64_t>(end) - due;
  return "Lateness: " + std::to_string(lateness) + (lateness > 0 ? " (late)" : " (in time)");
}

std::string job_of_order(const GanttBar& bar) {
  return "Job_" + std::to_string(bar.job) + " of Order_" + std::to_string(bar.order);
}

}  // namespace

std::string describe_bar(const GanttBar& bar) {
  const std::string due = "Due time: " + std::to_string(bar.due);
  switch (bar.kind) {
    case BarKind::kOrderWindow:
      return "Order_" + std::to_string(bar.order) +
             " time window\nEarliest start: " + std::to_string(bar.start) + "\n" + due;
    case BarKind::kCalendar:
      return "Mach_" + std::to_string(bar.machine) + " availability interval " +
             std::to_string(bar.step) + "\nFrom " + std::to_string(bar.start) + " to " +
             std::to_string(bar.end);
    case BarKind::kJobSpan:
    case BarKind::kJobBar:
      return job_of_order(bar) + "\nStart: " + std::to_string(bar.start) +
             "\nCompletion: " + std::to_string(bar.end) + "\n" + due + "\n" +
             lateness_line(bar.end, bar.due);
    case BarKind::kOrderSpan:
    case BarKind::kOrderBar:
      return "Order_" + std::to_string(bar.order) + "\nStart: " + std::to_string(bar.start) +
             "\nEnd: " + std::to_string(bar.end) + "\n" + due + "\n" +
             lateness_line(bar.end, bar.due);
    case BarKind::kFrozenMarker:
      // Markers from the order chart carry machine 0 and stand for a whole job; task markers fall
      // through to the task text below.
      if (bar.machine == 0) return job_of_order(bar) + "\nFrozen";
      [[fallthrough]];
    case BarKind::kSetup:
    case BarKind::kProcessing:
      break;
  }
  // A task: its setup bar, processing bar and frozen marker tell the same.
  std::string text = job_of_order(bar) + "\nMach_" + std::to_string(bar.machine) + ", step " +
                     std::to_string(bar.step);
  if (bar.setup) {
    text += "\nSetup: " + std::to_string(bar.set_t) + " (" + std::to_string(bar.task_start) +
            " to " + std::to_string(saturated_sum(bar.task_start, bar.set_t)) + ")";
  } else {
    text += "\nSetup: none";
  }
  text += "\nStart: " + std::to_string(bar.task_start) + "\nEnd: " + std::to_string(bar.task_end) +
          "\n" + due + "\n" + lateness_line(bar.task_end, bar.due);
  if (bar.kind == BarKind::kFrozenMarker) text += "\nFrozen";
  return text;
}

}  // namespace vema
