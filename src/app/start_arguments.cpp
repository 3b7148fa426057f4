/*
 * Turns the desktop application's argument list into a StartArguments: a help request outweighs
 * everything else, otherwise at most one argument becomes the file to open, and the first problem
 * found becomes the error.
 */
#include "app/start_arguments.h"

namespace vema {

StartArguments parse_start_arguments(const std::vector<std::string>& args) {
  StartArguments parsed;
  // Help is looked for before anything is refused, so {"-x", "--help"} yields help with no error
  // even though "-x" alone would be refused.
  for (const std::string& a : args) {
    if (a == "-h" || a == "--help") {
      parsed.help = true;
      return parsed;
    }
  }
  for (const std::string& a : args) {
    // A lone "-" has size 1, so it is taken as a file name and not as an option.
    if (a.size() > 1 && a[0] == '-') {
      parsed.error = "unknown option '" + a + "'";
    } else if (parsed.file) {
      parsed.error = "one file at most";
    } else {
      parsed.file = a;
    }
    // An error never comes with a file: for {"a", "b"}, "a" is kept, "b" sets the error, and "a"
    // is then dropped.
    if (!parsed.error.empty()) {
      parsed.file.reset();
      return parsed;
    }
  }
  return parsed;
}

const char* start_help_text() {
  return "Usage: vema_scheduler [FILE]\n"
         "The desktop application of VEMA Scheduler: scheduling and rescheduling of\n"
         "flexible flow shops by tabu search and iterated greedy.\n"
         "\n"
         "Without FILE the main window opens; everything happens in the windows of its\n"
         "menu. With FILE the main window opens and FILE is loaded: a released schedule\n"
         "(.rsf) in the \"Production Rescheduler\" window, any other file (a scheduling\n"
         "input file, .sif or .txt) in the \"Production Scheduler\" window, as the\n"
         "window's Load button loads a chosen file; a file with errors or warnings opens\n"
         "the \"Input Data Checking\" window.\n"
         "\n"
         "Options:\n"
         "  -h, --help     Print this help and exit\n"
         "\n"
         "The windowing toolkit's own options (-platform, -style, ...) are accepted too.\n"
         "The command-line tool is vema (see vema --help).\n";
}

}  // namespace vema
