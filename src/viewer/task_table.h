// The timed schedule as a table of tasks, one row per task in job order and
// route order, as CSV: job, order, machine, step, setup flag, start, setup
// end, end, due time, late flag, and what fixed the task's start (see
// wait_chain.h): the cause, the job and the machine it waited for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "problem/records.h"
#include "schedule/sch.h"

namespace vema {

// The header line of the table, without the line end.
inline constexpr const char* kTaskTableHeader =
    "job,order,machine,step,setup,start,setup_end,end,due,late,waited_for,waited_for_job,"
    "waited_for_machine";

// The whole table: the header, then one line per task, each ended by '\n'.
// A task is late when its order's due time (CET) is before its end. The
// schedule was timed with these records, by evaluate, or by
// evaluate_with_freeze when freeze_time is given. waited_for is a cause of
// wait_cause_key, or "unexplained" when the rules do not give the task's
// times; a job or machine waited for is empty where there is none.
std::string task_table_csv(const SCH& schedule, const std::vector<ORDER>& orders,
                           const std::vector<JOB>& jobs, const std::vector<MACHINE>& machines,
                           std::optional<int> freeze_time = std::nullopt);

}  // namespace vema
