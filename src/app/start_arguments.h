// The desktop application's command line: nothing, or one file to open at
// start, or a request for the help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vema {

struct StartArguments {
  std::optional<std::string> file;  // opened once the main window is up
  bool help = false;                // print start_help_text() and end
  std::string error;                // why the arguments are refused; empty when fine
};

// args: the arguments after the program's name, without the toolkit's own
// options. "-h" or "--help" anywhere asks for the help; "-" is a file name.
StartArguments parse_start_arguments(const std::vector<std::string>& args);

// What `vema_scheduler --help` prints.
const char* start_help_text();

}  // namespace vema
