// The command line run as a shell user runs it: file names, "-" for the
// standard streams, exit statuses, the JSON summaries, a run ended by a
// signal, and the terminal's time limit on a clock of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/terminal_ui.h"
#include "many_setup_types.h"
#include "search/process_state.h"
#include "temp_dir.h"
#include "text_files.h"

namespace vema {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::names_in;
using testing::TempDir;

// What a run of the program left: its exit status (or the signal that
// ended it) and its two output streams.
struct Outcome {
  int status = -1;
  int signal = 0;
  std::string out;
  std::string err;
};

struct Launch {
  std::vector<std::string> args;
  std::string folder;
  std::string input;  // standard input, a pipe
  std::map<std::string, std::string> environment;
  std::string program = VEMA_BINARY;
};

pid_t start(const Launch& l, int& in, int& out, int& err) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    return -1;
  }
  std::vector<std::string> strings = l.args;
  strings.insert(strings.begin(), l.program);
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    if (::chdir(l.folder.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : l.environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  in = in_pipe[1];
  out = out_pipe[0];
  err = err_pipe[0];
  return pid;
}

// Feeds standard input, collects both outputs until they end, then waits.
Outcome finish(pid_t pid, int in, int out, int err, const std::string& input) {
  Outcome run;
  size_t fed = 0;
  if (input.empty()) {
    ::close(in);
    in = -1;
  }
  while (out >= 0 || err >= 0 || in >= 0) {
    pollfd fds[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0 && errno != EINTR) break;
    if (in >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n =
          ::write(in, input.data() + fed, std::min<size_t>(65536, input.size() - fed));
      if (n > 0) fed += static_cast<size_t>(n);
      if (n < 0 || fed == input.size()) {
        ::close(in);
        in = -1;
      }
    }
    for (int k = 1; k <= 2; ++k) {
      int& fd = k == 1 ? out : err;
      if (fd < 0 || (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(fd);
        fd = -1;
      } else {
        (k == 1 ? run.out : run.err).append(chunk, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

Outcome run_vema(const Launch& l) {
  // A reader that went away must not end the test program.
  ::signal(SIGPIPE, SIG_IGN);
  int in = -1, out = -1, err = -1;
  const pid_t pid = start(l, in, out, err);
  if (pid < 0) return {};
  return finish(pid, in, out, err, l.input);
}

std::string shown(const Outcome& r) {
  return "exit " + std::to_string(r.status) + ", signal " + std::to_string(r.signal) +
         "\nstdout: " + r.out.substr(0, 2000) + "\nstderr: " + r.err.substr(0, 2000);
}

// A work folder with the busy example as p.sif, a random schedule of it as
// s.sch and its released file as r.rsf, and a folder "sub".
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(std::string(VEMA_SOURCE_DIR) + "/examples/busy_shop.sif", dir_.file("p.sif"));
    fs::create_directories(dir_.file("sub"));
    ASSERT_EQ(vema({"random", "p.sif", "-o", "s.sch", "--seed", "1"}).status, 0);
    ASSERT_EQ(vema({"release", "p.sif", "s.sch", "-o", "r.rsf"}).status, 0);
  }

  Outcome vema(std::vector<std::string> args, const std::string& input = "") {
    return run_vema(Launch{std::move(args), dir_.file(""), input, {}});
  }
  std::string text(const std::string& name) const { return file_text(dir_.file(name)); }

  TempDir dir_;
};

// Every output option: an empty name or a folder is a usage error before
// any work, and nothing is written.
TEST_F(CommandLine, EmptyAndFolderOutputNamesAreRefusedBeforeAnyWork) {
  const std::string run = "--steps=2";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"solve", "p.sif", run, "--log", "l.txt", "--out", ""}, "--out: no file name"},
      {{"solve", "p.sif", run, "--log", "l.txt", "--release", ""}, "--release: no file name"},
      {{"solve", "p.sif", run, "--log", ""}, "--log: no file name"},
      {{"solve", "p.sif", run, "--log", "l.txt", "--out", "sub"}, "--out: 'sub' is a folder"},
      {{"solve", "p.sif", run, "--log", "sub/"}, "--log: 'sub/' is a folder"},
      {{"solve", "p.sif", run, "--log", "-"}, "--log: standard output ('-') cannot take"},
      {{"enumerate", "p.sif", "--log", "l.txt", "--out", ""}, "--out: no file name"},
      {{"generate", "-o", ""}, "--out: no file name"},
      {{"generate", "-o", "."}, "--out: '.' is a folder"},
      {{"generate", "-o", "sub/"}, "--out: 'sub/' is a folder"},
      {{"generate", "-o", "sub/.."}, "--out: 'sub/..' is a folder"},
      {{"random", "p.sif", "-o", ""}, "--out: no file name"},
      {{"release", "p.sif", "s.sch", "-o", ""}, "--out: no file name"},
      {{"start", "p.sif", "-m", "1", "-o", ""}, "--out: no file name"},
      {{"start", "p.sif", "-m", "1", "-o", "sub"}, "--out: 'sub' is a folder"},
      {{"gantt", "p.sif", "s.sch", "-o", ""}, "--out: no file name"},
      {{"reschedule", "r.rsf", "--freeze", "100", "--initial-state", "--out", ""},
       "--out: no file name"},
  };
  const std::vector<std::string> before = names_in(dir_.file(""));
  for (const Case& c : cases) {
    const Outcome r = vema(c.args);
    SCOPED_TRACE(c.args[0] + " " + c.message);
    EXPECT_EQ(r.status, 64) << shown(r);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown(r);
    EXPECT_EQ(names_in(dir_.file("")), before);
    EXPECT_TRUE(names_in(dir_.file("sub")).empty());
  }
}

// "-" is standard input for every input and standard output for the files
// a command writes; standard output then carries that file alone.
TEST_F(CommandLine, DashIsStandardInputAndStandardOutput) {
  const std::string problem = text("p.sif");
  const std::string schedule = text("s.sch");
  const std::string released = text("r.rsf");

  Outcome r = vema({"check", "-"}, problem);
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out, "Error list:\nWarning list:\n");
  r = vema({"info", "-", "--json"}, problem);
  ASSERT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(nlohmann::json::parse(r.out)["machines"], 11);
  EXPECT_EQ(nlohmann::json::parse(r.out)["file"], "-");
  // A pipe named by its device file stays refused, and the message says what to do.
  r = vema({"check", "/dev/stdin"}, problem);
  EXPECT_EQ(r.status, 3) << shown(r);
  EXPECT_NE(r.err.find("name it - to read standard input"), std::string::npos) << shown(r);

  // Schedules and released files from standard input.
  const Outcome by_file = vema({"evaluate", "p.sif", "s.sch", "--json"});
  ASSERT_EQ(by_file.status, 0) << shown(by_file);
  const auto values = nlohmann::json::parse(by_file.out)["values"];
  for (const auto& [args, input] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"evaluate", "p.sif", "-", "--json"}, schedule},
           {{"evaluate", "-", "s.sch", "--json"}, problem},
           {{"evaluate", "-", "--json"}, released}}) {
    r = vema(args, input);
    ASSERT_EQ(r.status, 0) << shown(r);
    EXPECT_EQ(nlohmann::json::parse(r.out)["values"], values) << args[1];
  }
  r = vema({"evaluate", "-", "-"}, problem);
  EXPECT_EQ(r.status, 64) << shown(r);
  EXPECT_NE(r.err.find("SCHEDULE: standard input ('-') is read by another argument"),
            std::string::npos)
      << shown(r);

  // Outputs on standard output hold what the file would hold.
  r = vema({"random", "p.sif", "-o", "-", "--seed", "1"});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out, schedule);
  r = vema({"release", "p.sif", "-", "-o", "-"}, schedule);
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out, released);
  ASSERT_EQ(vema({"generate", "-o", "g.sif", "--seed", "3"}).status, 0);
  r = vema({"generate", "-o", "-", "--seed", "3"});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out, text("g.sif"));
  EXPECT_NE(r.err.find("written to standard output"), std::string::npos) << shown(r);
  r = vema({"start", "p.sif", "-m", "1", "-o", "-"});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out.rfind("1|11|46|12\n", 0), 0u) << shown(r);
  EXPECT_NE(r.err.find("Starting schedule"), std::string::npos) << shown(r);
  r = vema({"solve", "p.sif", "--steps", "2", "--loops", "2", "--log", "l.txt", "--out", "-"});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out.rfind("1|11|46|12\n", 0), 0u) << shown(r);
  EXPECT_EQ(r.out.find("Best schedule"), std::string::npos);
  EXPECT_NE(r.err.find("Best schedule"), std::string::npos) << shown(r);
  EXPECT_NE(r.err.find("Schedule: standard output"), std::string::npos) << shown(r);
  r = vema({"gantt", "p.sif", "s.sch", "-o", "-", "--format", "svg"});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out.rfind("<?xml", 0), 0u) << shown(r);
  r = vema({"gantt", "p.sif", "s.sch", "-o", "-", "--format", "png"});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out.substr(1, 3), "PNG");
  EXPECT_FALSE(fs::exists(dir_.file("-")));

  // evaluate --tasks: the CSV alone on standard output, the values on standard error.
  r = vema({"evaluate", "p.sif", "s.sch", "--tasks"});
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(r.out.rfind("job,order,machine,", 0), 0u) << shown(r);
  EXPECT_EQ(r.out.find("n_of_Late_Jobs"), std::string::npos);
  EXPECT_NE(r.err.find("n_of_Late_Jobs"), std::string::npos);
}

// Usage errors (64) come before any work, and say why.
TEST_F(CommandLine, UsageErrorsSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"solve", "p.sif", "--log", "l.txt", "--out", "-", "--json"},
       "--out -: standard output carries the JSON summary"},
      {{"solve", "p.sif", "--log", "l.txt", "--out", "-", "--release", "-"},
       "--release: standard output ('-') is written by another option already"},
      {{"gantt", "p.sif", "s.sch", "-o", "-"}, "--format png|svg|pdf must say the format"},
      {{"gantt", "p.sif", "s.sch", "-o", "x.png", "--format", "svg"},
       "--format svg does not match -o 'x.png'"},
      // A row past the last is refused, alone or ending a range.
      {{"gantt", "p.sif", "s.sch", "-o", "x.png", "--rows", "12"}, "there are only 11 machines"},
      {{"gantt", "p.sif", "s.sch", "-o", "x.png", "--rows", "5-12"}, "there are only 11 machines"},
      {{"gantt", "p.sif", "s.sch", "-o", "x.png", "--rows", "5-99999999999999999999999"},
       "there are only 11 machines"},
      // Numbers too large for any range are out of range, not badly written.
      {{"solve", "p.sif", "--steps", "99999999999999999999999"},
       "--steps 99999999999999999999999: The value of the Num. of Steps field is out of the "
       "range!"},
      {{"random", "p.sif", "-o", "x.sch", "--seed", "99999999999999999999"}, "(out of range)"},
      // Options that would do nothing.
      {{"solve", "p.sif", "--destroy", "3"}, "--destroy: only --method ig uses it"},
      {{"solve", "p.sif", "--method", "autostop", "--temperature", "5"},
       "--temperature: only --method ig uses it"},
      {{"reschedule", "r.rsf", "--freeze", "100", "--initial-state", "--log", "l.txt"},
       "--log: --initial-state runs no search"},
      {{"reschedule", "r.rsf", "--freeze", "100", "--calendar-delete", "1=5"},
       "--calendar-delete 1=5: machine 1 has 4 availability intervals (1-4), no interval 5"},
  };
  for (const Case& c : cases) {
    const Outcome r = vema(c.args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.status, 64) << shown(r);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown(r);
  }
  EXPECT_FALSE(fs::exists(dir_.file("x.png")));
  EXPECT_FALSE(fs::exists(dir_.file("l.txt")));

  // An order's new start and end are judged together, in either order.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--order-start", "1=400", "--order-end", "1=900"},
                                             {"--order-end", "1=900", "--order-start", "1=400"}}) {
    std::vector<std::string> all = {"reschedule", "r.rsf", "--freeze", "0", "--initial-state"};
    all.insert(all.end(), args.begin(), args.end());
    const Outcome r = vema(all);
    EXPECT_EQ(r.status, 0) << shown(r);
  }
  const Outcome r = vema({"reschedule", "r.rsf", "--freeze", "0", "--initial-state",
                          "--order-start", "1=900", "--order-end", "1=400"});
  EXPECT_EQ(r.status, 64) << shown(r);
  EXPECT_NE(r.err.find("--order-start 1=900: The Constraint Start Time has to be smaller"),
            std::string::npos)
      << shown(r);
}

// Regression: --json failed with exit 70 after the run had written its
// files when a name was not valid UTF-8.
TEST_F(CommandLine, JsonTakesAnyFileNameAndTellsHowTheRunEnded) {
  const std::string odd = "odd\xff\xfe";
  fs::copy_file(dir_.file("p.sif"), dir_.file(odd + ".sif"));
  Outcome r = vema({"info", odd + ".sif", "--json"});
  ASSERT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(nlohmann::json::parse(r.out)["file"], "odd\xef\xbf\xbd\xef\xbf\xbd.sif");

  r = vema({"solve", odd + ".sif", "--steps", "2", "--loops", "2", "--log", odd + ".txt", "--out",
            odd + ".sch", "--json"});
  ASSERT_EQ(r.status, 0) << shown(r);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["end"], "completed");
  EXPECT_EQ(j["saturated"], nlohmann::json::array());
  EXPECT_TRUE(fs::exists(dir_.file(odd + ".sch")));
  EXPECT_TRUE(fs::exists(dir_.file(odd + ".txt")));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"evaluate", "p.sif", odd + ".sch", "--json"},
        std::vector<std::string>{"start", odd + ".sif", "-m", "2", "-o", "x.sch", "--json"}}) {
    r = vema(args);
    EXPECT_EQ(r.status, 0) << shown(r);
    EXPECT_TRUE(nlohmann::json::accept(r.out)) << shown(r);
  }
}

// Sums held at the end of the int range are marked, on the terminal and in JSON.
TEST_F(CommandLine, SaturatedSumsAreMarked) {
  // Two jobs of 1,200,000,000 on one machine of speed 1, both due at 1:
  // the second ends beyond the int range, and so does the sum of tardiness.
  dir_.write("huge.sif",
             "1|1|1|1\n100|0|1|0|0\n110|0|1\n120|0|0|2147483000\n130|0|1\n140|0|0|0|0\n"
             "200|0|1|0|2|1200000000|0|0|0\n210|0|1\n220|0|0|0|0\n");
  dir_.write("huge.sch", "1|1|2|1\n2|1|2\n3|1\n3|2\n4|1|23|1\n4|2|23|1\n");
  Outcome r = vema({"evaluate", "huge.sif", "huge.sch", "--json"});
  ASSERT_EQ(r.status, 0) << shown(r);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["values"]["sumTardiness"], 2147483647);
  const auto saturated = j["saturated"];
  EXPECT_NE(std::find(saturated.begin(), saturated.end(), "sumTardiness"), saturated.end());
  r = vema({"evaluate", "huge.sif", "huge.sch"});
  ASSERT_EQ(r.status, 0) << shown(r);
  EXPECT_NE(r.out.find(" sumTardiness: \u2265 2147483647 (saturated)\n"), std::string::npos)
      << shown(r);
}

// Regression: with neither the program's folder nor the per-user folder
// taking the default log, solve ended with exit 3 before any work.
TEST_F(CommandLine, NoPlaceForTheDefaultLogIsAUsageErrorBeforeAnyWork) {
  // The program through a hard link in a folder whose log name is taken by
  // a folder, and a per-user folder under a plain file: neither takes the
  // log, whoever runs the test.
  fs::create_directories(dir_.file("bin/__last_run__.txt"));
  fs::create_hard_link(VEMA_BINARY, dir_.file("bin/vema"));
  dir_.write("plain", "x");
  Launch l{{"solve", "p.sif", "--steps", "2", "--loops", "2", "--out", "s2.sch"},
           dir_.file(""),
           "",
           {{"XDG_DATA_HOME", dir_.file("plain")}},
           dir_.file("bin/vema")};
  Outcome r = run_vema(l);
  EXPECT_EQ(r.status, 64) << shown(r);
  EXPECT_NE(r.err.find("the run log cannot be written"), std::string::npos) << shown(r);
  EXPECT_NE(r.err.find("--log FILE"), std::string::npos) << shown(r);
  EXPECT_FALSE(fs::exists(dir_.file("s2.sch")));
  l.args.insert(l.args.end(), {"--log", "l.txt"});
  r = run_vema(l);
  EXPECT_EQ(r.status, 0) << shown(r);
  EXPECT_TRUE(fs::exists(dir_.file("s2.sch")));
}

// Regression: a problem of many setup types gave a released file larger
// than the program reads.
TEST_F(CommandLine, ManySetupTypesReleaseAndEvaluateAgain) {
  dir_.write("many.sif", testing::many_setup_types_problem(4, 1000, 3));
  ASSERT_EQ(vema({"random", "many.sif", "-o", "many.sch", "--seed", "2"}).status, 0);
  Outcome r = vema({"release", "many.sif", "many.sch", "-o", "many.rsf"});
  ASSERT_EQ(r.status, 0) << shown(r);
  EXPECT_LT(fs::file_size(dir_.file("many.rsf")), 2000u);
  const Outcome direct = vema({"evaluate", "many.sif", "many.sch", "--json"});
  r = vema({"evaluate", "many.rsf", "--json"});
  ASSERT_EQ(direct.status, 0) << shown(direct);
  ASSERT_EQ(r.status, 0) << shown(r);
  EXPECT_EQ(nlohmann::json::parse(r.out)["values"], nlohmann::json::parse(direct.out)["values"]);
}

// Ctrl-C stops a search at its next step: the best schedule is written and
// the JSON says the run was stopped.
TEST_F(CommandLine, AnInterruptedSearchSaysSo) {
  int in = -1, out = -1, err = -1;
  const pid_t pid = start(Launch{{"solve", "p.sif", "--steps", "9999", "--loops", "999", "--log",
                                  "l.txt", "--out", "best.sch", "--json"},
                                 dir_.file(""),
                                 "",
                                 {}},
                          in, out, err);
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ::kill(pid, SIGINT);
  const Outcome r = finish(pid, in, out, err, "");
  ASSERT_EQ(r.status, 0) << shown(r);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["end"], "stopped");
  EXPECT_TRUE(fs::exists(dir_.file("best.sch")));
  EXPECT_TRUE(fs::exists(dir_.file("l.txt")));
}

// Regression: Ctrl-C or SIGTERM during a long write left the temporary
// file behind for good. The write here is a generated problem of about
// 50 MB; the signal comes as soon as its temporary file appears.
TEST(CommandLineSignals, ASignalDuringAWriteTakesTheTemporaryFileAlong) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    bool caught = false;
    for (int attempt = 0; attempt < 3 && !caught; ++attempt) {
      TempDir dir;
      const int watch = ::inotify_init1(IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(::inotify_add_watch(watch, dir.file("").c_str(), IN_CREATE), 0);
      int in = -1, out = -1, err = -1;
      const pid_t pid = start(Launch{{"generate", "-o", "big.sif", "--seed", "1", "--setup-types",
                                      "100", "--machines-per-group", "30"},
                                     dir.file(""),
                                     "",
                                     {}},
                              in, out, err);
      ASSERT_GT(pid, 0);
      // The first file created in the folder is the writer's temporary file.
      alignas(inotify_event) char events[4096];
      pollfd wait{watch, POLLIN, 0};
      if (::poll(&wait, 1, 60000) == 1 && ::read(watch, events, sizeof events) > 0) {
        ::kill(pid, signal_number);
      }
      ::close(watch);
      const Outcome r = finish(pid, in, out, err, "");
      if (r.signal != signal_number) continue;  // the write ended before the signal came
      caught = true;
      EXPECT_TRUE(names_in(dir.file("")).empty()) << "left behind: " << names_in(dir.file(""))[0];
    }
    EXPECT_TRUE(caught) << "the signal never came during the write";
  }
}

// ---------------------------------------------------------- the terminal

// A clock the test moves.
struct TestClock {
  std::chrono::steady_clock::time_point now{};
  cli::TerminalUi::Now reading() {
    return [this] { return now; };
  }
};

// A run stopped by its time limit asks nothing and says why; an interrupt
// asks as before; --json tells the three ends apart.
TEST(TerminalUi, TheTimeLimitEndsARunWithoutAQuestion) {
  TestClock clock;
  std::ostringstream err;
  cli::TerminalUi ui(err, true, clock.reading());
  ProcessState state;
  ui.watch_run(&state, 2, false);
  ui.process_events();
  EXPECT_FALSE(state.stop_requested);
  EXPECT_EQ(ui.end_reason(), "completed");
  clock.now += std::chrono::minutes(2);
  ui.process_events();
  ASSERT_TRUE(state.stop_requested);
  // What a run does between two steps (stop_confirmed).
  EXPECT_TRUE(ui.ask("Do You really want to stop the process?"));
  state.status.stopped = true;
  ui.message("Process stopped!");
  EXPECT_EQ(err.str(), "vema: time limit reached (2 minutes); the best schedule so far is kept\n");
  EXPECT_EQ(ui.end_reason(), "time limit");
  ui.message("The run log has not been saved: x");  // later messages pass
  EXPECT_NE(err.str().find("The run log has not been saved: x\n"), std::string::npos);

  // Another run on the same terminal, stopped by the planner.
  ProcessState second;
  std::ostringstream err2;
  cli::TerminalUi ui2(err2, true, clock.reading());
  ui2.watch_run(&second, 0, false);
  second.stop_requested = true;  // as an interrupt would
  EXPECT_TRUE(ui2.ask("Do You really want to stop the process?"));
  second.status.stopped = true;
  ui2.message("Process stopped!");
  EXPECT_EQ(err2.str(),
            "Question: Do You really want to stop the process? [yes]\nProcess stopped!\n");
  EXPECT_EQ(ui2.end_reason(), "stopped");

  // A third, stopped by its --seconds budget: no question either, and it
  // ends as a time limit does.
  ProcessState third;
  std::ostringstream err3;
  cli::TerminalUi ui3(err3, false, clock.reading());
  ui3.watch_run(&third, 0, false);
  ui3.stop_after(0);
  ui3.process_events();
  EXPECT_TRUE(third.stop_requested);
  EXPECT_TRUE(ui3.ask("Do You really want to stop the process?"));
  third.status.stopped = true;
  ui3.message("Process stopped!");
  EXPECT_EQ(err3.str(),
            "vema: time budget (--seconds) reached; the best schedule so far is kept\n");
  EXPECT_EQ(ui3.end_reason(), "time limit");

  // A fourth, whose search ended itself at its own budget: nothing asked,
  // and it too ends as a time limit, not as a run that went its course.
  ProcessState fourth;
  std::ostringstream err4;
  cli::TerminalUi ui4(err4, false, clock.reading());
  ui4.watch_run(&fourth, 0, false);
  fourth.status.budget_ended = true;
  EXPECT_EQ(ui4.end_reason(), "time limit");
}

}  // namespace
}  // namespace vema
