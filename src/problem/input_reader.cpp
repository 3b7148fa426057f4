/*
 * Turns the data lines of a checked input file into a Problem and wraps that in the load
 * operation. read_input splits each line into numeric fields and dispatches on the first one: 1 is
 * the header, 100–140 are machine lines and 200–220 are order lines. It fills the 1-based Machines
 * and Orders, builds the setup matrices through one pool, requires every record to be complete and
 * then runs Problem::derive. The load functions add the dialog, one file read and the check gate,
 * and only a fully read problem replaces the caller's.
 */
#include "problem/input_reader.h"

#include <array>
#include <limits>
#include <string_view>

#include "common/text_file.h"
#include "problem/input_check_session.h"
#include "problem/input_checker.h"
#include "problem/input_lines.h"

namespace vema {

// Alternating descriptions and pattern lists separated by '|', with each extension in both cases.
const char* const kInputFileFilter =
    "Scheduling input files (*.sif) or Text files (*.txt)|*.sif;*.SIF;*.txt;*.TXT|Scheduling "
    "input files (*.sif)|*.sif;*.SIF|Text files (*.txt)|*.txt;*.TXT";

namespace {

constexpr int kMaxFields = 9;

// Splits at '|' into at most kMaxFields values; absent and empty fields read 0.
void split_values(std::string_view line, std::array<int, kMaxFields + 1>& f) {
  f.fill(0);
  int k = 0;
  size_t start = 0;
  while (k < kMaxFields) {
    const size_t bar = line.find('|', start);
    // Fields land in f[1]..f[9], and slot 0 stays unused. Without a further '|' the rest of the
    // line is the last field. Example: "200|3||7" gives f[1]=200, f[2]=3, f[3]=0, f[4]=7, and the
    // rest 0.
    f[++k] = field_value(line.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
}

bool valid_step(int s) { return s >= 1 && s <= kSteps; }

// File numbering starts at 0; saturates instead of overflowing.
int plus1(int v) { return v < std::numeric_limits<int>::max() ? v + 1 : v; }

}  // namespace

bool read_input(std::istream& in, Problem& p) {
  p = Problem{};
  InputLineReader reader(in);
  std::string line;
  std::array<int, kMaxFields + 1> f{};
  // Per machine and per order, how many 120 and 220 lines have been read since their 110 or 210
  // line.
  std::vector<int> calendar_items, step_items;
  // Each machine's setup times as given; its matrix is built when all are read.
  std::vector<std::vector<SetupMatrix::Entry>> setups;
  std::vector<char> setups_declared;
  bool header = false;
  while (reader.next(line)) {
    split_values(line, f);
    const int id = f[1];
    if (id == 1) {
      // A second header, or a count of 0 or beyond its limit, refuses the file.
      if (header || f[2] < 1 || f[3] < 1 || f[4] < 1 || f[2] > kMaxMachines || f[3] > kMaxOrders ||
          f[4] > kMaxSetupTypes) {
        return false;
      }
      header = true;
      p.N_Machine = f[2];
      p.N_Order = f[3];
      p.N_SetupType = f[4];
      // Slot 0 is unused, so record numbers index these arrays directly.
      p.Machines.assign(static_cast<size_t>(p.N_Machine) + 1, MACHINE{});
      p.Orders.assign(static_cast<size_t>(p.N_Order) + 1, ORDER{});
      calendar_items.assign(p.Machines.size(), 0);
      step_items.assign(p.Orders.size(), 0);
      setups.assign(p.Machines.size(), {});
      setups_declared.assign(p.Machines.size(), 0);
      continue;
    }
    if (!header) return false;
    const bool machine_line = id >= 100 && id <= 140;
    const bool order_line = id >= 200 && id <= 220;
    // Other identifiers are skipped, as are numbers inside the ranges that the switches below do
    // not name.
    if (!machine_line && !order_line) continue;
    // File numbers are 0-based. The value is widened before adding 1 so that a saturated field
    // cannot overflow. Fields are never negative, so index is at least 1.
    const long long index = static_cast<long long>(f[2]) + 1;
    if (machine_line) {
      if (index > p.N_Machine) return false;
      MACHINE& m = p.Machines[index];
      m.ID = static_cast<int>(index);
      switch (id) {
        case 100:
          m.Speed = f[3];
          m.StartStep = plus1(f[4]);
          m.EndStep = plus1(f[5]);
          break;
        case 110:
          m.N_Cal = f[3];
          // A repeated 110 line restarts the calendar, and its 120 lines count again from 1.
          m.calendar.assign(static_cast<size_t>(m.N_Cal) + 1, CAL_INTERVAL{});
          calendar_items[index] = 0;
          break;
        case 120: {
          const int k = ++calendar_items[index];
          // More 120 lines than announced, or any before the 110 line (N_Cal still 0), refuse the
          // file.
          if (k > m.N_Cal) return false;
          m.calendar[k] = CAL_INTERVAL{f[3], f[4]};
          break;
        }
        case 130:
          m.N_Set = f[3];
          setups[index].clear();
          setups_declared[index] = 1;
          break;
        case 140:
          // Types are 0-based in the file and must lie below N_SetupType; they are stored 1-based.
          // A 140 line before the machine's 130 line refuses the file.
          if (!setups_declared[index] || f[3] >= p.N_SetupType || f[4] >= p.N_SetupType) {
            return false;
          }
          setups[index].push_back({f[3] + 1, f[4] + 1, f[5]});
          break;
        default:
          break;
      }
    } else {
      if (index > p.N_Order) return false;
      ORDER& o = p.Orders[index];
      o.ID = static_cast<int>(index);
      switch (id) {
        case 200:
          o.CET = f[3];
          o.CST = f[4];
          o.file_CST = f[4];
          o.NJob = f[5];
          o.SJob = f[6];
          o.StartStep = plus1(f[7]);
          o.EndStep = plus1(f[8]);
          o.SetupType = plus1(f[9]);
          break;
        case 210:
          o.N_Step = f[3];
          o.steps.assign(static_cast<size_t>(o.N_Step) + 1, ORDER_STEP{});
          step_items[index] = 0;
          break;
        case 220: {
          const int k = ++step_items[index];
          if (k > o.N_Step) return false;
          // Fields 3, 4 and 5 are the start step, end step and machine, all 0-based. The group
          // stays 0 until derive.
          o.steps[k] = ORDER_STEP{plus1(f[3]), plus1(f[4]), plus1(f[5]), 0};
          break;
        }
        default:
          break;
      }
    }
  }
  if (!header) return false;
  SetupMatrixPool matrices;
  for (int m = 1; m <= p.N_Machine; ++m) {
    // Matrices are built after all lines so that one pool shares times between machines with
    // identical entries. A machine without a 130 line keeps an empty matrix, which the check below
    // refuses.
    if (setups_declared[m]) p.Machines[m].setup_time = matrices.make(p.N_SetupType, setups[m]);
  }
  // A checked file always describes every record completely; anything less
  // would leave the derivations with holes, so it is not a problem.
  for (int m = 1; m <= p.N_Machine; ++m) {
    const MACHINE& machine = p.Machines[m];
    if (machine.ID != m || machine.Speed < 1 || !valid_step(machine.StartStep) ||
        !valid_step(machine.EndStep) || machine.EndStep < machine.StartStep || machine.N_Cal < 1 ||
        calendar_items[m] != machine.N_Cal || machine.setup_time.empty()) {
      return false;
    }
  }
  for (int o = 1; o <= p.N_Order; ++o) {
    const ORDER& order = p.Orders[o];
    if (order.ID != o || order.NJob < 1 || !valid_step(order.StartStep) ||
        !valid_step(order.EndStep) || order.EndStep < order.StartStep || order.SetupType < 1 ||
        order.SetupType > p.N_SetupType || order.N_Step < 1 || step_items[o] != order.N_Step) {
      return false;
    }
    for (int k = 1; k <= order.N_Step; ++k) {
      const ORDER_STEP& s = order.steps[k];
      // A step's machine must exist, and its start and end steps must equal that machine's own
      // range.
      if (s.M_ID < 1 || s.M_ID > p.N_Machine || s.SS != p.Machines[s.M_ID].StartStep ||
          s.ES != p.Machines[s.M_ID].EndStep) {
        return false;
      }
    }
  }
  long long jobs = 0;
  for (int o = 1; o <= p.N_Order; ++o) jobs += p.Orders[o].NJob;
  // Example: 3 machines and 10 jobs need 4 * 11 = 44 cells. The sum uses long long so large job
  // counts cannot overflow.
  if ((static_cast<long long>(p.N_Machine) + 1) * (jobs + 1) > kMaxWorkspaceCells) return false;
  p.derive();
  return true;
}

bool read_input_text(std::string_view text, Problem& out) {
  TextInput in(text);
  return read_input(in, out);
}

int load_input_text(Problem& problem, UserInterface& ui, const std::string& path,
                    std::string& text) {
  // Set first, so the path is remembered even when the file is refused.
  problem.input_file_name = path;
  if (!check_gate(path, text, ui)) return kLoadRefused;
  Problem fresh;
  // Reading into a fresh problem means a refusal leaves the loaded one untouched; the old one is
  // released only after success.
  if (!read_input_text(text, fresh)) return kLoadRefused;
  fresh.input_file_name = path;
  fresh.first_run = true;
  problem.release_problem();
  problem = std::move(fresh);
  return kLoadDone;
}

int load_input_file(Problem& problem, UserInterface& ui, const std::string& path,
                    std::string* text) {
  std::string read;
  if (!read_text_file(path, read)) {
    problem.input_file_name = path;
    ui.message(kInputRefusedMessage);
    return kLoadRefused;
  }
  const int result = load_input_text(problem, ui, path, read);
  // The text is handed back whatever the result.
  if (text != nullptr) *text = std::move(read);
  return result;
}

int load_input(Problem& problem, UserInterface& ui, const FileDialogRequest& dialog,
               std::string* chosen_path, std::string* text) {
  const std::optional<std::string> path = ui.open_file(dialog);
  // A closed dialog is a cancel, not a refusal, and nothing changes.
  if (!path) return kLoadCancelled;
  if (chosen_path != nullptr) *chosen_path = *path;
  return load_input_file(problem, ui, *path, text);
}

}  // namespace vema
