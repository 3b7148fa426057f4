#include "schedule/schedule_file.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text_file.h"
#include "problem/input_lines.h"

namespace vema {

namespace {

// ---------------------------------------------------------------- writing

void append_fields(std::string& out, std::initializer_list<int> fields) {
  bool first = true;
  for (const int f : fields) {
    if (!first) out += '|';
    out += std::to_string(f);
    first = false;
  }
  out += '\n';
}

// The 130 line and the 140 lines of one machine, from-type outer, to-type
// inner. A pair without a line reads as 0, so the lines give every time
// that is not 0 (nor -1, a time never given) and, to keep the number of lines
// the input gave (N_Set), as many of the pairs whose time is 0 as that
// number leaves room for, the first ones in that order. The block thus never
// grows beyond the input's own lines, a block read from a file is written
// back alike, and a generated matrix (N_Set = types * types) gets every
// pair. The 130 line announces exactly the 140 lines that follow, so the
// block always satisfies the input checker. A matrix without any line to
// write gets the single line "from 0 to 0, time 0": it states what the
// reader assumes for every pair without a line anyway, and the checker
// demands at least one.
void append_setup_block(std::string& out, const MACHINE& machine, int n_setup_types) {
  const int id = machine.ID - 1;
  const SetupMatrix& matrix = machine.setup_time;
  const int n = std::min(n_setup_types, matrix.size());
  int given = 0;
  for (int from = 1; from <= n; ++from) {
    matrix.for_each_set(from, [&](int to, int time) { given += to <= n && time != -1; });
  }
  int zeros = std::max(0, machine.N_Set - given);
  std::string lines;
  int written = 0;
  const auto line = [&](int from, int to, int time) {
    append_fields(lines, {140, id, from - 1, to - 1, time});
    ++written;
  };
  for (int from = 1; from <= n; ++from) {
    if (zeros == 0) {
      matrix.for_each_set(from, [&](int to, int time) {
        if (to <= n && time != -1) line(from, to, time);
      });
      continue;
    }
    for (int to = 1; to <= n; ++to) {
      const int time = matrix[from][to];
      if (time == 0 && zeros > 0) {
        --zeros;
        line(from, to, time);
      } else if (time != 0 && time != -1) {
        line(from, to, time);
      }
    }
  }
  if (written == 0) line(1, 1, 0);
  append_fields(out, {130, id, written});
  out += lines;
}

int write_file(const std::string& path, const std::string& text, std::string* error) {
  const FileResult written = write_text_file(path, text);
  if (error != nullptr) *error = written.reason;
  return written ? kFileDone : kFileCannotOpen;
}

// ---------------------------------------------------------------- reading

// One field of a schedule line: its value (saturated at the int range) and
// its digits as the messages quote them.
struct Field {
  int value = 0;
  std::string quote;
};

// A character of a line as a message shows it.
std::string shown_character(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7F) return std::string(1, c);
  static const char* kHex = "0123456789ABCDEF";
  return std::string("\\x") + kHex[u >> 4] + kHex[u & 0xF];
}

struct MachineSequence {
  int line = 0;            // line of its 2-line
  int count = 0;           // announced number of jobs
  std::vector<int> jobs;   // jobs of its 3-lines, in order
  std::vector<int> lines;  // line of each 3-line
};

struct JobRecord {
  int line = 0;  // line of its 4-line
  JobAssignment assignment{};
};

// Everything read from the file, and the first fault found. The lines are
// read as strictly as the input checker reads a problem: digits and '|'
// only, no empty field, exactly the fields a line of its kind has.
struct ScheduleReading {
  bool have_sizes = false;
  int sizes_line = 0;
  int machines = 0;
  int jobs = 0;
  int orders = 0;
  std::map<int, MachineSequence> sequences;
  std::map<int, JobRecord> records;
  std::map<std::pair<int, int>, int> listed;  // (machine, job) -> line of its 3-line
  int current_machine = 0;                    // 0: no 2-line yet
  std::string error;

  bool fail(int line, const std::string& text) {
    error = "line " + std::to_string(line) + ": " + text;
    return false;
  }
  bool fail(const std::string& text) {
    error = text;
    return false;
  }

  bool read(std::string_view text);
  bool read_line(int n, std::string_view line);
  bool read_sizes(int n, const std::vector<Field>& f);
  bool read_machine(int n, const std::vector<Field>& f);
  bool read_sequence_job(int n, const std::vector<Field>& f);
  bool read_job(int n, const std::vector<Field>& f);
  bool check(const Problem& problem, const SCH& target);
};

// The schedule lines are the whole file, or in a released file the lines
// after the 's' line that ends its shop data (the input checker's business).
bool ScheduleReading::read(std::string_view text) {
  const auto long_line = [&](int n) {
    return fail(n, "longer than " + std::to_string(kMaxLineLength) +
                       " characters; the line and the lines after it are not read");
  };
  std::string line;
  int n = 0;
  TextInput shop_part(text);
  InputLineReader shop_reader(shop_part);
  while (shop_reader.next(line)) ++n;
  if (shop_reader.ended_on_long_line()) return long_line(n + 1);
  int first = 0;  // number of the line before the schedule lines
  TextInput whole(text);
  std::istream* in = &whole;
  if (shop_reader.ended_on_s_line()) {
    first = n + 1;
    in = &shop_part;  // goes on after the 's' line
  }
  InputLineReader reader(*in);
  n = first;
  while (reader.next(line)) {
    if (!read_line(++n, line)) return false;
  }
  if (reader.ended_on_long_line()) return long_line(n + 1);
  if (reader.ended_on_s_line()) return fail(n + 1, "illegal character: s");
  return true;
}

bool ScheduleReading::read_line(int n, std::string_view line) {
  if (line.empty()) return fail(n, "empty line");
  for (const char c : line) {
    if (c != '|' && (c < '0' || c > '9'))
      return fail(n, "illegal character: " + shown_character(c));
  }
  std::vector<Field> f;
  size_t start = 0;
  for (;;) {
    const size_t bar = line.find('|', start);
    const std::string_view text =
        line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (text.empty()) return fail(n, "empty field");
    f.push_back(Field{field_value(text), field_decimal(text)});
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  const auto fields = [&](size_t count, const char* kind) {
    if (f.size() == count) return true;
    return fail(n, std::string("a ") + kind + " has " + std::to_string(count) + " fields, not " +
                       std::to_string(f.size()));
  };
  switch (f[0].value) {
    case 1:
      return fields(4, "1-line") && read_sizes(n, f);
    case 2:
      return fields(3, "2-line") && read_machine(n, f);
    case 3:
      return fields(2, "3-line") && read_sequence_job(n, f);
    case 4:
      return read_job(n, f);
    default:
      return fail(n, "unknown line identifier " + f[0].quote);
  }
}

bool ScheduleReading::read_sizes(int n, const std::vector<Field>& f) {
  if (have_sizes)
    return fail(n, "a second 1-line (the first is line " + std::to_string(sizes_line) + ")");
  have_sizes = true;
  sizes_line = n;
  machines = f[1].value;
  jobs = f[2].value;
  orders = f[3].value;
  return true;
}

bool ScheduleReading::read_machine(int n, const std::vector<Field>& f) {
  if (!have_sizes) return fail(n, "2-line before the 1-line");
  const int m = f[1].value;
  const int count = f[2].value;
  if (m < 1) return fail(n, "machine index " + f[1].quote + " below 1");
  if (m > machines) {
    return fail(
        n, "machine index " + f[1].quote + " above the machine count " + std::to_string(machines));
  }
  if (count > jobs) {
    return fail(n, "job count " + f[2].quote + " of machine " + f[1].quote +
                       " above the job count " + std::to_string(jobs));
  }
  const auto [it, inserted] = sequences.try_emplace(m);
  if (!inserted) {
    return fail(
        n, "machine " + f[1].quote + " already started on line " + std::to_string(it->second.line));
  }
  it->second.line = n;
  it->second.count = count;
  current_machine = m;
  return true;
}

bool ScheduleReading::read_sequence_job(int n, const std::vector<Field>& f) {
  if (!have_sizes || current_machine == 0) return fail(n, "3-line without a 2-line before it");
  MachineSequence& seq = sequences[current_machine];
  const int j = f[1].value;
  if (static_cast<int>(seq.jobs.size()) >= seq.count) {
    return fail(n, "more 3-lines than the count " + std::to_string(seq.count) + " of machine " +
                       std::to_string(current_machine));
  }
  if (j < 1) return fail(n, "job index " + f[1].quote + " below 1");
  if (j > jobs) {
    return fail(n, "job index " + f[1].quote + " above the job count " + std::to_string(jobs));
  }
  const auto [same, first_listing] = listed.try_emplace({current_machine, j}, n);
  if (!first_listing) {
    return fail(n, "job " + f[1].quote + " listed twice on machine " +
                       std::to_string(current_machine) + " (also on line " +
                       std::to_string(same->second) + ")");
  }
  seq.jobs.push_back(j);
  seq.lines.push_back(n);
  return true;
}

bool ScheduleReading::read_job(int n, const std::vector<Field>& f) {
  if (!have_sizes) return fail(n, "4-line before the 1-line");
  if (f.size() < 3) {
    return fail(n, "a 4-line has at least 3 fields, not " + std::to_string(f.size()));
  }
  const int j = f[1].value;
  const int route = f[2].value;
  if (j < 1) return fail(n, "job index " + f[1].quote + " below 1");
  if (j > jobs) {
    return fail(n, "job index " + f[1].quote + " above the job count " + std::to_string(jobs));
  }
  if (route > kRoutes) {
    return fail(n, "route " + f[2].quote + " out of range 0.." + std::to_string(kRoutes));
  }
  // Fields 4.. hold the machines of the route's steps, one each.
  const int present = static_cast<int>(f.size()) - 3;
  const int length = route_length(route);
  if (present != length) {
    return fail(n, "route " + f[2].quote + " of job " + f[1].quote + " has " +
                       std::to_string(length) + " steps but the line names " +
                       std::to_string(present) + " machines");
  }
  for (int s = 1; s <= length; ++s) {
    const Field& m = f[2 + static_cast<size_t>(s)];
    if (m.value < 1) return fail(n, "machine index " + m.quote + " below 1");
    if (m.value > machines) {
      return fail(
          n, "machine index " + m.quote + " above the machine count " + std::to_string(machines));
    }
  }
  const auto [it, inserted] = records.try_emplace(j);
  if (!inserted) {
    return fail(n,
                "job " + f[1].quote + " already given on line " + std::to_string(it->second.line));
  }
  it->second.line = n;
  it->second.assignment.fill(0);
  it->second.assignment[0] = route;
  for (int s = 1; s <= length; ++s) {
    it->second.assignment[s] = f[2 + static_cast<size_t>(s)].value;
  }
  return true;
}

bool contains(const CountedList& list, int value) {
  if (list.empty()) return false;
  const int count = std::min<int>(list[0], static_cast<int>(list.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    if (list[i] == value) return true;
  }
  return false;
}

// Checks everything that only the complete file can show, so that the
// schedule built from it is well formed and fits the problem and the target.
bool ScheduleReading::check(const Problem& problem, const SCH& target) {
  if (!have_sizes) return fail("no 1-line in the file");
  if (!problem.loaded() || static_cast<int>(problem.Jobs.size()) != problem.N_Job + 1) {
    return fail("no problem loaded");
  }
  if (machines != problem.N_Machine || jobs != problem.N_Job || orders != problem.N_Order) {
    return fail(sizes_line,
                "sizes " + std::to_string(machines) + " machines, " + std::to_string(jobs) +
                    " jobs, " + std::to_string(orders) + " orders differ from the problem's " +
                    std::to_string(problem.N_Machine) + ", " + std::to_string(problem.N_Job) +
                    ", " + std::to_string(problem.N_Order));
  }
  if (target.has_arrays() && (machines != target.n_machines || jobs != target.n_jobs)) {
    return fail(sizes_line, "sizes " + std::to_string(machines) + " machines, " +
                                std::to_string(jobs) + " jobs differ from the schedule's " +
                                std::to_string(target.n_machines) + ", " +
                                std::to_string(target.n_jobs));
  }
  // Routes and machines against the problem.
  for (int j = 1; j <= jobs; ++j) {
    const auto it = records.find(j);
    if (it == records.end()) return fail("job " + std::to_string(j) + " has no 4-line");
    const JobRecord& rec = it->second;
    const int route = rec.assignment[0];
    if (route == 0) continue;
    const ORDER& order = problem.Orders[problem.Jobs[j].O_ID];
    bool feasible = false;
    for (int i = 1; i <= order.R_feasible[0]; ++i)
      feasible = feasible || order.R_feasible[i] == route;
    if (!feasible) {
      return fail(rec.line, "route " + std::to_string(route) + " is not feasible for job " +
                                std::to_string(j) + " of order " + std::to_string(order.ID));
    }
    for (int s = 1; s <= route_length(route); ++s) {
      const int m = rec.assignment[s];
      const int group = R_MG_ex[route][s];
      if (problem.Machines[m].group != group) {
        return fail(rec.line, "machine " + std::to_string(m) + " of step " + std::to_string(s) +
                                  " of job " + std::to_string(j) + " is not in machine group " +
                                  std::to_string(group) + " of route " + std::to_string(route));
      }
      if (!contains(order.allowed_machines[group], m)) {
        return fail(rec.line, "machine " + std::to_string(m) + " of step " + std::to_string(s) +
                                  " of job " + std::to_string(j) + " is not allowed for order " +
                                  std::to_string(order.ID));
      }
    }
  }
  // Sequences complete and in agreement with the routes. Each job has at
  // most one step per machine (its route's groups differ), and no job is
  // listed twice on a machine, so agreement both ways means one task per
  // listed job and a listing per task.
  for (const auto& [m, seq] : sequences) {
    if (static_cast<int>(seq.jobs.size()) < seq.count) {
      return fail(seq.line, "machine " + std::to_string(m) + " has " +
                                std::to_string(seq.jobs.size()) + " 3-lines for its count " +
                                std::to_string(seq.count));
    }
    for (size_t k = 0; k < seq.jobs.size(); ++k) {
      const int j = seq.jobs[k];
      const JobAssignment& a = records[j].assignment;
      bool on_machine = false;
      for (int s = 1; s <= route_length(a[0]); ++s) on_machine = on_machine || a[s] == m;
      if (!on_machine) {
        return fail(seq.lines[k], "job " + std::to_string(j) + " is listed on machine " +
                                      std::to_string(m) + " but its 4-line has no step there");
      }
    }
  }
  for (int j = 1; j <= jobs; ++j) {
    const JobRecord& rec = records[j];
    for (int s = 1; s <= route_length(rec.assignment[0]); ++s) {
      const int m = rec.assignment[s];
      if (listed.count({m, j}) == 0) {
        return fail(rec.line, "step " + std::to_string(s) + " of job " + std::to_string(j) +
                                  " is on machine " + std::to_string(m) +
                                  " but the machine's sequence does not list the job");
      }
    }
  }
  return true;
}

}  // namespace

void append_shop_text(std::string& out, const ShopRecords& shop) {
  out += "001|";
  append_fields(out, {shop.N_Machine, shop.N_Order, shop.N_SetupType});
  const int machines = std::min<int>(shop.N_Machine, static_cast<int>(shop.Machines.size()) - 1);
  for (int m = 1; m <= machines; ++m) {
    const MACHINE& machine = shop.Machines[m];
    const int id = machine.ID - 1;
    append_fields(out, {100, id, machine.Speed, machine.StartStep - 1, machine.EndStep - 1});
    append_fields(out, {110, id, machine.N_Cal});
    const int intervals =
        std::min<int>(machine.N_Cal, static_cast<int>(machine.calendar.size()) - 1);
    for (int k = 1; k <= intervals; ++k) {
      append_fields(out, {120, id, machine.calendar[k].ST, machine.calendar[k].ET});
    }
    append_setup_block(out, machine, shop.N_SetupType);
  }
  const int orders = std::min<int>(shop.N_Order, static_cast<int>(shop.Orders.size()) - 1);
  for (int o = 1; o <= orders; ++o) {
    const ORDER& order = shop.Orders[o];
    const int id = order.ID - 1;
    // Due time before earliest start, as the input reader expects.
    append_fields(out, {200, id, order.CET, order.CST, order.NJob, order.SJob, order.StartStep - 1,
                        order.EndStep - 1, order.SetupType - 1});
    append_fields(out, {210, id, order.N_Step});
    const int entries = std::min<int>(order.N_Step, static_cast<int>(order.steps.size()) - 1);
    for (int k = 1; k <= entries; ++k) {
      const ORDER_STEP& s = order.steps[k];
      append_fields(out, {220, id, s.SS - 1, s.ES - 1, s.M_ID - 1});
    }
  }
}

std::string schedule_file_text(const SCH& schedule) {
  std::string out;
  append_fields(out, {1, schedule.n_machines, schedule.n_jobs, schedule.n_orders});
  if (!schedule.has_arrays()) return out;
  std::vector<int> jobs;
  for (int m = 1; m <= schedule.n_machines; ++m) {
    jobs.clear();
    for (const TASK* t = schedule.machine_first[m]; t != nullptr; t = t->next_on_machine) {
      jobs.push_back(t->job);
    }
    append_fields(out, {2, m, static_cast<int>(jobs.size())});
    for (const int j : jobs) append_fields(out, {3, j});
  }
  for (int j = 1; j <= schedule.n_jobs; ++j) {
    JobAssignment a{};
    const int steps = schedule.read_job_assignment(j, a);
    out += "4|" + std::to_string(j) + '|' + std::to_string(a[0]);
    for (int s = 1; s <= steps; ++s) out += '|' + std::to_string(a[s]);
    out += '\n';
  }
  return out;
}

std::string released_schedule_text(const SCH& schedule, const Problem& problem) {
  std::string out;
  append_shop_text(out, ShopRecords{problem.N_Machine, problem.N_Order, problem.N_SetupType,
                                    problem.Machines, problem.Orders});
  out += "s\n";
  out += schedule_file_text(schedule);
  return out;
}

int write_schedule_file(const std::string& path, const SCH& schedule, std::string* error) {
  return write_file(path, schedule_file_text(schedule), error);
}

int write_released_schedule_file(const std::string& path, const SCH& schedule,
                                 const Problem& problem, std::string* error) {
  return write_file(path, released_schedule_text(schedule, problem), error);
}

int import_sch_text(SCH& target, std::string_view text, const Problem& problem,
                    std::string* error) {
  ScheduleReading reading;
  if (!reading.read(text) || !reading.check(problem, target)) {
    if (error != nullptr) *error = reading.error;
    return kFileFormatError;
  }
  std::vector<JobAssignment> J_A(static_cast<size_t>(reading.jobs) + 1, JobAssignment{});
  for (auto& [j, rec] : reading.records) J_A[j] = rec.assignment;
  std::vector<CountedList> M_wload(static_cast<size_t>(reading.machines) + 1, CountedList{0});
  for (auto& [m, seq] : reading.sequences) {
    CountedList& list = M_wload[m];
    list.assign(1, seq.count);
    list.insert(list.end(), seq.jobs.begin(), seq.jobs.end());
  }
  SCH built;
  built.build_from_assignment(reading.orders, reading.jobs, reading.machines, J_A, M_wload);
  target.assign_from(built);  // falls back to a full copy when target has no arrays
  if (error != nullptr) error->clear();
  return kFileDone;
}

int import_sch(SCH& target, const std::string& path, const Problem& problem, std::string* error) {
  std::string text;
  if (const FileResult read = read_text_file(path, text); !read) {
    if (error != nullptr) *error = cannot_open_message(path, read.reason);
    return kFileCannotOpen;
  }
  return import_sch_text(target, text, problem, error);
}

std::string replace_extension(const std::string& name, const std::string& extension) {
  // Only a '.' inside the last path component starts an extension.
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? name.substr(0, dot) : name) + extension;
}

namespace {

int save_with_dialog(UserInterface& ui, const std::string& program_folder, const std::string& title,
                     const std::string& filter, const std::string& default_name,
                     const std::string& extension, const std::string& text, std::string* error) {
  FileDialogRequest request;
  request.title = title;
  request.filter = filter;
  request.initial_folder = program_folder;
  request.file_name = (std::filesystem::path(program_folder) / default_name).string();
  request.default_extension = extension.substr(1);
  const std::optional<std::string> chosen = ui.save_file(request);
  if (!chosen) return kFileFormatError;
  return write_file(replace_extension(*chosen, extension), text, error);
}

}  // namespace

int export_sch(const SCH& schedule, UserInterface& ui, const std::string& program_folder,
               std::string* error) {
  return save_with_dialog(ui, program_folder, "Export schedule", "Schedule file (*.sch)|*.sch",
                          "exp_sch.sch", ".sch", schedule_file_text(schedule), error);
}

int release(const SCH& schedule, const Problem& problem, UserInterface& ui,
            const std::string& program_folder, std::string* error) {
  return save_with_dialog(ui, program_folder, "Release schedule",
                          "Released schedule file (*.rsf)|*.rsf", "release_sch.rsf", ".rsf",
                          released_schedule_text(schedule, problem), error);
}

}  // namespace vema
