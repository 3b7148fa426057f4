/*
 * Chooses where the program's own files go. user_data_folder tries XDG_DATA_HOME, then HOME, then
 * the system temp folder. program_folder_for moves to the user folder only for an installed
 * layout. program_or_user_file tries the program folder and then the user folder through
 * check_write_target, so nothing is written while it decides.
 */
#include "common/user_files.h"

#include <cstdlib>
#include <filesystem>

#include "common/text_file.h"

namespace vema {

std::string user_data_folder() {
  namespace fs = std::filesystem;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return (fs::path(xdg) / "vema-scheduler").string();
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return (fs::path(home) / ".local" / "share" / "vema-scheduler").string();
  }
  // This overload of temp_directory_path throws when the system reports no usable temp folder.
  return (fs::temp_directory_path() / "vema-scheduler").string();
}

std::string program_folder_for(const std::string& executable_folder,
                               const std::string& user_folder) {
  namespace fs = std::filesystem;
  const fs::path bin(executable_folder);
  // lexically_normal resolves ".." in the text only. For example, "/usr/bin" gives
  // "/usr/share/vema-scheduler".
  const fs::path installed = (bin / ".." / "share" / "vema-scheduler").lexically_normal();
  std::error_code ec;
  // Errors reported through ec count as "not installed", so the executable folder is kept.
  if (bin.filename() != "bin" || !fs::is_directory(installed, ec)) return executable_folder;
  fs::create_directories(user_folder, ec);
  const fs::path examples = fs::path(user_folder) / "examples";
  if (fs::is_directory(installed / "examples", ec) &&
      !fs::exists(fs::symlink_status(examples, ec))) {
    fs::create_directory_symlink(installed / "examples", examples, ec);
  }
  return user_folder;
}

std::string program_file(const std::string& program_folder, const std::string& name) {
  return (std::filesystem::path(program_folder.empty() ? "." : program_folder) / name).string();
}

std::string program_or_user_file(const std::string& program_folder, const std::string& name,
                                 const std::string& user_folder, std::string* error) {
  std::string path = program_file(program_folder, name);
  FileResult writable = check_write_target(path);
  if (!writable) {
    std::error_code ignored;
    std::filesystem::create_directories(user_folder, ignored);
    path = (std::filesystem::path(user_folder) / name).string();
    // The user folder is checked only after the program folder was refused. The error then names
    // this second path.
    writable = check_write_target(path);
  }
  if (writable) return path;
  if (error != nullptr) *error = cannot_write_message(path, writable.reason);
  return {};
}

}  // namespace vema
