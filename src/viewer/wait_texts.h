// The words for the waits of a schedule (wait_chain.h): the cause of a
// task as a table key, the line a bar's tooltip gains, the rows of a
// chain's summary and a lever's line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "problem/records.h"
#include "schedule/sch.h"
#include "schedule/wait_chain.h"

namespace vema {

// The cause as one word for tables and JSON: "none", "release",
// "route_predecessor", "machine_predecessor", "machine_ready", "freeze_time",
// "frozen", "calendar".
const char* wait_cause_key(WaitCause cause);

// A wait's kind as one word: "other_jobs", "calendar", "release",
// "machine_ready", "freeze_time".
const char* wait_kind_key(WaitKind kind);

// What fixed the task's start, for the task table: its key (wait_cause_key
// of start_fixed_by, or "unexplained" when the rules do not reproduce its
// times), and the job and machine waited for (0 where there is none: the
// predecessor's job and machine; the task's own machine for its calendar
// and its ready time).
struct WaitedFor {
  const char* cause = "none";
  int job = 0;
  int machine = 0;
};
WaitedFor waited_for(const TASK& task, const TaskWait& wait);

// The line a task's tooltip gains: "Waited for Job_12 on Mach_3 (setup 14)",
// "Waited for the calendar of Mach_5", "Waited for the earliest start of
// Order_4 (CST 120)", ...; a task the calendar pushed on after its wait ends
// in ", then for the calendar of Mach_5". With with_lost, each wait says
// what it cost: "Waited 30 for Job_12 on Mach_3 (setup 14), then 18 for the
// calendar of Mach_3". `jobs` gives the task's order.
std::string wait_line(const TASK& task, const TaskWait& wait, const std::vector<JOB>& jobs,
                      bool with_lost = false);

// One row of a chain's summary: "processing", "setups", "waiting for other
// jobs on Mach_3" (with the jobs that held it), "waiting for the calendar of
// Mach_5", "waiting for the earliest start of Order_4", "waiting for Mach_2
// to be ready", "waiting for the freeze time", "frozen, kept as released",
// "not explained by the rules"; then "total", which equals the completion.
// Rows with time 0 other than processing and total are left out.
struct SummaryRow {
  std::string label;
  int64_t time = 0;
  std::vector<int> jobs;
};
std::vector<SummaryRow> summary_rows(const ChainSummary& summary);

// "Mach_3: 9 late jobs waited 2,310 time units behind other jobs".
std::string lever_line(const ScheduleLever& lever);

}  // namespace vema
