// The timed schedule as a table of tasks, one row per task in job order and
// route order, as CSV: job, order, machine, step, setup flag, start, setup
// end, end, due time, late flag.
#pragma once

#include <string>
#include <vector>

#include "problem/records.h"
#include "schedule/sch.h"

namespace vema {

// The header line of the table, without the line end.
inline constexpr const char* kTaskTableHeader =
    "job,order,machine,step,setup,start,setup_end,end,due,late";

// The whole table: the header, then one line per task, each ended by '\n'.
// A task is late when its order's due time (CET) is before its end.
std::string task_table_csv(const SCH& schedule, const std::vector<ORDER>& orders,
                           const std::vector<JOB>& jobs);

}  // namespace vema
