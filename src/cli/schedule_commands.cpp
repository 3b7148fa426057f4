// vema evaluate, vema random and vema release.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "common/random.h"
#include "common/text_file.h"
#include "schedule/schedule_file.h"
#include "search/run_log.h"
#include "search/search_memory.h"
#include "search/search_solution.h"
#include "viewer/task_table.h"

namespace vema::cli {
namespace {

struct EvaluateOptions {
  std::string first;
  std::string second;
  bool tasks = false;
  bool json = false;
};

// Returns the loader's status unchanged when it is not 0, otherwise 0. The objective values come
// from timing the loaded schedule against the loaded problem, and they are printed either as one
// JSON object or as a plain listing.
int run_evaluate(const EvaluateOptions& o) {
  // With one file it is a released schedule, which carries its own shop.
  const std::string& problem_path = o.first;
  // With only PROBLEM given, this falls back to the first path, so the JSON fields "problem" and
  // "schedule" both name the one released file.
  const std::string& schedule_path = o.second.empty() ? o.first : o.second;
  TerminalUi ui(std::cerr, false);
  Problem problem;
  SCH schedule;
  // Both raw paths go to the loader, including an empty second one, and the loader decides between
  // the two-file and one-file forms.
  if (const int status =
          load_problem_and_schedule("evaluate", o.first, o.second, {}, ui, problem, schedule);
      status != 0) {
    return status;
  }
  // The task fields read in the --tasks output below are read only after this call, so timing must
  // come before either output form.
  const OBJ_VALUE v = time_schedule(schedule, problem);

  if (o.json) {
    nlohmann::json j;
    j["problem"] = problem_path;
    j["schedule"] = schedule_path;
    j["machines"] = problem.N_Machine;
    j["orders"] = problem.N_Order;
    j["jobs"] = problem.N_Job;
    put_values(j, v);
    if (o.tasks) {
      j["tasks"] = nlohmann::json::array();
      // Jobs are numbered from 1 to n_jobs inclusive. Each job's tasks form a list from
      // job_first[job] through next_in_job, so the array lists tasks job by job in list order. A
      // job whose head is null adds nothing.
      for (int job = 1; job <= schedule.n_jobs; ++job) {
        for (const TASK* t = schedule.job_first[job]; t != nullptr; t = t->next_in_job) {
          j["tasks"].push_back({{"job", t->job},
                                {"step", t->step},
                                {"machine", t->machine},
                                {"Setup", t->Setup},
                                {"StartT", t->StartT},
                                {"SetT", t->SetT},
                                {"ProcT", t->ProcT},
                                {"EndT", t->EndT},
                                {"M_Calendar_OK", t->M_Calendar_OK}});
        }
      }
    }
    print_json(j);
    return 0;
  }
  // With --tasks standard output carries the CSV table alone.
  std::ostream& listing = o.tasks ? std::cerr : std::cout;
  // Note that "Jobs:" has no space before the number, unlike the other two counts, so anything
  // reading this line must allow for that.
  listing << "Machine: " << problem.N_Machine << " Orders: " << problem.N_Order
          << " Jobs:" << problem.N_Job << '\n';
  write_values_listing(listing, v, true);
  // The CSV is built from the timed schedule together with the problem's order, job and machine
  // tables.
  if (o.tasks)
    std::cout << task_table_csv(schedule, problem.Orders, problem.Jobs, problem.Machines);
  return 0;
}

// Exit codes are the loader's status, 2 when the memory check refuses the problem, 3 when the
// schedule cannot be written, and 0 otherwise.
int run_random(const std::string& problem_path, const std::string& out,
               std::optional<uint64_t> seed) {
  // Runs before the problem is loaded, so a bad output argument is reported before any work is
  // done.
  check_outputs({{"PROBLEM", problem_path}}, {{"--out", out}});
  TerminalUi ui(std::cerr, false);
  Problem problem;
  if (const int status = load_problem(problem_path, problem, ui); status != 0) return status;
  // A refusal here returns 2 without writing anything.
  if (!search_memory_accepted(problem, 0, 1, kSearchMemoryLimit, ui, 1)) return 2;
  SystemClock clock;
  Random rng(clock);
  rng.set_fixed_seed(seed);
  SearchSolution solution(problem.N_Order, problem.N_Job, problem.N_Machine);
  solution.random_assignment(problem, rng);
  // The assignment is copied into problem.J_A and problem.M_wload, and the schedule is built from
  // those two arrays on the next line. Exporting must therefore come first.
  solution.export_arrays(problem.J_A, problem.M_wload);
  SCH schedule;
  schedule.build_from_assignment(problem.N_Order, problem.N_Job, problem.N_Machine, problem.J_A,
                                 problem.M_wload);
  // On failure, one message naming the output goes to standard error and the command returns 3.
  if (const FileResult r = write_output(out, schedule_file_text(schedule)); !r) {
    std::cerr << "vema: " << cannot_write_output_message(out, r) << std::endl;
    return 3;
  }
  std::cerr << "Random schedule written to " << output_name(out) << std::endl;
  return 0;
}

// Exit codes are the load or import status, 3 when writing fails, and 0 on success. The output
// combines the problem's data and the imported schedule.
int run_release(const std::string& problem_path, const std::string& schedule_path,
                const std::string& out) {
  check_outputs({{"PROBLEM", problem_path}, {"SCHEDULE", schedule_path}}, {{"--out", out}});
  TerminalUi ui(std::cerr, false);
  Problem problem;
  if (const int status = load_problem(problem_path, problem, ui); status != 0) return status;
  SCH schedule;
  // The schedule is read against the already loaded problem, so the problem must be loaded first.
  if (const int status = import_schedule(schedule_path, problem, schedule); status != 0) {
    return status;
  }
  if (const FileResult r = write_output(out, released_schedule_text(schedule, problem)); !r) {
    std::cerr << "vema: " << cannot_write_output_message(out, r) << std::endl;
    return 3;
  }
  std::cerr << "Released schedule written to " << output_name(out) << std::endl;
  return 0;
}

}  // namespace

// Each subcommand's parsed values live in a shared_ptr that its callback captures, so they outlive
// this function. Each callback throws CommandDone carrying the run function's exit status.
void add_schedule_commands(CLI::App& app) {
  auto eval = std::make_shared<EvaluateOptions>();
  CLI::App* e = app.add_subcommand(
      "evaluate", "Time a schedule (.sch, or a released .rsf) and print its objective values");
  e->add_option("PROBLEM", eval->first,
                "Scheduling input file, or a released schedule file (.rsf) alone")
      ->required();
  // Not required. When it is left empty, PROBLEM is taken as a released schedule by itself.
  e->add_option("SCHEDULE", eval->second, "Schedule file (.sch) or released schedule file (.rsf)");
  e->add_flag("--tasks", eval->tasks,
              "Print every task as CSV (job, order, machine, step, setup, start, setup end, end, "
              "due, late, and what fixed its start: waited_for, waited_for_job, "
              "waited_for_machine; in job and step order) alone on standard output, the values on "
              "standard error; with --json the tasks go into the JSON");
  e->add_flag("--json", eval->json, "Print everything as JSON");
  e->callback([eval] { throw CommandDone{run_evaluate(*eval)}; });

  struct RandomOptions {
    std::string problem;
    std::string out;
    std::optional<uint64_t> seed;
  };
  auto rnd = std::make_shared<RandomOptions>();
  CLI::App* r = app.add_subcommand("random", "Write a random feasible schedule for a problem");
  r->add_option("PROBLEM", rnd->problem, "Scheduling input file")->required();
  add_output_option(*r, "-o,--out", rnd->out,
                    "Schedule file to write (.sch), - for standard output")
      ->required();
  add_seed_option(*r, rnd->seed);
  r->callback([rnd] { throw CommandDone{run_random(rnd->problem, rnd->out, rnd->seed)}; });

  struct ReleaseOptions {
    std::string problem;
    std::string schedule;
    std::string out;
  };
  auto rel = std::make_shared<ReleaseOptions>();
  CLI::App* l = app.add_subcommand(
      "release", "Write a released schedule file: the shop data followed by the schedule");
  l->add_option("PROBLEM", rel->problem, "Scheduling input file")->required();
  l->add_option("SCHEDULE", rel->schedule, "Schedule file (.sch)")->required();
  add_output_option(*l, "-o,--out", rel->out,
                    "Released schedule file to write (.rsf), - for standard output")
      ->required();
  l->callback([rel] { throw CommandDone{run_release(rel->problem, rel->schedule, rel->out)}; });
}

}  // namespace vema::cli
