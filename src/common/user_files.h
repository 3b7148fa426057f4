// Where the program keeps the files it writes for itself (the run log, the
// chart colour schemes): in the program's folder, or in the per-user data
// folder when the program's folder does not take them.
#pragma once

#include <string>

namespace vema {

// The per-user data folder: $XDG_DATA_HOME/vema-scheduler, else
// ~/.local/share/vema-scheduler.
std::string user_data_folder();

// The path of the program's file `name`: in program_folder when a file of
// that name can be written there, else in user_folder (created when
// missing) when it can be written there. Empty, with *error ("cannot write
// '<path>': <reason>"), when neither takes it. Nothing is written.
std::string program_or_user_file(const std::string& program_folder, const std::string& name,
                                 const std::string& user_folder, std::string* error = nullptr);

// The folder the program keeps its files in and opens its file dialogs at:
// executable_folder, unless the program is installed (executable_folder is
// a folder "bin" with share/vema-scheduler beside it, which the system owns
// and the planner should not write to, even when allowed); then
// user_folder, created when missing and given a link "examples" to the
// installed examples, so that the file dialogs show them.
std::string program_folder_for(const std::string& executable_folder,
                               const std::string& user_folder);

// The file `name` in the program's folder ("." when the folder is empty).
std::string program_file(const std::string& program_folder, const std::string& name);

}  // namespace vema
