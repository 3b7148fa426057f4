#include "common/text_file.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace vema {

namespace {

// The names of the temporary files being written, for remove_temporary_files.
// A signal handler can reach nothing but such fixed storage, so these slots
// are the one piece of state the writer keeps for the whole process. A slot
// is free (0), being filled (1) or holds a name (2).
constexpr int kTemporarySlots = 16;
constexpr size_t kTemporaryNameBytes = 4096;
struct TemporarySlot {
  std::atomic<int> state{0};
  char name[kTemporaryNameBytes];
};
TemporarySlot g_temporary[kTemporarySlots];
static_assert(std::atomic<int>::is_always_lock_free);

// Holds the name in a free slot; -1 when none is free or the name too long
// (the file is then only removed by the writer itself).
int hold_temporary(const std::string& name) {
  if (name.size() >= kTemporaryNameBytes) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    int free = 0;
    if (g_temporary[i].state.compare_exchange_strong(free, 1)) {
      std::memcpy(g_temporary[i].name, name.c_str(), name.size() + 1);
      g_temporary[i].state.store(2);
      return i;
    }
  }
  return -1;
}

void let_go_temporary(int slot) {
  if (slot >= 0) g_temporary[slot].state.store(0);
}

std::string error_text(int error) { return std::strerror(error); }

// The folder part of a path ("." for a bare name, "/" for a name in the root).
std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A link's target as a path usable from here: relative targets are relative
// to the link's folder.
std::string link_target(const std::string& link, const std::string& target) {
  if (!target.empty() && target.front() == '/') return target;
  const size_t slash = link.find_last_of('/');
  return slash == std::string::npos ? target : link.substr(0, slash + 1) + target;
}

// Where a write to `path` lands: the path itself, or the final target of the
// chain of symbolic links it names. `info` describes that file when it
// exists (`exists`).
struct Target {
  std::string path;
  bool exists = false;
  struct stat info {};
};

FileResult resolve(const std::string& path, Target& target) {
  if (path.empty()) return FileResult::failed("no file name");
  if (path.back() == '/') return FileResult::failed("names a folder");
  // What the path finally names, also through links that name no path, such
  // as /dev/stdout naming a pipe.
  struct stat named {};
  if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    return FileResult::failed(S_ISDIR(named.st_mode) ? "is a folder" : "not a regular file");
  }
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return FileResult::failed(error_text(errno));
      target.path = current;
      target.exists = false;
      return FileResult::done();
    }
    if (!S_ISLNK(info.st_mode)) {
      target.path = current;
      target.exists = true;
      target.info = info;
      return FileResult::done();
    }
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n < 0) return FileResult::failed(error_text(errno));
    link.resize(static_cast<size_t>(n));
    current = link_target(current, link);
  }
  return FileResult::failed(error_text(ELOOP));
}

// The checks on an existing target and on the folder that gets the new file.
FileResult check_target(const Target& target) {
  if (target.exists) {
    if (S_ISDIR(target.info.st_mode)) return FileResult::failed("is a folder");
    if (!S_ISREG(target.info.st_mode)) return FileResult::failed("not a regular file");
    // Permission bits first: the superuser passes every access test.
    if ((target.info.st_mode & 0222) == 0) return FileResult::failed("read-only file");
    if (::access(target.path.c_str(), W_OK) != 0) return FileResult::failed(error_text(errno));
  }
  const std::string folder = folder_of(target.path);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return FileResult::failed("no such folder '" + folder + "'");
    return FileResult::failed(error_text(errno) + " (folder '" + folder + "')");
  }
  if (!S_ISDIR(info.st_mode)) return FileResult::failed("'" + folder + "' is not a folder");
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return FileResult::failed(error_text(errno) + " (folder '" + folder + "')");
  }
  return FileResult::done();
}

// A new, empty file with a short unique name in the folder, created
// exclusively: an existing file or link of that name is never opened.
int create_temporary(const std::string& folder, std::string& name, int& error) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<int> letter(0, static_cast<int>(sizeof kLetters) - 2);
  const std::string prefix = (folder == "/" ? std::string("/") : folder + "/") + ".vema-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix;
    for (int i = 0; i < 8; ++i) name += kLetters[letter(device)];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  error = errno;
  return -1;
}

bool write_all(int fd, std::string_view text, const FileWriteCalls& calls, int& error) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = calls.write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) {  // a write that takes nothing would never end
      error = EIO;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string cannot_write_message(const std::string& path, const std::string& reason) {
  return "cannot write '" + path + "': " + reason;
}

std::string cannot_open_message(const std::string& path, const std::string& reason) {
  return "cannot open '" + path + "': " + reason;
}

FileResult check_write_target(const std::string& path) {
  Target target;
  if (FileResult r = resolve(path, target); !r) return r;
  return check_target(target);
}

FileResult write_text_file(const std::string& path, std::string_view text) {
  return write_text_file(path, text, FileWriteCalls{});
}

FileResult write_text_file(const std::string& path, std::string_view text,
                           const FileWriteCalls& calls) {
  Target target;
  if (FileResult r = resolve(path, target); !r) return r;
  if (FileResult r = check_target(target); !r) return r;

  std::string temporary;
  int error = 0;
  // The signals that remove temporary files wait until the new file's name
  // is held, so that none comes between its creation and its slot.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal_number);
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  const int fd = create_temporary(folder_of(target.path), temporary, error);
  const int slot = fd >= 0 ? hold_temporary(temporary) : -1;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) return FileResult::failed(error_text(error));
  // Every failure removes the temporary file; the target stays as it was.
  const auto give_up = [&](int why, bool open) {
    if (open) calls.close(fd);
    ::unlink(temporary.c_str());
    let_go_temporary(slot);
    return FileResult::failed(error_text(why));
  };
  if (target.exists) {
    // The replacement looks like the file it replaces. The owner can only be
    // kept by a privileged process; that is no reason to fail.
    if (target.info.st_uid != ::geteuid() || target.info.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, target.info.st_uid, target.info.st_gid);
    }
    if (calls.fchmod(fd, target.info.st_mode & 07777) != 0) return give_up(errno, true);
  }
  if (!write_all(fd, text, calls, error)) return give_up(error, true);
  if (calls.fsync(fd) != 0) return give_up(errno, true);
  if (calls.close(fd) != 0) return give_up(errno, false);
  if (calls.rename(temporary.c_str(), target.path.c_str()) != 0) return give_up(errno, false);
  let_go_temporary(slot);
  // The new name is durable once the folder is; a failure here leaves a
  // complete file in place, so it is not reported.
  const int folder = ::open(folder_of(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return FileResult::done();
}

void remove_temporary_files() noexcept {
  for (TemporarySlot& slot : g_temporary) {
    if (slot.state.load() == 2) ::unlink(slot.name);
  }
}

namespace {

extern "C" void remove_temporary_files_and_end(int signal_number) {
  const int saved = errno;
  remove_temporary_files();
  // The default action, now that the signal is blocked in this handler:
  // delivered as soon as the handler returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
  errno = saved;
}

}  // namespace

void remove_temporary_files_on_signals() {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    ::sigaction(signal_number, nullptr, &current);
    // A signal ignored when the program started (nohup, a background job)
    // stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_temporary_files_and_end;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

FileResult read_text_file(const std::string& path, std::string& text) {
  text.clear();
  if (path.empty()) return FileResult::failed("no file name");
  // Non-blocking, so that opening a pipe without a writer does not wait.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FileResult::failed(error_text(errno));
  struct stat info {};
  FileResult result;
  if (::fstat(fd, &info) != 0) {
    result = FileResult::failed(error_text(errno));
  } else if (!S_ISREG(info.st_mode)) {
    result = FileResult::failed(S_ISDIR(info.st_mode) ? "is a folder" : "not a regular file");
  } else if (static_cast<std::uint64_t>(info.st_size) > kMaxReadBytes) {
    result = FileResult::failed("larger than 1 GiB");
  } else {
    text.reserve(static_cast<size_t>(info.st_size));
    result = read_text_descriptor(fd, text);
  }
  ::close(fd);
  return result;
}

FileResult read_text_descriptor(int fd, std::string& text) {
  text.clear();
  std::string buffer;
  buffer.swap(text);  // keeps the room a caller reserved
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a non-blocking pipe: wait for more
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, -1);
        continue;
      }
      return FileResult::failed(error_text(errno));
    }
    if (buffer.size() + static_cast<size_t>(n) > kMaxReadBytes) {
      return FileResult::failed("larger than 1 GiB");
    }
    buffer.append(chunk, static_cast<size_t>(n));
  }
  text = std::move(buffer);
  return FileResult::done();
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace vema
