// vema: the command-line front end of VEMA Scheduler.
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "cli/commands.h"
#include "common/text_file.h"

namespace {

// Standard output is a command's result (tables, JSON, CSV): a run whose
// output did not all arrive (a full disk, a closed descriptor) has failed,
// whatever it computed.
int checked_exit(int status) {
  std::cout.flush();
  if (std::cout.fail() && status == 0) {
    std::cerr << "vema: cannot write standard output" << std::endl;
    return 3;
  }
  return status;
}

int run(int argc, char** argv) {
  using namespace vema::cli;
  // A file size limit makes a write fail with a reason instead of ending the
  // process midway.
  std::signal(SIGXFSZ, SIG_IGN);
  // Ended by Ctrl-C or kill midway through a write, the program takes its
  // temporary file along. (A search catches these signals itself, to stop
  // at its next step and still write its results.)
  vema::remove_temporary_files_on_signals();
  CLI::App app{
      "VEMA Scheduler command line: check, load, schedule and evaluate flexible flow "
      "shop problems",
      "vema"};
  app.require_subcommand(1);
  add_problem_commands(app);
  add_schedule_commands(app);
  add_solve_command(app);
  add_start_commands(app);
  add_generate_command(app);
  add_perftest_command(app);
  add_reschedule_command(app);
  add_gantt_command(app);
  add_explain_command(app);
  try {
    app.parse(argc, argv);
  } catch (const CommandDone& done) {
    return done.status;
  } catch (const UsageError& e) {
    std::cerr << "vema: " << e.message << std::endl;
    return kExitUsage;
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "vema: " << e.what() << " (see 'vema --help')" << std::endl;
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "vema: " << e.what() << std::endl;
    return 70;
  }
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) { return checked_exit(run(argc, argv)); }
