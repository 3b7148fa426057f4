/*
 * Writes the task table. One ScheduleWaits built over the whole schedule gives each task's wait,
 * which waited_for turns into the last three columns, while the job's order supplies the due time.
 */
#include "viewer/task_table.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "schedule/wait_chain.h"
#include "viewer/wait_texts.h"

namespace vema {

namespace {

// A zero job or machine in the waited-for columns is written as an empty field.
std::string number_or_empty(int n) { return n == 0 ? std::string() : std::to_string(n); }

}  // namespace

std::string task_table_csv(const SCH& schedule, const std::vector<ORDER>& orders,
                           const std::vector<JOB>& jobs, const std::vector<MACHINE>& machines,
                           std::optional<int> freeze_time) {
  std::string out = kTaskTableHeader;
  out += '\n';
  // Without the schedule's arrays the table is the header alone.
  if (!schedule.has_arrays()) return out;
  const ScheduleWaits waits(schedule, orders, jobs, machines, freeze_time);
  for (int j = 1; j <= schedule.n_jobs; ++j) {
    // Jobs beyond the records get order 0.
    const int o = static_cast<size_t>(j) < jobs.size() ? jobs[static_cast<size_t>(j)].O_ID : 0;
    const bool has_order = o >= 1 && static_cast<size_t>(o) < orders.size();
    // With no known order the due time is 0, so the late flag then compares the task's end with 0.
    const int due = has_order ? orders[static_cast<size_t>(o)].CET : 0;
    for (const TASK* t = schedule.job_first[static_cast<size_t>(j)]; t != nullptr;
         t = t->next_in_job) {
      // Times stop at the largest int; the setup's end stops there as well,
      // as it does on the charts.
      const int64_t setup_end = std::min<int64_t>(
          static_cast<int64_t>(t->StartT) + (t->Setup == 1 ? t->SetT : 0), INT_MAX);
      const WaitedFor w = waited_for(*t, waits.of(*t));
      out += std::to_string(j) + ',' + std::to_string(o) + ',' + std::to_string(t->machine) + ',' +
             std::to_string(t->step) + ',' + std::to_string(t->Setup == 1 ? 1 : 0) + ',' +
             std::to_string(t->StartT) + ',' + std::to_string(setup_end) + ',' +
             std::to_string(t->EndT) + ',' + std::to_string(due) + ',' +
             (due < t->EndT ? '1' : '0') + ',' + w.cause + ',' + number_or_empty(w.job) + ',' +
             number_or_empty(w.machine) + '\n';
    }
  }
  return out;
}

}  // namespace vema
