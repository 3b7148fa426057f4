// Reading and writing whole text files safely. Every file the program writes
// (schedules, released schedules, generated problems, run logs, edited input
// files, colour schemes) goes through write_text_file, and every input it
// reads is read once through read_text_file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vema {

// The outcome of a file operation: ok, or the reason it failed in a few
// words ("Permission denied", "not a regular file", "no such folder '/x'").
struct FileResult {
  bool ok = true;
  std::string reason;

  static FileResult done() { return {}; }
  static FileResult failed(std::string why) { return {false, std::move(why)}; }
  explicit operator bool() const { return ok; }
};

// "cannot write 'path': reason" and "cannot open 'path': reason".
std::string cannot_write_message(const std::string& path, const std::string& reason);
std::string cannot_open_message(const std::string& path, const std::string& reason);

// Writes text to path so that the file either holds the whole new text or
// stays as it was, whatever happens to the process or to other writers:
// the text goes to a new temporary file created exclusively (never through a
// link) in the target's folder, is flushed to disk and renamed over the
// target. A target that is a symbolic link has its final target replaced, the
// link stays. The replaced file's permissions (and, where allowed, owner) are
// kept; a new file gets the usual permissions. Refused, with the target
// untouched: an existing target that is not a regular file (folder, device,
// pipe, socket), a read-only target, and a target in a missing folder.
FileResult write_text_file(const std::string& path, std::string_view text);

// The checks of write_text_file that can be made before any text exists:
// the target (through its links) is absent or a writable regular file and its
// folder exists and takes new files. Writes nothing.
FileResult check_write_target(const std::string& path);

// The largest file read_text_file takes.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{1} << 30;

// Reads a whole regular file into text. Folders, devices, pipes and sockets
// are refused without reading (a pipe never blocks the call), and so is a
// file larger than kMaxReadBytes.
FileResult read_text_file(const std::string& path, std::string& text);

// True when both paths exist and name the same file (through links, hard
// links included).
bool same_file(const std::string& a, const std::string& b);

}  // namespace vema
