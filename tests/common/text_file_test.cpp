// Writing and reading whole files: what a hostile folder can hold (links,
// pipes, devices, read-only files, long names, other writers) never makes a
// write clobber something else or a read wait or take a special file.
#include "common/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "text_files.h"

namespace vema {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::names_in;
using testing::TempDir;

mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(WriteTextFile, WritesNewFilesAndReplacesRegularOnesWholeLeavingNothingBehind) {
  TempDir dir;
  const std::string path = dir.file("plan.sch");
  ASSERT_TRUE(write_text_file(path, "first\n")) << write_text_file(path, "first\n").reason;
  EXPECT_EQ(file_text(path), "first\n");
  ASSERT_TRUE(write_text_file(path, "second"));
  EXPECT_EQ(file_text(path), "second");
  ASSERT_TRUE(write_text_file(path, ""));
  EXPECT_EQ(file_text(path), "");
  EXPECT_EQ(names_in(dir.file("")), std::vector<std::string>{"plan.sch"});
}

// Regression: the file came back with the usual permissions instead of its own.
TEST(WriteTextFile, KeepsTheReplacedFilesPermissions) {
  TempDir dir;
  const std::string path = dir.write("private.sch", "old");
  for (const mode_t mode : {0600, 0640, 0660}) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(write_text_file(path, "new"));
    EXPECT_EQ(mode_of(path), mode);
  }
}

// Regression: a link was replaced by a regular file and its target kept the
// old text.
TEST(WriteTextFile, ThroughALinkReplacesTheLinksTargetAndKeepsTheLink) {
  TempDir dir;
  fs::create_directories(dir.file("plans"));
  const std::string target = dir.write("plans/real.sch", "old");
  const std::string link = dir.file("link.sch");
  fs::create_symlink("plans/real.sch", link);
  const std::string chain = dir.file("chain.sch");
  fs::create_symlink("link.sch", chain);
  ASSERT_TRUE(write_text_file(chain, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(chain));
  EXPECT_EQ(file_text(target), "new");
  // A dangling link gets its target created.
  const std::string dangling = dir.file("dangling.sch");
  fs::create_symlink("plans/new.sch", dangling);
  ASSERT_TRUE(write_text_file(dangling, "created"));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(file_text(dir.file("plans/new.sch")), "created");
}

// Regression: the temporary file had a fixed name beside the target, so a
// link planted under that name made the write overwrite another file.
TEST(WriteTextFile, NeverFollowsALinkPlantedBesideTheTarget) {
  TempDir dir;
  const std::string victim = dir.write("victim.txt", "precious");
  for (const char* planted : {"out.sch.tmp~", "out.sch.tmp", ".out.sch"}) {
    fs::create_symlink(victim, dir.file(planted));
  }
  ASSERT_TRUE(write_text_file(dir.file("out.sch"), "schedule"));
  EXPECT_EQ(file_text(dir.file("out.sch")), "schedule");
  EXPECT_EQ(file_text(victim), "precious");
}

// Regression: devices, pipes and read-only files were replaced by regular
// files, and a failure gave no reason.
TEST(WriteTextFile, RefusesTargetsItMustNotReplaceAndSaysWhy) {
  TempDir dir;
  const std::string read_only = dir.write("read_only.sch", "keep");
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  const std::string pipe = dir.pipe("pipe");
  const std::string socket = dir.socket("socket");
  fs::create_directories(dir.file("folder"));
  fs::create_symlink("read_only.sch", dir.file("link_to_read_only.sch"));
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {pipe, "not a regular file"},
      {socket, "not a regular file"},
      {dir.file("folder"), "is a folder"},
      {dir.file("folder/"), "names a folder"},
      {read_only, "read-only file"},
      {dir.file("link_to_read_only.sch"), "read-only file"},
      {dir.file("missing/plan.sch"), "no such folder '" + dir.file("missing") + "'"},
      {"", "no file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(check_write_target(c.path).reason, c.reason);
    const FileResult written = write_text_file(c.path, "text");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason, c.reason);
  }
  EXPECT_EQ(file_text(read_only), "keep");
  EXPECT_EQ(mode_of(read_only), 0444u);
  struct stat info {};
  ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(::lstat(socket.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(names_in(dir.file("")), (std::vector<std::string>{"folder", "link_to_read_only.sch",
                                                              "pipe", "read_only.sch", "socket"}));
  EXPECT_EQ(cannot_write_message("x.sch", "read-only file"),
            "cannot write 'x.sch': read-only file");
}

// Regression: names of 251 to 255 characters were refused because the
// temporary name grew beyond the limit.
TEST(WriteTextFile, TakesEveryValidFileName) {
  TempDir dir;
  for (const size_t length : {size_t{1}, size_t{251}, size_t{255}}) {
    const std::string path = dir.file(std::string(length, 'n'));
    EXPECT_TRUE(write_text_file(path, "x")) << length;
    EXPECT_EQ(file_text(path), "x");
  }
}

// Regression: two writers of the same file left one text followed by the
// tail of the other.
TEST(WriteTextFile, ConcurrentWritersLeaveOneCompleteText) {
  TempDir dir;
  const std::string path = dir.file("shared.rsf");
  const std::string a(50000, 'a');
  const std::string b(20000, 'b');
  for (int round = 0; round < 20; ++round) {
    std::thread first([&] { EXPECT_TRUE(write_text_file(path, a)); });
    std::thread second([&] { EXPECT_TRUE(write_text_file(path, b)); });
    first.join();
    second.join();
    const std::string text = file_text(path);
    EXPECT_TRUE(text == a || text == b) << "round " << round << ": " << text.size() << " bytes";
  }
  EXPECT_EQ(names_in(dir.file("")), std::vector<std::string>{"shared.rsf"});
}

// What the failing system calls below do: how many calls of each kind
// succeed before one fails, and with which error.
struct PlannedFailure {
  int writes_before = 0;  // write: calls that succeed (each taking 1000 bytes at most)
  int write_error = 0;    // 0: write never fails; -1: write takes nothing
  int fchmod_error = 0;
  int fsync_error = 0;
  int close_error = 0;  // the descriptor is closed all the same
  int rename_error = 0;
  bool removed_midway = false;  // remove_temporary_files() was called during a write
};
PlannedFailure g_planned;

ssize_t planned_write(int fd, const void* data, size_t n) {
  if (g_planned.removed_midway) {
    // The signal path: the temporary file goes while the write is under way.
    remove_temporary_files();
    g_planned.removed_midway = false;
  }
  if (g_planned.write_error != 0 && g_planned.writes_before-- <= 0) {
    if (g_planned.write_error == -1) return 0;
    errno = g_planned.write_error;
    return -1;
  }
  return ::write(fd, data, std::min<size_t>(n, 1000));
}
int planned_fchmod(int fd, mode_t mode) {
  if (g_planned.fchmod_error != 0) {
    errno = g_planned.fchmod_error;
    return -1;
  }
  return ::fchmod(fd, mode);
}
int planned_fsync(int fd) {
  if (g_planned.fsync_error != 0) {
    errno = g_planned.fsync_error;
    return -1;
  }
  return ::fsync(fd);
}
int planned_close(int fd) {
  const int closed = ::close(fd);
  if (g_planned.close_error != 0) {
    errno = g_planned.close_error;
    return -1;
  }
  return closed;
}
int planned_rename(const char* from, const char* to) {
  if (g_planned.rename_error != 0) {
    errno = g_planned.rename_error;
    return -1;
  }
  return ::rename(from, to);
}

constexpr FileWriteCalls kPlannedCalls{planned_write, planned_fchmod, planned_fsync, planned_close,
                                       planned_rename};

// Regression: a failed fsync or rename was reported as written, leaving a
// partial file in place of the old one, or the old one and a stray
// temporary file.
TEST(WriteTextFile, AFailingSystemCallIsReportedAndLeavesTheOldTextAndNoTemporaryFile) {
  struct Case {
    const char* name;
    PlannedFailure failure;
    int error;  // the error the reason names
  };
  const Case cases[] = {
      {"write fails at once", {.write_error = ENOSPC}, ENOSPC},
      {"write fails midway", {.writes_before = 3, .write_error = EIO}, EIO},
      {"write takes nothing", {.writes_before = 2, .write_error = -1}, EIO},
      {"fchmod fails", {.fchmod_error = EPERM}, EPERM},
      {"fsync fails", {.fsync_error = EIO}, EIO},
      {"close fails", {.close_error = EIO}, EIO},
      {"rename fails", {.rename_error = EXDEV}, EXDEV},
  };
  const std::string text(20000, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string old_file = dir.write("old.sch", "old text");
    const std::string new_file = dir.file("new.sch");
    // fchmod is only called to give a replaced file its old permissions.
    const bool new_file_written = c.failure.fchmod_error != 0;
    for (const std::string& path : {old_file, new_file}) {
      g_planned = c.failure;
      const FileResult written = write_text_file(path, text, kPlannedCalls);
      if (path == new_file && new_file_written) continue;
      EXPECT_FALSE(written) << path;
      EXPECT_EQ(written.reason, std::strerror(c.error)) << path;
    }
    EXPECT_EQ(file_text(old_file), "old text");
    EXPECT_EQ(fs::exists(new_file), new_file_written);
    if (new_file_written) {
      EXPECT_EQ(file_text(new_file), text);
    }
    EXPECT_EQ(names_in(dir.file("")).size(), new_file_written ? 2u : 1u)
        << "a temporary file was left behind";
  }
  g_planned = {};
}

// The way out of a program ended by a signal: remove_temporary_files takes
// the temporary file of a write under way, and only that.
TEST(WriteTextFile, RemoveTemporaryFilesTakesTheFileOfAWriteUnderWay) {
  TempDir dir;
  const std::string other = dir.write(".vema-other", "not ours");
  const std::string path = dir.write("plan.sch", "old text");
  g_planned = {};
  g_planned.removed_midway = true;
  const FileResult written = write_text_file(path, std::string(5000, 'x'), kPlannedCalls);
  // Written into a file that has no name any more, the text cannot be renamed.
  EXPECT_FALSE(written);
  EXPECT_EQ(file_text(path), "old text");
  EXPECT_EQ(names_in(dir.file("")), (std::vector<std::string>{".vema-other", "plan.sch"}));
  remove_temporary_files();  // nothing under way: nothing removed
  EXPECT_TRUE(fs::exists(other));
  g_planned = {};
}

TEST(ReadTextFile, ReadsRegularFilesAndRefusesEverythingElseWithoutWaiting) {
  TempDir dir;
  const std::string path = dir.write("problem.sif", "1|1|1|1\n");
  std::string text = "stale";
  ASSERT_TRUE(read_text_file(path, text));
  EXPECT_EQ(text, "1|1|1|1\n");
  fs::create_symlink(path, dir.file("link.sif"));
  ASSERT_TRUE(read_text_file(dir.file("link.sif"), text));
  EXPECT_EQ(text, "1|1|1|1\n");

  // A pipe nobody writes to would block an ordinary open for ever.
  const std::string pipe = dir.pipe("pipe");
  fs::create_directories(dir.file("folder"));
  const std::string huge = dir.file("huge.sif");
  { std::ofstream(huge) << ""; }
  fs::resize_file(huge, kMaxReadBytes + 1);  // sparse: takes no disk space
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {pipe, "not a regular file"},
      {dir.file("folder"), "is a folder"},
      {huge, "larger than 1 GiB"},
      {dir.file("missing.sif"), "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    text = "stale";
    const FileResult read = read_text_file(c.path, text);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_EQ(text, "");
  }
}

TEST(SameFile, SeesThroughLinksAndHardLinks) {
  TempDir dir;
  const std::string a = dir.write("a.sif", "x");
  const std::string b = dir.write("b.sif", "x");
  fs::create_symlink(a, dir.file("soft.sif"));
  fs::create_hard_link(a, dir.file("hard.sif"));
  EXPECT_TRUE(same_file(a, a));
  EXPECT_TRUE(same_file(a, dir.file("soft.sif")));
  EXPECT_TRUE(same_file(dir.file("hard.sif"), a));
  EXPECT_TRUE(same_file(dir.file("./a.sif"), a));
  EXPECT_FALSE(same_file(a, b));
  EXPECT_FALSE(same_file(a, dir.file("missing.sif")));
}

}  // namespace
}  // namespace vema
