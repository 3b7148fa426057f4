// vema explain: why a job ends when it does. The chain of waits behind a
// job's completion (what each task on it waited for and what that cost),
// its summary, and for the late jobs of a schedule the waits that cost
// them most.
#include <algorithm>
#include <climits>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "common/labels.h"
#include "schedule/wait_chain.h"
#include "viewer/chart_axis.h"
#include "viewer/wait_texts.h"

namespace vema::cli {
namespace {

// Options of one explain run. first is PROBLEM and second is SCHEDULE; when second is empty, first
// is a released schedule file that carries both. run_explain requires exactly one of job, order
// and late to be set. full only shortens the text output, and json ignores it.
struct ExplainOptions {
  std::string first;
  std::string second;
  std::optional<int> job;
  std::optional<int> order;
  bool late = false;
  bool json = false;
  bool full = false;
};

// The object a wait or lever belongs to, under its own name.
void put_object(nlohmann::json& j, WaitKind kind, int object) {
  // Release waits belong to an order, and freeze-time waits get no object key. Every other kind is
  // tied to a machine.
  if (kind == WaitKind::kRelease) {
    j["order"] = object;
  } else if (kind != WaitKind::kFreezeTime) {
    j["machine"] = object;
  }
}

// Builds one job's JSON in three parts: an entry per chain link (task times, what it waited for,
// and how the wait splits into lost, calendar, setup and processing time), the summary totals, and
// the lever. "scheduled" is false exactly when the chain has no links.
nlohmann::json chain_json(const JobChain& chain, const std::vector<JOB>& jobs) {
  nlohmann::json links = nlohmann::json::array();
  for (const ChainLink& l : chain.links) {
    const TASK& t = *l.task;
    const TaskWait& w = *l.wait;
    const WaitedFor wf = waited_for(t, w);
    links.push_back({{"job", t.job},
                     {"step", t.step},
                     {"machine", t.machine},
                     {"start", t.StartT},
                     {"set_t", t.SetT},
                     {"end", t.EndT},
                     {"waited_for", wf.cause},
                     {"waited_for_job", wf.job},
                     {"waited_for_machine", wf.machine},
                     {"cause", wait_cause_key(w.cause)},
                     {"bound", w.bound},
                     {"lost", w.lost},
                     {"calendar", w.calendar},
                     {"setup", w.setup},
                     {"processing", w.processing},
                     {"text", wait_line(t, w, jobs)}});
  }
  const ChainSummary& s = chain.summary;
  nlohmann::json waits = nlohmann::json::array();
  for (const ChainWait& w : s.waits) {
    nlohmann::json j{{"kind", wait_kind_key(w.kind)}, {"time", w.time}};
    put_object(j, w.kind, w.object);
    if (w.kind == WaitKind::kOtherJobs) j["jobs"] = w.jobs;
    waits.push_back(j);
  }
  // The lever key is always present and stays JSON null when the summary has no lever.
  nlohmann::json lever = nullptr;
  if (const ChainWait* l = s.lever()) {
    lever = {{"kind", wait_kind_key(l->kind)}, {"time", l->time}};
    put_object(lever, l->kind, l->object);
  }
  return {{"job", chain.job},
          {"order", chain.order},
          {"due", chain.due},
          {"scheduled", !chain.links.empty()},
          {"completion", s.completion},
          {"tardiness", chain.tardiness()},
          {"chain", links},
          {"summary",
           {{"processing", s.processing},
            {"setups", s.setups},
            {"waits", waits},
            {"frozen", s.frozen},
            {"unexplained", s.unexplained},
            {"total", s.total()}}},
          {"lever", lever}};
}

nlohmann::json lever_json(const ScheduleLever& lever) {
  nlohmann::json j{{"kind", wait_kind_key(lever.kind)},
                   {"late_jobs", lever.late_jobs},
                   {"time", lever.time},
                   {"text", lever_line(lever)}};
  put_object(j, lever.kind, lever.object);
  return j;
}

// The jobs that held a machine, the first few of them by name.
constexpr size_t kNamedJobs = 8;

// Joins job labels with commas, up to kNamedJobs of them. For example, 11 jobs give eight labels
// followed by " and 3 more".
std::string job_list(const std::vector<int>& jobs) {
  std::string out;
  for (size_t i = 0; i < jobs.size() && i < kNamedJobs; ++i) {
    out += (i == 0 ? "" : ", ") + item_label("Job_", jobs[i]);
  }
  if (jobs.size() > kNamedJobs) {
    out += " and " + format_grouped(static_cast<int64_t>(jobs.size() - kNamedJobs)) + " more";
  }
  return out;
}

// Prints one link as a row. The task label is padded to 28 columns and start and end to 9 each, so
// the rows of a chain line up.
void print_link(std::ostream& out, const ChainLink& l, const std::vector<JOB>& jobs) {
  const TASK& t = *l.task;
  std::ostringstream task;
  task << item_label("Job_", t.job) << " step " << t.step << " on "
       << item_label("Mach_", t.machine);
  out << "  " << std::left << std::setw(28) << task.str() << std::right << std::setw(9)
      << format_grouped(t.StartT) << " - " << std::left << std::setw(9) << format_grouped(t.EndT)
      << "  " << wait_line(t, *l.wait, jobs, true) << '\n';
}

// A stretch of the chain on other jobs longer than this shows its first
// links and how many follow, unless every link is asked for.
constexpr size_t kShownBehind = 3;

// Prints the header (completion, due time and status), then the links, then the summary rows. An
// unscheduled job prints only its header line.
void print_chain(std::ostream& out, const JobChain& chain, const std::vector<JOB>& jobs,
                 bool every_link) {
  const ChainSummary& s = chain.summary;
  out << item_label("Job_", chain.job) << " of " << item_label("Order_", chain.order) << ": ";
  if (chain.links.empty()) {
    out << "not scheduled\n";
    return;
  }
  out << "completed at " << format_grouped(s.completion) << ", due " << format_grouped(chain.due);
  // A late job is reported first. A completion of -1 means the schedule left the job untimed.
  if (chain.tardiness() > 0) {
    out << ", late by " << format_grouped(chain.tardiness());
  } else if (s.completion == -1) {
    out << ", not timed";
  } else {
    out << ", in time";
  }
  out << "\nChain of waits, latest first:\n";
  const std::vector<ChainLink>& links = chain.links;
  // i is advanced inside the loop body, not in the for header. A link of the job itself prints
  // alone. A run of consecutive links on other jobs is handled as one block.
  for (size_t i = 0; i < links.size();) {
    const auto own = [&chain](const ChainLink& l) { return l.task->job == chain.job; };
    if (own(links[i])) {
      print_link(out, links[i++], jobs);
      continue;
    }
    size_t end = i;
    while (end < links.size() && !own(links[end])) ++end;
    // A run of up to kShownBehind links prints whole. A longer run prints kShownBehind - 1 links
    // plus one "... more" line. For example, a run of 7 shows 2 links and then "... 5 more", so it
    // always takes three lines.
    const size_t shown = every_link || end - i <= kShownBehind ? end - i : kShownBehind - 1;
    for (size_t k = i; k < i + shown; ++k) print_link(out, links[k], jobs);
    if (i + shown < end) {
      out << "  ... " << format_grouped(static_cast<int64_t>(end - i - shown))
          << " more tasks of other jobs (--full shows them)\n";
    }
    // Skips past the whole run, so the next link belongs to the job or the loop ends.
    i = end;
  }
  out << "Summary:\n";
  for (const SummaryRow& row : summary_rows(s)) {
    out << "  " << std::left << std::setw(40) << row.label << ' ' << std::right << std::setw(13)
        << format_grouped(row.time);
    if (!row.jobs.empty()) out << "  " << job_list(row.jobs);
    out << '\n';
  }
}

// The jobs to explain: one job, the jobs of an order (latest first), or the
// late jobs (worst first).
std::vector<int> chosen_jobs(const ExplainOptions& o, const Problem& problem, const SCH& schedule) {
  // Only the upper bound is checked here, because the option itself rejects numbers below 1.
  if (o.job) {
    if (*o.job > problem.N_Job) {
      throw UsageError{"--job " + std::to_string(*o.job) + ": the problem has jobs 1-" +
                       std::to_string(problem.N_Job)};
    }
    return {*o.job};
  }
  if (o.order) {
    if (*o.order > problem.N_Order) {
      throw UsageError{"--order " + std::to_string(*o.order) + ": the problem has orders 1-" +
                       std::to_string(problem.N_Order)};
    }
    // Orders is indexed by order number. An order's jobs are the NJob consecutive numbers starting
    // at FirstJob.
    const ORDER& order = problem.Orders[*o.order];
    std::vector<int> jobs;
    for (int j = order.FirstJob; j < order.FirstJob + order.NJob; ++j) jobs.push_back(j);
    // A job with no last task gets INT64_MIN, so unscheduled jobs sort after every timed one.
    // stable_sort keeps jobs with equal ends in ascending number.
    const auto end_of = [&schedule](int j) -> int64_t {
      const TASK* last = schedule.job_last[j];
      return last == nullptr ? INT64_MIN : last->EndT;
    };
    std::stable_sort(jobs.begin(), jobs.end(),
                     [&end_of](int a, int b) { return end_of(a) > end_of(b); });
    return jobs;
  }
  return late_jobs_worst_first(schedule, problem.Orders, problem.Jobs);
}

int run_explain(const ExplainOptions& o) {
  // The excludes set on the options refuse any two of these at parse time. This count also catches
  // the case where none of them is given.
  if (static_cast<int>(o.job.has_value()) + static_cast<int>(o.order.has_value()) +
          static_cast<int>(o.late) !=
      1) {
    throw UsageError{"explain needs one of --job N, --order N or --late"};
  }
  // Used only for reporting. With SCHEDULE omitted, the one file named by PROBLEM holds the
  // schedule too.
  const std::string& schedule_path = o.second.empty() ? o.first : o.second;
  TerminalUi ui(std::cerr, false);
  Problem problem;
  SCH schedule;
  // explain writes no files, so it passes no outputs to check.
  if (const int status =
          load_problem_and_schedule("explain", o.first, o.second, {}, ui, problem, schedule);
      status != 0) {
    return status;
  }
  // Timing must come before choosing jobs, because ordering by end time and finding late jobs both
  // read the task times.
  time_schedule(schedule, problem);
  const std::vector<int> jobs = chosen_jobs(o, problem, schedule);
  const ScheduleWaits waits(schedule, problem);
  std::vector<JobChain> chains;
  chains.reserve(jobs.size());
  for (const int j : jobs) chains.push_back(waits.chain(j));
  // Levers are computed only for --late. They rank the waits over all chosen chains.
  const std::vector<ScheduleLever> levers =
      o.late ? top_levers(chains) : std::vector<ScheduleLever>{};

  // The JSON output always holds every link of every chain, whatever --full says.
  if (o.json) {
    nlohmann::json j;
    j["problem"] = o.first;
    j["schedule"] = schedule_path;
    if (o.late) {
      // With --late, the chains are exactly the late jobs, so their count is the number of late
      // jobs.
      j["late_jobs"] = chains.size();
      j["levers"] = nlohmann::json::array();
      for (const ScheduleLever& l : levers) j["levers"].push_back(lever_json(l));
    }
    j["jobs"] = nlohmann::json::array();
    for (const JobChain& c : chains) j["jobs"].push_back(chain_json(c, problem.Jobs));
    print_json(j);
    return 0;
  }
  if (o.late) {
    std::cout << "Late jobs: " << format_grouped(static_cast<int64_t>(chains.size())) << " of "
              << format_grouped(problem.N_Job) << '\n';
    if (!levers.empty()) std::cout << "Where the late jobs waited most:\n";
    for (size_t i = 0; i < levers.size(); ++i) {
      std::cout << "  " << i + 1 << ". " << lever_line(levers[i]) << '\n';
    }
  }
  for (const JobChain& c : chains) {
    // A blank line goes before each chain except the first. With --late it goes before the first
    // chain too, separating it from the lever list.
    if (o.late || &c != &chains.front()) std::cout << '\n';
    print_chain(std::cout, c, problem.Jobs, o.full);
  }
  return 0;
}

}  // namespace

void add_explain_command(CLI::App& app) {
  // The options live in a shared_ptr because the callback copies the pointer. The parsed values
  // bound into *o therefore outlive this function.
  auto o = std::make_shared<ExplainOptions>();
  CLI::App* e = app.add_subcommand(
      "explain",
      "Why a job ends when it does: the chain of waits behind its completion (what each task "
      "on it waited for and what that cost) and its summary");
  e->add_option("PROBLEM", o->first,
                "Scheduling input file, or a released schedule file (.rsf) alone")
      ->required();
  e->add_option("SCHEDULE", o->second, "Schedule file (.sch) or released schedule file (.rsf)");
  // The upper bound INT_MAX keeps the value in int range. Whether the job exists is checked only
  // after loading, in chosen_jobs.
  CLI::Option* job = add_number_option(*e, "--job", o->job, "Explain this job",
                                       {1, static_cast<uint64_t>(INT_MAX)});
  CLI::Option* order =
      add_number_option(*e, "--order", o->order, "Explain every job of this order, latest first",
                        {1, static_cast<uint64_t>(INT_MAX)});
  CLI::Option* late = e->add_flag(
      "--late", o->late,
      "Explain every late job, worst first, after the three waits that cost the late jobs most");
  job->excludes(order)->excludes(late);
  order->excludes(late);
  e->add_flag("--full", o->full,
              "Print every task of the chain (otherwise a long stretch on other jobs shows its "
              "first tasks and how many follow)");
  e->add_flag("--json", o->json, "Print everything as JSON (every task of every chain)");
  // Ends parsing by throwing the exit status. A UsageError thrown during the run passes out the
  // same way.
  e->callback([o] { throw CommandDone{run_explain(*o)}; });
}

}  // namespace vema::cli
