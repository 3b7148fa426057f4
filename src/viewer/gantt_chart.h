// The bars of the job, machine and order Gantt charts, computed from a
// schedule and the records it was timed with, and what a chart needs to
// answer about them: which objects are ticked, how far the bars reach,
// which bar lies under a point and what a bar stands for. Plain data; the
// chart painter draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "problem/records.h"
#include "schedule/sch.h"
#include "viewer/chart_axis.h"

namespace vema {

enum class GanttKind { kJob, kMachine, kOrder };

// What a bar stands for.
enum class BarKind : uint8_t {
  kOrderWindow,   // an order's CST to CET
  kJobSpan,       // a job's start to completion, under its tasks (job chart)
  kSetup,         // a task's setup
  kProcessing,    // a task's processing
  kFrozenMarker,  // "f": a frozen task's processing, or a frozen job (order chart)
  kCalendar,      // an availability interval of a machine
  kOrderSpan,     // an order's order_start to order_end, under its jobs (order chart)
  kJobBar,        // a job of an order (order chart with details)
  kOrderBar,      // an order's order_start to order_end (order chart without details)
};

// The colour a bar takes: one of the five chart colours, or the frozen
// marker's yellow.
enum class BarColour : uint8_t { kSetup, kIntime, kLate, kConstraint, kPlanned, kFrozen };

// The mark a bar carries: its number, "f" or "w".
enum class BarMark : uint8_t { kNumber, kFrozen, kWindow };

struct GanttBar {
  int start = 0;
  int end = 0;
  double row = 0;  // object index + sub-row (0, 0.1, 0.2) + series offset
  int label = 0;   // the number a kNumber mark shows
  // What the bar belongs to; 0 where it has no such thing. For a calendar
  // bar `step` is the interval's number.
  int job = 0;
  int order = 0;
  int machine = 0;
  int step = 0;
  // Task bars: the task's StartT, SetT and EndT; every bar with an order:
  // the order's CET.
  int task_start = 0;
  int set_t = 0;
  int task_end = 0;
  int due = 0;
  BarKind kind = BarKind::kProcessing;
  BarColour colour = BarColour::kIntime;
  BarMark mark = BarMark::kNumber;
  bool setup = false;  // task bars: the task has a setup
};

// Bars are painted layer by layer: windows and calendars, then spans, then
// frozen markers, then tasks; within a layer in the order they were added.
inline constexpr int kBarLayers = 4;
inline int bar_layer(BarColour c) {
  switch (c) {
    case BarColour::kConstraint:
      return 0;
    case BarColour::kPlanned:
      return 1;
    case BarColour::kFrozen:
      return 2;
    default:
      return 3;
  }
}

// One Gantt series: the bars of the ticked objects, from the last object to
// the first, each object's bars together.
struct GanttSeries {
  std::vector<GanttBar> bars;
  // The bars of object k (1-based) are bars[begin[k] .. end[k]); empty for
  // an object that is not drawn.
  std::vector<int> begin;
  std::vector<int> end;
  int objects = 0;
  double offset = 0;
  bool active = true;

  // Empties the series for `count` objects, keeping the allocated room.
  void reset(int count, double series_offset);
};

// The records a chart is drawn from: a schedule and the order, job and
// machine records it was timed with (the loaded problem's, or a shop
// snapshot's own). Referenced, not owned.
struct ChartRecords {
  const SCH& schedule;
  const std::vector<ORDER>& orders;
  const std::vector<JOB>& jobs;
  const std::vector<MACHINE>& machines;
};

// Ticked objects of a selection list: slot k is 1 when object k is ticked;
// slot 0 is unused. Objects beyond the vector count as unticked.
using Selection = std::vector<uint8_t>;

// A fresh list of `count` objects: the first 40 ticked, the rest not.
inline constexpr int kInitiallyTicked = 40;
Selection default_selection(int count);

// The three charts. Each replaces the series' bars with those of the
// ticked objects, at the given series offset (0, or 0.5 for the initial
// state). The order chart shows each order's jobs with `details`.
void draw_job_chart(const ChartRecords& records, const Selection& ticked, double offset,
                    GanttSeries& out);
void draw_machine_chart(const ChartRecords& records, const Selection& ticked, double offset,
                        GanttSeries& out);
void draw_order_chart(const ChartRecords& records, const Selection& ticked, double offset,
                      bool details, GanttSeries& out);
// The chart of the kind (`details` for the order chart only).
void draw_chart(GanttKind kind, const ChartRecords& records, const Selection& ticked, double offset,
                bool details, GanttSeries& out);

// "Select Late" and "Sel. Overloaded": tick exactly the late jobs (their
// order's CET is smaller than their completion), the late orders (CET
// smaller than order_end), or the overloaded machines (a non-empty sequence,
// at least one calendar interval, and a last task ending after the last
// interval's ET). Each returns the first object ticked, 0 when none.
int select_late_jobs(const ChartRecords& records, Selection& ticked);
int select_late_orders(const ChartRecords& records, Selection& ticked);
int select_overloaded_machines(const ChartRecords& records, Selection& ticked);
// What the chart says in place of bars when one of these ticked nothing:
// "No job is late", "No machine is overloaded", "No order is late".
const char* nothing_selected_notice(GanttKind kind);

// How far the bars of active series reach, in time and in rows.
struct GanttExtent {
  bool empty = true;
  int time_lo = 0;
  int time_hi = 0;
  double row_lo = 0;
  double row_hi = 0;

  void add(const GanttSeries& series);
};

// The view that shows every bar: the time from the earliest start to the
// latest end with a margin of 1.5 % on each side, the rows from half a row
// above the first bar to half a row below the last. An empty extent gives
// time 0 to 1 and rows 0.5 to 1.5.
struct GanttView {
  AxisRange time;
  AxisRange rows;
};
GanttView fit_view(const GanttExtent& extent);

// The bar drawn on top at time t and row value r: a bar whose row lies
// within half_height of r and whose time span, widened by slack on both
// sides, holds t. Of several, the one in the highest layer, and within a
// layer the one added last. -1 when there is none.
int hit_bar(const GanttSeries& series, double t, double r, double half_height, double slack);

// The same over a chart's two series, painted layer by layer with the
// initial state's bars over the current ones within a layer. A bar that
// holds t itself wins over one that only its slack reaches.
struct GanttHit {
  int series = -1;  // 0 current, 1 initial; -1 nothing hit
  int bar = -1;
};
GanttHit hit_chart(const GanttSeries& current, const GanttSeries& initial, double t, double r,
                   double half_height, double slack);

// The text of a bar's mark: its number, "f" or "w".
std::string mark_text(const GanttBar& bar);

// What a bar stands for, in lines for a tooltip: the job, order and machine
// with the step, the setup, start and end, the due time and the lateness,
// as far as the bar has them.
std::string describe_bar(const GanttBar& bar);

}  // namespace vema
