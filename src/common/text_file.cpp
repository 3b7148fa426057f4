#include "common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace vema {

namespace {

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

bool write_all(int fd, std::string_view text, int& error) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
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
  Target target;
  if (FileResult r = resolve(path, target); !r) return r;
  if (FileResult r = check_target(target); !r) return r;

  std::string temporary;
  int error = 0;
  const int fd = create_temporary(folder_of(target.path), temporary, error);
  if (fd < 0) return FileResult::failed(error_text(error));
  const auto give_up = [&](int why) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return FileResult::failed(error_text(why));
  };
  if (target.exists) {
    // The replacement looks like the file it replaces. The owner can only be
    // kept by a privileged process; that is no reason to fail.
    if (target.info.st_uid != ::geteuid() || target.info.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, target.info.st_uid, target.info.st_gid);
    }
    if (::fchmod(fd, target.info.st_mode & 07777) != 0) return give_up(errno);
  }
  if (!write_all(fd, text, error)) return give_up(error);
  if (::fsync(fd) != 0) return give_up(errno);
  if (::close(fd) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return FileResult::failed(error_text(error));
  }
  if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
    error = errno;
    ::unlink(temporary.c_str());
    return FileResult::failed(error_text(error));
  }
  // The new name is durable once the folder is; a failure here leaves a
  // complete file in place, so it is not reported.
  const int folder = ::open(folder_of(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return FileResult::done();
}

FileResult read_text_file(const std::string& path, std::string& text) {
  text.clear();
  if (path.empty()) return FileResult::failed("no file name");
  // Non-blocking, so that opening a pipe without a writer does not wait.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FileResult::failed(error_text(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return FileResult::failed(error_text(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return FileResult::failed(S_ISDIR(info.st_mode) ? "is a folder" : "not a regular file");
  }
  if (static_cast<std::uint64_t>(info.st_size) > kMaxReadBytes) {
    ::close(fd);
    return FileResult::failed("larger than 1 GiB");
  }
  std::string buffer;
  buffer.reserve(static_cast<size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return FileResult::failed(error_text(error));
    }
    if (buffer.size() + static_cast<size_t>(n) > kMaxReadBytes) {
      ::close(fd);
      return FileResult::failed("larger than 1 GiB");
    }
    buffer.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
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
