// Reading and writing whole text files safely. Every file the program writes
// (schedules, released schedules, generated problems, run logs, edited input
// files, colour schemes) goes through write_text_file, and every input it
// reads is read once through read_text_file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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
//
// While the temporary file exists its name is held in a slot that
// remove_temporary_files() reads, so that a program ended by a signal can
// remove it on the way out.
FileResult write_text_file(const std::string& path, std::string_view text);

// The system calls write_text_file makes once the temporary file exists; a
// test gives other ones to make them fail.
struct FileWriteCalls {
  ssize_t (*write)(int, const void*, size_t) = ::write;
  int (*fchmod)(int, mode_t) = ::fchmod;
  int (*fsync)(int) = ::fsync;
  int (*close)(int) = ::close;
  int (*rename)(const char*, const char*) = ::rename;
};
FileResult write_text_file(const std::string& path, std::string_view text,
                           const FileWriteCalls& calls);

// Removes the temporary files of every write_text_file under way. Safe to
// call from a signal handler (it only reads fixed slots and calls unlink);
// a program that ends on a signal calls it first, so that no temporary file
// of a half-finished write stays behind. Names longer than the slots hold
// (4 KiB) cannot be removed this way.
void remove_temporary_files() noexcept;
// Makes SIGINT, SIGTERM and SIGHUP, where they would end the program, remove
// the temporary files first (remove_temporary_files) and then end it as the
// signal would have. A program calls this once at its start; a handler it
// installs later for these signals takes their place.
void remove_temporary_files_on_signals();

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

// Reads everything from an open descriptor (standard input, say) into text,
// refusing more than kMaxReadBytes. The descriptor stays open.
FileResult read_text_descriptor(int fd, std::string& text);

// True when both paths exist and name the same file (through links, hard
// links included).
bool same_file(const std::string& a, const std::string& b);

}  // namespace vema
