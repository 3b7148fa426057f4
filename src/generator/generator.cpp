/*
 * Generates random scheduling problems and saves them as input files. generate_problem draws
 * machine counts and speeds per group, and order counts and levels per execution type, through
 * spread. add_machines then builds machines with calendars and setup matrices, and add_orders
 * builds orders whose steps list machines from every group. input_file_text renders the result.
 * generate_input_text refuses bad parameters or oversized problems through the user interface,
 * then generate_and_save asks for a path and writes through write_text_file. Slot 0 of machines,
 * orders, calendars and steps stays empty, so each ID equals its position.
 */
#include "generator/generator.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "common/text_file.h"
#include "problem/input_checker.h"
#include "problem/route_tables.h"
#include "schedule/schedule_file.h"

namespace vema {

// The first entry is ".sif" to match basic_output_name, which turns filter index 1 into ".sif" and
// any other into ".txt".
const char* const kGeneratorFileFilter =
    "Scheduling input file (*.sif)|*.sif|Text file (*.txt)|*.txt";
const char* const kOneStageFileFilter =
    "Text file (*.txt)|*.txt|Scheduling input file (*.sif)|*.sif|All files (*)|*";
const char* const kGeneratorFileName = "input_data.txt";

namespace {

using PerGroup = std::array<int, kGroups + 1>;  // slot 0 unused

// Counts below zero only arise from parameters outside their ranges; they
// size nothing.
size_t slots(int count) { return static_cast<size_t>(std::max(count, 0)) + 1; }

// A drawn speed, job count, job size, interval length or gap of 0 (a
// deviation of 100 % allows it) would make a file the input checker refuses;
// the nearest valid value is 1.
int at_least_one(int drawn) { return std::max(drawn, 1); }

// The counts of the ten groups or types, of which at least one must be
// positive for the problem to have a machine or an order: when every count
// came out 0, the first group or type gets one.
void at_least_one_in_all(PerGroup& count) {
  // Only an all-zero total is corrected. A negative count, from parameters outside their ranges,
  // adds nothing here and makes no machines or orders.
  int total = 0;
  for (int g = 1; g <= kGroups; ++g) total += count[g];
  if (total == 0) count[1] = 1;
}

void add_machines(GeneratedProblem& out, const GeneratorParameters& p, const PerGroup& count,
                  const PerGroup& group_speed, Random& rng,
                  std::array<std::vector<int>, kGroups + 1>& group_machines) {
  const int S = p.setup_types;
  // Slot 0 is a placeholder, so the first machine gets ID 1.
  out.Machines.resize(1);
  for (int g = 1; g <= kGroups; ++g) {
    for (int k = 0; k < count[g]; ++k) {
      MACHINE m;
      m.ID = static_cast<int>(out.Machines.size());
      // Each machine's speed is spread around its group's speed with the same deviation that drew
      // the group speed.
      m.Speed = at_least_one(spread(rng, group_speed[g], p.speed_deviation));
      m.StartStep = first_group_step(g);
      m.EndStep = last_group_step(g);
      m.group = g;
      m.N_Cal = p.calendar_count;
      m.calendar.resize(slots(m.N_Cal));
      for (int i = 1; i <= m.N_Cal; ++i) {
        CAL_INTERVAL& interval = m.calendar[i];
        // Intervals of positive length that neither overlap nor touch.
        interval.ST = i == 1 ? rng.mod(p.first_start_limit)
                             : m.calendar[i - 1].ET +
                                   at_least_one(spread(rng, p.gap_average, p.gap_deviation));
        interval.ET = interval.ST +
                      at_least_one(spread(rng, p.availability_average, p.availability_deviation));
      }
      // The matrix has S * S entries, including zero-time entries on the diagonal. Off-diagonal
      // times are not raised to 1, so they may be 0.
      m.N_Set = S * S;
      std::vector<SetupMatrix::Entry> setups;
      for (int from = 1; from <= S; ++from) {
        for (int to = 1; to <= S; ++to) {
          setups.push_back(
              {from, to, from == to ? 0 : spread(rng, p.setup_average, p.setup_deviation)});
        }
      }
      m.setup_time = SetupMatrix(S, setups);
      // add_orders reads these per-group ID lists to pick each order's machines.
      group_machines[g].push_back(m.ID);
      out.Machines.push_back(std::move(m));
    }
  }
}

void add_orders(GeneratedProblem& out, const GeneratorParameters& p, const PerGroup& count,
                const PerGroup& jobs_level, const PerGroup& size_level, const PerGroup& start_limit,
                Random& rng, const std::array<std::vector<int>, kGroups + 1>& group_machines) {
  out.Orders.resize(1);
  for (int t = 1; t <= kGroups; ++t) {
    for (int k = 0; k < count[t]; ++k) {
      ORDER o;
      o.ID = static_cast<int>(out.Orders.size());
      o.StartStep = first_group_step(t);
      o.EndStep = last_group_step(t);
      o.ExeType = t;
      o.NJob = at_least_one(spread(rng, jobs_level[t], p.jobs_deviation));
      o.SJob = at_least_one(spread(rng, size_level[t], p.size_deviation));
      // The + 1 matches setup types numbered from 1, as the matrix loops above are.
      o.SetupType = rng.mod(p.setup_types) + 1;
      o.CST = rng.mod(start_limit[t]);
      o.file_CST = o.CST;
      // The window length is not raised to 1, unlike the other drawn sizes.
      o.CET = o.CST + spread(rng, p.window_average, p.window_deviation);
      // Every group offers one guaranteed machine and each of its others with
      // probability (11 - R) / 10, whatever the order's type. The guaranteed
      // position is drawn also for an empty group; a position equal to it
      // draws nothing.
      o.steps.resize(1);
      for (int g = 1; g <= kGroups; ++g) {
        const std::vector<int>& machines = group_machines[g];
        const int n = static_cast<int>(machines.size());
        const int r = rng.mod(n) + 1;
        for (int pos = 1; pos <= n; ++pos) {
          if (pos == r || rng.mod(10) + 1 >= p.machine_requirements) {
            const MACHINE& m = out.Machines[machines[pos - 1]];
            o.steps.push_back(ORDER_STEP{m.StartStep, m.EndStep, m.ID, m.group});
          }
        }
      }
      // N_Step excludes the placeholder step in slot 0.
      o.N_Step = static_cast<int>(o.steps.size()) - 1;
      out.Orders.push_back(std::move(o));
    }
  }
}

int generate_and_save(const GeneratorParameters& parameters, GenerationMethod method, Random& rng,
                      UserInterface& ui, const std::string& program_folder,
                      GenerationReport* report) {
  std::string text;
  GenerationReport drawn;
  // Generation and its checks run before any dialog, so a refusal never asks for a file name.
  if (generate_input_text(parameters, method, rng, ui, text, &drawn) != kGenerateDone) {
    return kGenerateRefused;
  }
  FileDialogRequest request;
  request.title = "Save generated problem";
  request.initial_folder = program_folder;
  // With a known folder the proposed name is a full path inside it.
  request.file_name = program_folder.empty()
                          ? std::string(kGeneratorFileName)
                          : (std::filesystem::path(program_folder) / kGeneratorFileName).string();
  request.filter = method == GenerationMethod::kBasic ? kGeneratorFileFilter : kOneStageFileFilter;
  const std::optional<SaveFileChoice> choice = ui.save_file_choice(request);
  if (!choice) return kGenerateCancelled;
  const std::string path = method == GenerationMethod::kBasic
                               ? basic_output_name(choice->path, choice->filter_index)
                               : choice->path;
  // The report gets the path and the failure reason even when writing fails; the reason is empty
  // on success.
  const FileResult written = write_text_file(path, text);
  if (report != nullptr) {
    *report = drawn;
    report->path = path;
    report->error = written.reason;
  }
  // kGenerateNotOpened stands for any write failure, not only a failure to open the file.
  return written ? kGenerateDone : kGenerateNotOpened;
}

}  // namespace

int generate_input_text(const GeneratorParameters& parameters, GenerationMethod method, Random& rng,
                        UserInterface& ui, std::string& text, GenerationReport* report) {
  if (const std::string refusal = generation_refusal(parameters); !refusal.empty()) {
    ui.message(refusal);
    return kGenerateRefused;
  }
  const GeneratedProblem problem = generate_problem(parameters, method, rng);
  // The size check follows generation because the counts are drawn. The problem is built in full
  // before a too-large one is refused.
  if (const std::string too_large =
          problem_size_error(problem.N_Machine, problem.jobs(), problem.N_SetupType);
      !too_large.empty()) {
    ui.message(too_large);
    return kGenerateRefused;
  }
  text = input_file_text(problem);
  if (report != nullptr) {
    *report = GenerationReport{
        "", problem.N_Machine, problem.N_Order, problem.N_SetupType, problem.jobs(), ""};
  }
  return kGenerateDone;
}

std::string generation_refusal(const GeneratorParameters& parameters) {
  // Every machine of a problem comes from this average (exactly so in the
  // one-stage method), and a problem needs at least one machine.
  if (parameters.machines_average < 1) {
    return " The value of the Average num. of parallel machines in a group field is out of the "
           "range! It must be in [1 - 100].";
  }
  return {};
}

int GeneratedProblem::jobs() const {
  int total = 0;
  // The sum starts at 1, skipping the placeholder order.
  for (size_t o = 1; o < Orders.size(); ++o) total += Orders[o].NJob;
  return total;
}

// The result is a - h + rng.mod(w + 1), with h and w truncated separately. Example: a = 50 and d =
// 20 give x = 10, so 40 + rng.mod(21). With x = 2.5, h = 2 and w = 5, the range sits slightly
// above a. With x below 1 (a = 3, d = 20) a is returned and nothing is drawn. With d = 100 the
// result can reach 0, which is why at_least_one exists.
int spread(Random& rng, int a, int d) {
  const double x = static_cast<double>(a) * d * 0.01;
  if (x < 1) return a;
  const int h = static_cast<int>(x);
  const int w = static_cast<int>(2 * x);
  return a - h + rng.mod(w + 1);
}

GeneratedProblem generate_problem(const GeneratorParameters& p, GenerationMethod method,
                                  Random& rng) {
  // The generator is reseeded before the first draw of every problem.
  rng.seed_from_clock();
  const bool one_stage = method == GenerationMethod::kOneStage;

  // Machine groups: machine count and group speed, drawn group by group.
  PerGroup machine_count{}, group_speed{};
  for (int g = 1; g <= kGroups; ++g) {
    if (one_stage) {
      // The one-stage method puts exactly machines_average machines, undrawn, in group 1 and none
      // elsewhere.
      machine_count[g] = g == 1 ? p.machines_average : 0;
    } else {
      machine_count[g] = spread(rng, p.machines_average, p.machines_deviation);
    }
    // A speed is drawn for every group, even one that gets no machines.
    group_speed[g] = spread(rng, p.speed_average, p.speed_deviation);
  }

  // Execution types: order count and the levels their orders are drawn around.
  PerGroup order_count{}, jobs_level{}, size_level{}, start_limit{};
  for (int t = 1; t <= kGroups; ++t) {
    if (one_stage) {
      order_count[t] = t == 1 ? p.orders_average : 0;
    } else {
      order_count[t] = spread(rng, p.orders_average, p.orders_deviation);
    }
    jobs_level[t] = spread(rng, p.jobs_average, p.jobs_deviation);
    size_level[t] = spread(rng, p.size_average, p.size_deviation);
    start_limit[t] = spread(rng, p.start_limit_average, p.start_limit_deviation);
  }

  // Both corrections run before any machine or order is built, so add_orders always has machines
  // to draw from.
  at_least_one_in_all(machine_count);
  at_least_one_in_all(order_count);

  GeneratedProblem out;
  out.N_SetupType = p.setup_types;
  std::array<std::vector<int>, kGroups + 1> group_machines;
  add_machines(out, p, machine_count, group_speed, rng, group_machines);
  add_orders(out, p, order_count, jobs_level, size_level, start_limit, rng, group_machines);
  // The counts leave out the placeholders in slot 0.
  out.N_Machine = static_cast<int>(out.Machines.size()) - 1;
  out.N_Order = static_cast<int>(out.Orders.size()) - 1;
  return out;
}

std::string input_file_text(const GeneratedProblem& problem) {
  std::string text;
  append_shop_text(text, ShopRecords{problem.N_Machine, problem.N_Order, problem.N_SetupType,
                                     problem.Machines, problem.Orders});
  return text;
}

std::string basic_output_name(const std::string& chosen, int filter_index) {
  return replace_extension(chosen, filter_index == 1 ? ".sif" : ".txt");
}

int generate_basic(const GeneratorParameters& parameters, Random& rng, UserInterface& ui,
                   const std::string& program_folder, GenerationReport* report) {
  // This and generate_one_stage differ only in the method passed, which picks the filter and
  // whether the extension is forced.
  return generate_and_save(parameters, GenerationMethod::kBasic, rng, ui, program_folder, report);
}

int generate_one_stage(const GeneratorParameters& parameters, Random& rng, UserInterface& ui,
                       const std::string& program_folder, GenerationReport* report) {
  return generate_and_save(parameters, GenerationMethod::kOneStage, rng, ui, program_folder,
                           report);
}

}  // namespace vema
