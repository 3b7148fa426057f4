/*
 * Tests the problem generator: the spread helper that draws a value around an average, the
 * per-field rules of the parameter dialog, generation of problems by the basic and one-stage
 * methods, and writing them to files. Most tests generate a problem from a fixed seed through the
 * local generate helper and render it with input_file_text. They then feed that text both to the
 * input checker and to read_input, and compare the records read back with the generated ones field
 * by field. File tests script the save dialog with ScriptedUi or FilterUi, write into a TempDir,
 * and check the result code, the report and the file on disk. Text lines are split on '|' into
 * integer fields, the first being the record identifier, such as 100 for a machine line or 200 for
 * an order line.
 */
#include "generator/generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "fixed_clock.h"
#include "problem/input_checker.h"
#include "problem/input_reader.h"
#include "scripted_ui.h"
#include "temp_dir.h"
#include "text_files.h"

namespace vema {
namespace {

using testing::FixedClock;
using testing::ScriptedUi;
using testing::TempDir;

// A save dialog that also reports a scripted filter entry.
class FilterUi : public ScriptedUi {
 public:
  // Filter index handed back with the chosen path; 1 selects the .sif entry and 2 the .txt entry,
  // in the order of the dialog's filter string checked in GenerateBasic.
  int filter = 1;
  // Takes the path from ScriptedUi::save_file so the scripted path queue is consumed as for a
  // plain ScriptedUi; with no scripted path the dialog counts as cancelled and no filter is
  // reported.
  std::optional<SaveFileChoice> save_file_choice(const FileDialogRequest& request) override {
    std::optional<std::string> path = save_file(request);
    if (!path) return std::nullopt;
    return SaveFileChoice{*path, filter};
  }
};

// A new FixedClock and Random per call, then set_fixed_seed, make the result depend only on p,
// seed and method, so the same arguments give the same problem in every test.
GeneratedProblem generate(const GeneratorParameters& p, uint64_t seed,
                          GenerationMethod method = GenerationMethod::kBasic) {
  FixedClock clock;
  Random rng(clock);
  rng.set_fixed_seed(seed);
  return generate_problem(p, method, rng);
}

// Every parameter that varies a count set so that counts are exact.
GeneratorParameters fixed_counts(int machines_per_group, int orders_per_type) {
  GeneratorParameters p;
  p.machines_average = machines_per_group;
  p.machines_deviation = 0;
  p.orders_average = orders_per_type;
  p.orders_deviation = 0;
  return p;
}

// std::getline drops each '\n', and a final newline yields no empty trailing line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every field goes through std::stoi, so each must be an integer; the header "001|10|10|2" becomes
// {1, 10, 10, 2}, and a non-numeric field would throw std::invalid_argument.
std::vector<int> fields_of(const std::string& line) {
  std::vector<int> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '|');) fields.push_back(std::stoi(field));
  return fields;
}

// Lines of the text whose identifier is id, as fields.
std::vector<std::vector<int>> lines_with_id(const std::string& text, int id) {
  std::vector<std::vector<int>> found;
  for (const std::string& line : lines_of(text)) {
    std::vector<int> f = fields_of(line);
    if (f[0] == id) found.push_back(std::move(f));
  }
  return found;
}

int check_text(const std::string& text, InputCheckLists& lists) {
  std::istringstream in(text);
  return check_input_stream(in, lists);
}

// An empty string when there is no error, so it can always be streamed into a failure message.
std::string first_error(const InputCheckLists& lists) {
  return lists.errors.empty() ? std::string() : lists.errors.front();
}

// The problem read back from the text holds exactly the generated records.
void expect_reads_back(const GeneratedProblem& g, const std::string& text) {
  std::istringstream in(text);
  Problem p;
  ASSERT_TRUE(read_input(in, p));
  ASSERT_EQ(p.N_Machine, g.N_Machine);
  ASSERT_EQ(p.N_Order, g.N_Order);
  EXPECT_EQ(p.N_SetupType, g.N_SetupType);
  EXPECT_EQ(p.N_Job, g.jobs());
  for (int m = 1; m <= g.N_Machine; ++m) {
    const MACHINE& a = g.Machines[m];
    const MACHINE& b = p.Machines[m];
    EXPECT_EQ(b.Speed, a.Speed);
    EXPECT_EQ(b.StartStep, a.StartStep);
    EXPECT_EQ(b.EndStep, a.EndStep);
    EXPECT_EQ(b.group, a.group);
    ASSERT_EQ(b.N_Cal, a.N_Cal);
    for (int i = 1; i <= a.N_Cal; ++i) {
      EXPECT_EQ(b.calendar[i].ST, a.calendar[i].ST);
      EXPECT_EQ(b.calendar[i].ET, a.calendar[i].ET);
    }
    // The setup matrix is read back full, diagonal included: two setup types give 4 entries per
    // machine, matching the four 140 lines per machine in FileLayout.
    EXPECT_EQ(b.N_Set, g.N_SetupType * g.N_SetupType);
    for (int from = 1; from <= g.N_SetupType; ++from) {
      for (int to = 1; to <= g.N_SetupType; ++to) {
        EXPECT_EQ(b.setup_time[from][to], a.setup_time[from][to]);
      }
    }
  }
  for (int o = 1; o <= g.N_Order; ++o) {
    const ORDER& a = g.Orders[o];
    const ORDER& b = p.Orders[o];
    EXPECT_EQ(b.CET, a.CET);
    EXPECT_EQ(b.CST, a.CST);
    EXPECT_EQ(b.NJob, a.NJob);
    EXPECT_EQ(b.SJob, a.SJob);
    EXPECT_EQ(b.StartStep, a.StartStep);
    EXPECT_EQ(b.EndStep, a.EndStep);
    EXPECT_EQ(b.ExeType, a.ExeType);
    EXPECT_EQ(b.SetupType, a.SetupType);
    ASSERT_EQ(b.N_Step, a.N_Step);
    for (int k = 1; k <= a.N_Step; ++k) {
      EXPECT_EQ(b.steps[k].SS, a.steps[k].SS);
      EXPECT_EQ(b.steps[k].ES, a.steps[k].ES);
      EXPECT_EQ(b.steps[k].M_ID, a.steps[k].M_ID);
    }
  }
}

// ---------------------------------------------------------------- spread

struct SpreadCase {
  // Average and deviation in percent, as passed to spread.
  int a, d;
  int lo, hi;  // every value in lo..hi is drawn, nothing else
  int draws;   // values taken from the generator per call (0 or 1)
};

// When the deviation is worth less than one unit, the average is returned with no draw: 5 at 10 %
// is 0.5 and 4 at 20 % is 0.8. Otherwise the range is symmetric where the numbers are whole, e.g.
// 10 at 20 % gives 8..12 and 1100 at 80 % gives 1100 - 880 = 220 to 1980.
TEST(Spread, DrawsEveryValueOfItsRangeAndNothingElse) {
  const SpreadCase cases[] = {
      {7, 0, 7, 7, 0},          {5, 10, 5, 5, 0},      {4, 20, 4, 4, 0},
      {0, 100, 0, 0, 0},        {10, 20, 8, 12, 1},    {12, 20, 10, 14, 1},
      {13, 20, 11, 16, 1},  // x = 2.6: h = 2, w = 5
      {1000, 20, 800, 1200, 1}, {100, 100, 0, 200, 1}, {1, 100, 0, 2, 1},
      {1100, 80, 220, 1980, 1},
  };
  // One clock serves every case, but each case builds its own Random and seeds it with 42, so no
  // case depends on the draws of another.
  FixedClock clock;
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE("spread(" + std::to_string(c.a) + ", " + std::to_string(c.d) + ")");
    Random rng(clock);
    rng.seed(42);
    std::set<int> seen;
    // The widest range, 220..1980, has 1761 values, which 20000 draws are expected to cover; a set
    // of ints whose minimum is lo, maximum is hi and size is hi - lo + 1 can only be exactly
    // lo..hi with no holes.
    for (int i = 0; i < 20000; ++i) seen.insert(spread(rng, c.a, c.d));
    EXPECT_EQ(*seen.begin(), c.lo);
    EXPECT_EQ(*seen.rbegin(), c.hi);
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1));

    // A call without variation leaves the sequence untouched; one with
    // variation takes exactly one value.
    Random copy = rng;
    // The copy taken just above stands at the same point of the sequence, so stepping it c.draws
    // times and comparing the next values shows how many values this spread call consumed.
    spread(rng, c.a, c.d);
    for (int k = 0; k < c.draws; ++k) copy.next();
    EXPECT_EQ(rng.next(), copy.next());
  }
}

// ---------------------------------------------------------------- parameters

struct FieldCase {
  // lo and hi form the range accepted on leaving the field, message is the refusal text, and
  // text_after is the text put back after a refusal, which is not always the default (50 for setup
  // average, but "30" is restored).
  GeneratorField field;
  int default_value;
  int lo, hi;  // leaving range
  const char* message;
  const char* text_after;
};

// Shared by six deviation fields (machines, orders, jobs, size, start limit, window), whose
// refusal does not name the field.
const char* const kDeviation =
    " The value of the Max. deviation field is out of the range! It must be in [0 - 100].";

// One row per GeneratorField; the size assert in the test below makes sure no field goes untested.
const FieldCase kFieldCases[] = {
    {GeneratorField::kSetupTypes, 4, 1, 100,
     " The value of the Num. of setup types field is out of the range! It must be in [1 - 100].",
     "4"},
    {GeneratorField::kSetupAverage, 50, 0, 100,
     " The value of the Average setup time field is out of the range! It must be in [0 - 100].",
     "30"},
    {GeneratorField::kSetupDeviation, 20, 0, 100,
     " The value of the Max. deviation of setup time field is out of the range! It must be in [0 "
     "- 100].",
     "20"},
    {GeneratorField::kMachinesAverage, 12, 0, 100,
     " The value of the Average num. of parallel machines in a group field is out of the range! "
     "It must be in [0 - 100].",
     "4"},
    {GeneratorField::kMachinesDeviation, 20, 0, 100, kDeviation, "20"},
    {GeneratorField::kSpeedAverage, 10, 1, 100,
     " The value of the Average machine speed field is out of the range! It must be in [1 - 100].",
     "10"},
    {GeneratorField::kSpeedDeviation, 20, 0, 100,
     " The value of the Max. deviation of machine speed field is out of the range! It must be in "
     "[1 - 100].",
     "20"},
    {GeneratorField::kCalendarCount, 10, 1, 100,
     " The value of the Num. of calendar elements field is out of the range! It must be in [1 - "
     "100].",
     "12"},
    {GeneratorField::kFirstStartLimit, 400, 0, 10000,
     " The value of the Max. start time of the first calendar element field is out of the range! "
     "It must be in [0 - 10000].",
     "400"},
    {GeneratorField::kAvailabilityAverage, 1000, 1, 10000,
     " The value of the Average length of machine availability intervals field is out of the "
     "range! It must be in [1 - 10000].",
     "1000"},
    {GeneratorField::kAvailabilityDeviation, 20, 0, 100,
     " The value of the Max. deviation of machine availability time field is out of the range! It "
     "must be in [0 - 100].",
     "20"},
    {GeneratorField::kGapAverage, 100, 1, 10000,
     " The value of the Average length of machine unavailability intervals field is out of the "
     "range! It must be in [1 - 10000].",
     "100"},
    {GeneratorField::kGapDeviation, 20, 0, 100,
     " The value of the Max. deviation of machine unavailability time field is out of the range! "
     "It must be in [0 - 100].",
     "20"},
    {GeneratorField::kOrdersAverage, 40, 1, 100,
     " The value of the Average num. of prod. orders with EXE type field is out of the range! It "
     "must be in [1 - 100].",
     "40"},
    {GeneratorField::kOrdersDeviation, 20, 0, 100, kDeviation, "20"},
    {GeneratorField::kJobsAverage, 10, 1, 100,
     " The value of the Average num. of the jobs of a prod. ordres field is out of the range! It "
     "must be in [1 - 100].",
     "6"},
    {GeneratorField::kJobsDeviation, 20, 0, 100, kDeviation, "20"},
    {GeneratorField::kSizeAverage, 200, 1, 1000,
     " The value of the Average num. of the product of a jobs field is out of the range! It must "
     "be in [1 - 1000].",
     "200"},
    {GeneratorField::kSizeDeviation, 20, 0, 100, kDeviation, "20"},
    {GeneratorField::kStartLimitAverage, 300, 0, 10000,
     " The value of the Constraint start times field is out of the range! It must be in [0 - "
     "10000].",
     "400"},
    {GeneratorField::kStartLimitDeviation, 20, 0, 100, kDeviation, "20"},
    {GeneratorField::kWindowAverage, 1100, 0, 10000,
     " The value of the Constraint time windows field is out of the range! It must be in [0 - "
     "10000].",
     "4000"},
    {GeneratorField::kWindowDeviation, 80, 0, 100, kDeviation, "20"},
    {GeneratorField::kMachineRequirements, 4, 1, 10,
     " The value of the Special machine requirements field is out of the range! It must be in [1 "
     "- 10].",
     "10"},
};

// For each field: its default value and text, the range checked when leaving the dialog field, and
// the same range applied by validate_generator_parameters to a whole record.
TEST(GeneratorParameters, EveryFieldHasItsDefaultLeavingRangeAndMessage) {
  ASSERT_EQ(std::size(kFieldCases), static_cast<size_t>(kGeneratorFieldCount));
  // A default-built record must pass whole, so every default lies within its own range.
  EXPECT_TRUE(validate_generator_parameters(GeneratorParameters{}).empty());
  for (const FieldCase& c : kFieldCases) {
    const GeneratorFieldRule& rule = generator_field_rule(c.field);
    SCOPED_TRACE(std::string(rule.label) + " / --" + rule.option);
    // rule.value is a pointer to the field's int member in GeneratorParameters, so .* reads that
    // field's default from a default-built record.
    EXPECT_EQ(GeneratorParameters{}.*rule.value, c.default_value);
    EXPECT_EQ(default_field_text(c.field), std::to_string(c.default_value));

    // On leaving the field: the ends of the range pass, everything else is
    // refused with the field's message and its text put back.
    EXPECT_FALSE(check_field_on_leaving(c.field, std::to_string(c.lo)));
    EXPECT_FALSE(check_field_on_leaving(c.field, std::to_string(c.hi)));
    // One past the top, empty, non-numeric and negative texts are refused; where lo is 0, lo - 1
    // would repeat "-1", so "1e2", which is not plain digits, takes its place.
    const std::string refused[] = {std::to_string(c.hi + 1), "", "x", "-1",
                                   c.lo > 0 ? std::to_string(c.lo - 1) : "1e2"};
    for (const std::string& text : refused) {
      const std::optional<FieldRefusal> r = check_field_on_leaving(c.field, text);
      ASSERT_TRUE(r) << "'" << text << "'";
      EXPECT_EQ(r->message, c.message);
      EXPECT_EQ(r->text_after, c.text_after);
    }

    // The same range on a record, as the command line checks it.
    for (const int value : {c.lo - 1, c.hi + 1}) {
      GeneratorParameters p;
      p.*rule.value = value;
      EXPECT_EQ(validate_generator_parameters(p), std::vector<std::string>{c.message}) << value;
    }
  }
}

// typed_field_text returns the text kept while typing, or an empty string when the typed text is
// outside the typing range, which differs from the leaving range for several fields.
TEST(GeneratorParameters, TypingEmptiesTextsOutsideTheTypingRange) {
  struct Case {
    GeneratorField field;
    const char* typed;
    const char* kept;
  };
  using F = GeneratorField;
  // A partly valid text such as "12a" is emptied whole, not cut back to "12".
  const Case cases[] = {
      {F::kSetupTypes, "a", ""},
      {F::kSetupTypes, "12a", ""},
      {F::kSetupTypes, "0", ""},
      {F::kSetupTypes, "100", "100"},
      {F::kSetupTypes, "101", ""},
      {F::kSetupTypes, "", ""},
      {F::kSetupAverage, "0", "0"},
      {F::kSetupAverage, "99999999999", ""},  // beyond int reads as -1
      // Three deviations stop at 99 while typing although 100 passes on leaving.
      {F::kSetupDeviation, "99", "99"},
      {F::kSetupDeviation, "100", ""},
      {F::kAvailabilityDeviation, "100", ""},
      {F::kGapDeviation, "100", ""},
      {F::kGapDeviation, "0", "0"},
      {F::kMachinesDeviation, "100", "100"},
      // The speed deviation refuses 0 while typing although leaving accepts it.
      {F::kSpeedDeviation, "0", ""},
      {F::kSpeedDeviation, "1", "1"},
      // Wider while typing than on leaving.
      {F::kJobsAverage, "500", "500"},
      {F::kJobsAverage, "10001", ""},
      {F::kOrdersAverage, "10000", "10000"},
      {F::kSizeAverage, "5000", "5000"},
      {F::kWindowAverage, "32000", "32000"},
      {F::kWindowAverage, "32001", ""},
      {F::kWindowDeviation, "100", "100"},
      {F::kMachineRequirements, "10", "10"},
      {F::kMachineRequirements, "11", ""},
      // The four order deviations have no typing range: any text stays.
      {F::kOrdersDeviation, "abc", "abc"},
      {F::kJobsDeviation, "-5", "-5"},
      {F::kSizeDeviation, "", ""},
      {F::kStartLimitDeviation, "1000", "1000"},
  };
  for (const Case& c : cases) {
    // The failure message names the field by its command-line option and the typed text.
    EXPECT_EQ(typed_field_text(c.field, c.typed), c.kept)
        << generator_field_rule(c.field).option << " typed '" << c.typed << "'";
  }
  // A value kept while typing can still be refused on leaving.
  EXPECT_TRUE(check_field_on_leaving(F::kJobsAverage, "500"));
}

// ---------------------------------------------------------------- generation

TEST(GenerateProblem, DefaultFilesPassTheCheckerAndReadBackAsWritten) {
  // Ten seeds, each checked for a correct header, a clean checker result and an exact read-back.
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const GeneratedProblem g = generate(GeneratorParameters{}, seed);
    const std::string text = input_file_text(g);
    // rfind with position 0 can only match at the start, so this tests that the text begins with
    // "001|machines|orders|4", 4 being the default number of setup types.
    EXPECT_EQ(
        text.rfind("001|" + std::to_string(g.N_Machine) + "|" + std::to_string(g.N_Order) + "|4\n",
                   0),
        0u);
    InputCheckLists lists;
    // The defaults must give a clean result, stricter than the no-errors check used below for
    // extreme parameters.
    EXPECT_EQ(check_text(text, lists), kCheckClean) << first_error(lists);
    expect_reads_back(g, text);
  }
}

// Each quantity is drawn from its own parameters: with the defaults every
// value lies in the range that spread of its levels allows.
TEST(GenerateProblem, DefaultDrawsStayWithinTheirRanges) {
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    const GeneratedProblem g = generate(GeneratorParameters{}, seed);
    // Index 0 stays unused because groups and execution types are numbered from 1 to kGroups.
    std::array<int, kGroups + 1> per_group{};
    int last_group = 1;
    for (int m = 1; m <= g.N_Machine; ++m) {
      const MACHINE& machine = g.Machines[m];
      ++per_group[machine.group];
      // Machines are stored group by group, so their groups never decrease.
      EXPECT_GE(machine.group, last_group);  // group by group
      last_group = machine.group;
      // group_code recovers the group from a machine's start and end steps; orders use the same
      // code for their execution type.
      EXPECT_EQ(group_code(machine.StartStep, machine.EndStep), machine.group);
      EXPECT_GE(machine.Speed, 7);  // group speed 8..12, then +-20 %
      EXPECT_LE(machine.Speed, 14);
      // Default calendar_count is 10, and the first interval starts before the first start limit
      // of 400.
      ASSERT_EQ(machine.N_Cal, 10);
      EXPECT_LT(machine.calendar[1].ST, 400);
      for (int i = 1; i <= machine.N_Cal; ++i) {
        const int length = machine.calendar[i].ET - machine.calendar[i].ST;
        // Default availability is 1000 at 20 %, giving 800..1200 as in the spread case; gaps
        // between consecutive intervals use 100 at 20 %, giving 80..120.
        EXPECT_GE(length, 800);
        EXPECT_LE(length, 1200);
        if (i > 1) {
          const int gap = machine.calendar[i].ST - machine.calendar[i - 1].ET;
          EXPECT_GE(gap, 80);
          EXPECT_LE(gap, 120);
        }
      }
      for (int from = 1; from <= 4; ++from) {
        for (int to = 1; to <= 4; ++to) {
          const int s = machine.setup_time[from][to];
          // Changing to the same setup type costs nothing; all other pairs use the setup average
          // of 50 at 20 %, giving 40..60.
          if (from == to) {
            EXPECT_EQ(s, 0);
          } else {
            EXPECT_GE(s, 40);
            EXPECT_LE(s, 60);
          }
        }
      }
    }
    // A default of 12 machines per group at 20 % gives 10..14, as in the spread case for 12.
    for (int grp = 1; grp <= kGroups; ++grp) {
      EXPECT_GE(per_group[grp], 10);
      EXPECT_LE(per_group[grp], 14);
    }
    std::array<int, kGroups + 1> per_type{};
    int last_type = 1;
    for (int o = 1; o <= g.N_Order; ++o) {
      const ORDER& order = g.Orders[o];
      ++per_type[order.ExeType];
      EXPECT_GE(order.ExeType, last_type);  // type by type
      last_type = order.ExeType;
      EXPECT_EQ(group_code(order.StartStep, order.EndStep), order.ExeType);
      EXPECT_GE(order.NJob, 7);  // level 8..12, then +-20 %
      EXPECT_LE(order.NJob, 14);
      EXPECT_GE(order.SJob, 128);  // level 160..240, then +-20 %
      EXPECT_LE(order.SJob, 288);
      // Setup types are 1-based in memory; the file writes them 0-based, as FileLayout checks.
      EXPECT_GE(order.SetupType, 1);
      EXPECT_LE(order.SetupType, 4);
      EXPECT_LT(order.CST, 360);  // start limit 240..360
      // The default window of 1100 at 80 % gives 220..1980, the last spread case.
      EXPECT_GE(order.CET - order.CST, 220);
      EXPECT_LE(order.CET - order.CST, 1980);
    }
    for (int t = 1; t <= kGroups; ++t) {
      // A default of 40 orders per type at 20 % gives 32..48.
      EXPECT_GE(per_type[t], 32);
      EXPECT_LE(per_type[t], 48);
    }
  }
}

TEST(GenerateProblem, SmallShopsPassTheCheckerOverManySeeds) {
  struct Case {
    const char* name;
    GeneratorParameters p;
    GenerationMethod method;
  };
  std::vector<Case> cases;
  {
    // The smallest shop: two machines per group, three orders per type and one setup type.
    GeneratorParameters p = fixed_counts(2, 3);
    p.setup_types = 1;
    cases.push_back({"two machines a group, one setup type", p, GenerationMethod::kBasic});
  }
  {
    GeneratorParameters p;
    p.machines_average = 4;
    p.machines_deviation = 50;
    p.orders_average = 5;
    p.orders_deviation = 50;
    p.setup_types = 7;
    // R = 10 is the top of the machine requirement range.
    p.machine_requirements = 10;
    cases.push_back({"varying counts, R = 10", p, GenerationMethod::kBasic});
  }
  {
    GeneratorParameters p = fixed_counts(3, 6);
    p.first_start_limit = 0;
    p.start_limit_average = 0;
    p.machine_requirements = 1;
    // Zero start limits and R = 1, the bottom of the requirement range.
    cases.push_back({"zero start limits, R = 1", p, GenerationMethod::kBasic});
  }
  {
    GeneratorParameters p = fixed_counts(5, 20);
    // The one-stage method, where the averages act as total counts.
    cases.push_back({"one stage", p, GenerationMethod::kOneStage});
  }
  for (const Case& c : cases) {
    // Thirty seeds per case; the trace names the case and seed that first fails.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      const GeneratedProblem g = generate(c.p, seed, c.method);
      const std::string text = input_file_text(g);
      InputCheckLists lists;
      ASSERT_EQ(check_text(text, lists), kCheckClean) << first_error(lists);
      expect_reads_back(g, text);
    }
  }
}

// With an average of 1 at 100 %, a group draws 0..2 machines (spread case {1, 100, 0, 2}), so
// empty groups and single-machine groups occur beside larger ones.
TEST(GenerateProblem, StepEntriesFollowTheMachineRequirement) {
  struct Case {
    int R;
    int machines_average, machines_deviation;
  };
  const Case cases[] = {{1, 6, 0}, {10, 6, 0}, {1, 1, 100}, {10, 1, 100}, {4, 1, 100}};
  for (const Case& c : cases) {
    GeneratorParameters p = fixed_counts(c.machines_average, 3);
    p.machines_deviation = c.machines_deviation;
    p.machine_requirements = c.R;
    bool single_choice_seen = false;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE("R " + std::to_string(c.R) + ", machines " + std::to_string(c.machines_average) +
                   " +-" + std::to_string(c.machines_deviation) + " %, seed " +
                   std::to_string(seed));
      const GeneratedProblem g = generate(p, seed);
      // Group sizes are counted from the machines themselves, to tell which groups an order can
      // list at all.
      std::array<int, kGroups + 1> group_size{};
      for (int m = 1; m <= g.N_Machine; ++m) ++group_size[g.Machines[m].group];
      for (int o = 1; o <= g.N_Order; ++o) {
        const ORDER& order = g.Orders[o];
        std::array<int, kGroups + 1> listed{};
        int last_machine = 0;
        for (int k = 1; k <= order.N_Step; ++k) {
          const ORDER_STEP& step = order.steps[k];
          const MACHINE& machine = g.Machines[step.M_ID];
          // Strictly rising machine numbers also mean no machine is listed twice for one order.
          EXPECT_GT(step.M_ID, last_machine);  // ascending: group by group, in list order
          last_machine = step.M_ID;
          // Each step entry copies the step range of the machine it names.
          EXPECT_EQ(step.SS, machine.StartStep);
          EXPECT_EQ(step.ES, machine.EndStep);
          ++listed[machine.group];
        }
        for (int grp = 1; grp <= kGroups; ++grp) {
          if (group_size[grp] == 0) continue;  // an empty group lists nothing
          EXPECT_GE(listed[grp], 1) << "order " << o << " group " << grp;
          // Under R = 1 an order lists every machine of every non-empty group.
          if (c.R == 1) {
            EXPECT_EQ(listed[grp], group_size[grp]);
          }
          // Records a group of several machines from which an order lists only one.
          if (group_size[grp] > 1 && listed[grp] == 1) single_choice_seen = true;
        }
      }
    }
    // Under R = 10 a group of several machines often lists only its guaranteed one.
    if (c.R == 10 && c.machines_deviation == 0) {
      // Checked only with exactly six machines per group, where every group has several machines
      // to choose from.
      EXPECT_TRUE(single_choice_seen);
    }
    if (c.R == 1) {
      // R = 1 lists whole groups, so a single choice from a larger group must never appear.
      EXPECT_FALSE(single_choice_seen);
    }
  }
}

// With one setup type each machine has a single 140 line, and every order line carries setup type
// 0.
TEST(GenerateProblem, OneSetupTypeWritesOneZeroSetupLinePerMachine) {
  GeneratorParameters p = fixed_counts(2, 2);
  p.setup_types = 1;
  const GeneratedProblem g = generate(p, 3);
  const std::string text = input_file_text(g);
  // Fields of a 140 line are machine number (0-based), from type, to type and time, so each of the
  // 20 machines writes {140, m, 0, 0, 0}.
  const auto setups = lines_with_id(text, 140);
  ASSERT_EQ(setups.size(), 20u);
  for (size_t m = 0; m < setups.size(); ++m) {
    EXPECT_EQ(setups[m], (std::vector<int>{140, static_cast<int>(m), 0, 0, 0}));
  }
  // Every 130 line has 1 in its third field, and field 8 of each order line is the 0-based form of
  // the only setup type.
  for (const auto& line : lines_with_id(text, 130)) EXPECT_EQ(line[2], 1);
  const auto orders = lines_with_id(text, 200);
  ASSERT_EQ(orders.size(), 20u);
  for (const auto& line : orders) EXPECT_EQ(line[8], 0);
  InputCheckLists lists;
  EXPECT_EQ(check_text(text, lists), kCheckClean) << first_error(lists);
}

TEST(GenerateProblem, FileLayoutFollowsTheInputFormat) {
  // One machine per group, two setup types and two calendar elements keep each record count small
  // and exact.
  GeneratorParameters p = fixed_counts(1, 1);
  p.setup_types = 2;
  p.calendar_count = 2;
  const GeneratedProblem g = generate(p, 5);
  const std::vector<std::string> lines = lines_of(input_file_text(g));
  ASSERT_FALSE(lines.empty());
  // Ten machines, one per group, ten orders, one per type, and two setup types.
  EXPECT_EQ(lines[0], "001|10|10|2");
  // Per machine: 100, 110, two 120, 130, four 140; per order: 200, 210, ten 220.
  std::vector<int> ids;
  // The header line is skipped, so only record identifiers are compared.
  for (size_t i = 1; i < lines.size(); ++i) ids.push_back(fields_of(lines[i])[0]);
  std::vector<int> expected;
  // All machine records come before any order record.
  for (int m = 0; m < 10; ++m) {
    expected.insert(expected.end(), {100, 110, 120, 120, 130, 140, 140, 140, 140});
  }
  for (int o = 0; o < 10; ++o) {
    expected.insert(expected.end(), {200, 210});
    expected.insert(expected.end(), 10, 220);  // one machine per group, all ten groups
  }
  EXPECT_EQ(ids, expected);
  // Machine 3 is the only machine of group 3 (step 3 in the file's numbering 2).
  EXPECT_EQ(lines_with_id(input_file_text(g), 100)[2],
            (std::vector<int>{100, 2, g.Machines[3].Speed, 2, 2}));
  // Only the first four fields are compared, so the drawn setup time does not matter; the pairs
  // run (0,0), (0,1), (1,0), (1,1).
  const auto pairs = lines_with_id(input_file_text(g), 140);
  EXPECT_EQ(std::vector<int>(pairs[1].begin(), pairs[1].begin() + 4),
            (std::vector<int>{140, 0, 0, 1}));  // from-major order
  EXPECT_EQ(std::vector<int>(pairs[2].begin(), pairs[2].begin() + 4),
            (std::vector<int>{140, 0, 1, 0}));
  // Order 10 has execution type 10: steps 0..3; its setup type is 0-based.
  const auto order = lines_with_id(input_file_text(g), 200)[9];
  // Order fields: [1] is the 0-based order number, [2] CET before [3] CST, [6] and [7] the step
  // range, and [8] the 0-based setup type.
  EXPECT_EQ(order[1], 9);
  EXPECT_EQ(order[2], g.Orders[10].CET);
  EXPECT_EQ(order[3], g.Orders[10].CST);
  EXPECT_EQ(order[6], 0);
  EXPECT_EQ(order[7], 3);
  EXPECT_EQ(order[8], g.Orders[10].SetupType - 1);
}

TEST(GenerateProblem, OneStageHasExactCountsOnStepOne) {
  GeneratorParameters p;
  p.machines_average = 3;
  p.machines_deviation = 100;  // ignored for the count by this method
  p.orders_average = 5;
  // The order deviation is ignored for the count as well, since exactly five orders are expected.
  p.orders_deviation = 100;
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string text = input_file_text(generate(p, seed, GenerationMethod::kOneStage));
    // Averages become total counts here: three machines and five orders overall, not per group or
    // per type.
    EXPECT_EQ(lines_of(text)[0], "001|3|5|4");
    const auto machines = lines_with_id(text, 100);
    ASSERT_EQ(machines.size(), 3u);
    for (const auto& m : machines) {
      // Every machine and every order covers step 0 only.
      EXPECT_EQ(m[3], 0);
      EXPECT_EQ(m[4], 0);
    }
    const auto orders = lines_with_id(text, 200);
    ASSERT_EQ(orders.size(), 5u);
    for (const auto& o : orders) {
      EXPECT_EQ(o[6], 0);
      EXPECT_EQ(o[7], 0);
    }
    // Field 2 of each 210 line stays within 1..3, the machine count here, and each 220 line names
    // step 0 and a machine number of at most 2.
    for (const auto& n : lines_with_id(text, 210)) {
      EXPECT_GE(n[2], 1);
      EXPECT_LE(n[2], 3);
    }
    for (const auto& step : lines_with_id(text, 220)) {
      EXPECT_EQ(step[2], 0);
      EXPECT_EQ(step[3], 0);
      EXPECT_LE(step[4], 2);
    }
  }
}

// With zero limits even a 100 % deviation yields 0, as spread(0, 100) returns 0 without drawing.
TEST(GenerateProblem, ZeroLimitsStartEverythingAtZero) {
  GeneratorParameters p = fixed_counts(2, 2);
  p.first_start_limit = 0;
  p.start_limit_average = 0;
  p.start_limit_deviation = 100;
  const GeneratedProblem g = generate(p, 8);
  for (int m = 1; m <= g.N_Machine; ++m) EXPECT_EQ(g.Machines[m].calendar[1].ST, 0);
  for (int o = 1; o <= g.N_Order; ++o) EXPECT_EQ(g.Orders[o].CST, 0);
}

// generate_problem reseeds from the clock on every call unless a fixed seed is set, so equal clock
// readings give equal files whatever was drawn between them.
TEST(GenerateProblem, EachGenerationSeedsFromTheClock) {
  FixedClock clock;
  Random rng(clock);
  const std::string first =
      input_file_text(generate_problem(fixed_counts(2, 2), GenerationMethod::kBasic, rng));
  rng.next();  // whatever was drawn in between does not matter
  const std::string same_second =
      input_file_text(generate_problem(fixed_counts(2, 2), GenerationMethod::kBasic, rng));
  EXPECT_EQ(first, same_second);
  // One more clock unit gives a different seed and a different file.
  clock.advance(1);
  const std::string next_second =
      input_file_text(generate_problem(fixed_counts(2, 2), GenerationMethod::kBasic, rng));
  EXPECT_NE(first, next_second);
  // A fixed seed replaces the clock.
  rng.set_fixed_seed(77);
  const std::string fixed =
      input_file_text(generate_problem(fixed_counts(2, 2), GenerationMethod::kBasic, rng));
  // After set_fixed_seed, moving the clock no longer changes the file.
  clock.advance(1);
  EXPECT_EQ(fixed,
            input_file_text(generate_problem(fixed_counts(2, 2), GenerationMethod::kBasic, rng)));
}

// Regression: parameters inside the fields' ranges (100 % deviations, small
// averages) wrote files the checker refused (speed 0, intervals of length 0
// or touching, orders of 0 jobs or of size 0, no machine or no order at all).
// Every generated file passes the checker without errors now.
TEST(GenerateProblem, ExtremeParametersStillGiveFilesTheCheckerAccepts) {
  struct Case {
    const char* name;
    GeneratorParameters p;
    // Cases use the basic method and twenty seeds unless they say otherwise.
    GenerationMethod method = GenerationMethod::kBasic;
    uint64_t seeds = 20;
  };
  std::vector<Case> cases;
  // Changes one field through a pointer to member on a small shop of two machines per group and
  // two orders per type, so each extreme is tried on its own.
  const auto single = [&](const char* name, int GeneratorParameters::*field, int value) {
    GeneratorParameters p;
    p.machines_average = 2;
    p.orders_average = 2;
    p.*field = value;
    cases.push_back({name, p});
  };
  single("speed deviation 100", &GeneratorParameters::speed_deviation, 100);
  single("unavailability deviation 100", &GeneratorParameters::gap_deviation, 100);
  single("availability deviation 100", &GeneratorParameters::availability_deviation, 100);
  single("jobs deviation 100", &GeneratorParameters::jobs_deviation, 100);
  single("size deviation 100", &GeneratorParameters::size_deviation, 100);
  {
    GeneratorParameters p;
    p.machines_average = 1;
    p.orders_average = 1;
    // Chained assignment sets every deviation to 100 %.
    p.setup_deviation = p.machines_deviation = p.speed_deviation = 100;
    p.availability_deviation = p.gap_deviation = 100;
    p.orders_deviation = p.jobs_deviation = p.size_deviation = 100;
    p.start_limit_deviation = p.window_deviation = 100;
    p.speed_average = 1;
    p.availability_average = 1;
    p.gap_average = 1;
    p.jobs_average = 1;
    p.size_average = 1;
    // This case gets sixty seeds; one stage reuses the same parameters with the default twenty.
    cases.push_back({"100 % deviations of the smallest averages", p, GenerationMethod::kBasic, 60});
    cases.push_back({"one stage, the same", p, GenerationMethod::kOneStage});
  }
  {
    GeneratorParameters p;  // every upper end, with few machines and orders
    p.setup_types = 100;
    p.setup_average = 100;
    p.setup_deviation = 100;
    p.machines_average = 1;
    p.speed_average = 100;
    p.speed_deviation = 100;
    p.calendar_count = 100;
    p.first_start_limit = 10000;
    p.availability_average = p.gap_average = 10000;
    p.availability_deviation = p.gap_deviation = 100;
    p.orders_average = 1;
    p.orders_deviation = 100;
    p.jobs_average = 100;
    p.jobs_deviation = 100;
    p.size_average = 1000;
    p.size_deviation = 100;
    p.start_limit_average = p.window_average = 10000;
    p.start_limit_deviation = p.window_deviation = 100;
    p.machine_requirements = 10;
    cases.push_back({"upper ends", p, GenerationMethod::kBasic, 3});
  }
  {
    GeneratorParameters p;  // no machine drawn anywhere
    p.machines_average = 0;
    p.orders_average = 1;
    // Both deviations are tried with an average of zero machines.
    for (const int deviation : {0, 100}) {
      p.machines_deviation = p.orders_deviation = deviation;
      cases.push_back({deviation == 0 ? "no machines" : "no machines, 100 % deviations", p});
      cases.push_back({"one stage, no machines", p, GenerationMethod::kOneStage, 3});
    }
  }
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= c.seeds; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      const GeneratedProblem g = generate(c.p, seed, c.method);
      const std::string text = input_file_text(g);
      InputCheckLists lists;
      // Warnings are allowed, but only for zero time windows; a window deviation of 100 % can
      // reach 0, as 100 at 100 % does in the spread table.
      EXPECT_NE(check_text(text, lists), kCheckErrors) << first_error(lists);
      for (const std::string& warning : lists.warnings) {
        EXPECT_EQ(warning.rfind("Zero Time Window of Order ", 0), 0u) << warning;
      }
      // Even files with warnings must read back exactly as generated.
      expect_reads_back(g, text);
    }
  }
}

// Regression: an average of 0 machines per group, which the field accepts,
// was refused with a range of [1 - 100]. Generation itself is sound now: a
// problem where no group drew a machine gets one in the group that alone
// serves the first execution type with orders, so those orders can be
// scheduled, and the file is written as for any other parameters.
TEST(GenerateProblem, NoMachineDrawnGivesOneTheFirstOrdersCanUse) {
  struct Case {
    const char* name;
    GenerationMethod method;
    int machines_deviation, orders_average, orders_deviation;
    uint64_t seeds;
  };
  // The third case varies the orders so that leading types often get none, moving the first type
  // that has orders.
  const Case cases[] = {
      {"basic", GenerationMethod::kBasic, 0, 40, 20, 3},
      {"basic, 100 % machine deviation", GenerationMethod::kBasic, 100, 40, 20, 3},
      // Types without orders come first now and then: the machine follows the orders.
      {"basic, one order per type at 100 %", GenerationMethod::kBasic, 100, 1, 100, 40},
      {"one stage", GenerationMethod::kOneStage, 100, 5, 0, 3},
  };
  for (const Case& c : cases) {
    GeneratorParameters p;
    p.machines_average = 0;
    p.machines_deviation = c.machines_deviation;
    p.orders_average = c.orders_average;
    p.orders_deviation = c.orders_deviation;
    for (uint64_t seed = 1; seed <= c.seeds; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      const GeneratedProblem g = generate(p, seed, c.method);
      // Exactly one machine is added when no group drew any, and at least one order exists.
      ASSERT_EQ(g.N_Machine, 1);
      ASSERT_GE(g.N_Order, 1);
      // Orders are numbered type by type: order 1 has the first type with orders.
      const int type = g.Orders[1].ExeType;
      // The added machine sits in the group of order 1's execution type.
      EXPECT_EQ(g.Machines[1].group, type);
      const std::string text = input_file_text(g);
      InputCheckLists lists;
      EXPECT_NE(check_text(text, lists), kCheckErrors) << first_error(lists);
      std::istringstream in(text);
      Problem read;
      ASSERT_TRUE(read_input(in, read));
      for (int o = 1; o <= read.N_Order; ++o) {
        if (read.Orders[o].ExeType == type) {
          // read_input must find at least one usable machine for each order of that type.
          EXPECT_GE(read.Orders[o].R_feasible[0], 1) << o;
        }
      }
    }
  }
  // Both methods write it without a word, like any other problem.
  GeneratorParameters p;
  // The file-writing entry points get the same zero-machine parameters, once for each method.
  p.machines_average = 0;
  for (const GenerationMethod method : {GenerationMethod::kBasic, GenerationMethod::kOneStage}) {
    TempDir dir;
    ScriptedUi ui;
    ui.paths.push_back(dir.file("p.sif"));
    FixedClock clock;
    Random rng(clock);
    // dir.file("") is the folder itself, passed as the dialog's initial folder.
    const int result = method == GenerationMethod::kBasic
                           ? generate_basic(p, rng, ui, dir.file(""))
                           : generate_one_stage(p, rng, ui, dir.file(""));
    EXPECT_EQ(result, kGenerateDone);
    // A silent run: the scripted UI records no message.
    EXPECT_TRUE(ui.messages.empty());
    InputCheckLists lists;
    EXPECT_NE(check_text(testing::file_text(dir.file("p.sif")), lists), kCheckErrors)
        << first_error(lists);
  }
}

// ---------------------------------------------------------------- output file

TEST(BasicOutputName, ReplacesTheExtensionByTheSelectedFilter) {
  struct Case {
    const char* chosen;
    int filter;
    const char* written;
  };
  // Filter 1 writes .sif and 2 writes .txt, replacing only the last extension (prob.tar.gz becomes
  // prob.tar.sif); dots in folder names stay, with either separator, and a trailing dot or an
  // upper-case SIF is replaced too.
  const Case cases[] = {
      {"/data/prob.txt", 1, "/data/prob.sif"},
      {"/data/prob.txt", 2, "/data/prob.txt"},
      {"/data/prob.sif", 2, "/data/prob.txt"},
      {"/data/prob", 1, "/data/prob.sif"},
      {"/data/prob", 2, "/data/prob.txt"},
      {"/data/prob.tar.gz", 1, "/data/prob.tar.sif"},
      {"/data/v1.2/prob", 1, "/data/v1.2/prob.sif"},
      {"C:\\v1.2\\prob", 2, "C:\\v1.2\\prob.txt"},
      {"prob.", 1, "prob.sif"},
      {"prob.SIF", 1, "prob.sif"},
  };
  for (const Case& c : cases) EXPECT_EQ(basic_output_name(c.chosen, c.filter), c.written);
}

TEST(GenerateBasic, AsksForTheFileAndWritesItUnderTheFilterExtension) {
  TempDir dir;
  // The folder whose name contains a dot must exist for the third case to be written.
  std::filesystem::create_directories(dir.file("v1.2"));
  struct Case {
    const char* chosen;
    int filter;
    const char* written;
  };
  const Case cases[] = {
      {"prob.txt", 1, "prob.sif"},
      {"prob.dat", 2, "prob.txt"},
      {"v1.2/prob", 1, "v1.2/prob.sif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    FixedClock clock;
    Random rng(clock);
    FilterUi ui;
    ui.filter = c.filter;
    ui.paths.push_back(dir.file(c.chosen));
    GenerationReport report;
    ASSERT_EQ(generate_basic(fixed_counts(2, 2), rng, ui, dir.file(""), &report), kGenerateDone);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    // The filter string lists the .sif entry first and .txt second, matching filter numbers 1 and
    // 2.
    EXPECT_EQ(ui.dialogs[0].filter, "Scheduling input file (*.sif)|*.sif|Text file (*.txt)|*.txt");
    EXPECT_EQ(ui.dialogs[0].initial_folder, dir.file(""));
    // Compared as paths, so separator spelling does not matter; the suggested name is
    // input_data.txt in the initial folder.
    EXPECT_EQ(std::filesystem::path(ui.dialogs[0].file_name),
              std::filesystem::path(dir.file("")) / "input_data.txt");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(report.path, dir.file(c.written));
    // fixed_counts(2, 2) over ten groups gives 20 machines and 20 orders.
    EXPECT_EQ(report.machines, 20);
    EXPECT_EQ(report.orders, 20);
    EXPECT_EQ(report.setup_types, 4);
    InputCheckLists lists;
    EXPECT_EQ(check_input(dir.file(c.written), lists), kCheckClean) << first_error(lists);
    // When the extension was replaced, the chosen name itself must not be written.
    if (std::string(c.chosen) != c.written) {
      EXPECT_FALSE(std::filesystem::exists(dir.file(c.chosen)));
    }
  }
}

TEST(GenerateOneStage, UsesTheChosenNameUnchanged) {
  TempDir dir;
  FixedClock clock;
  Random rng(clock);
  FilterUi ui;
  // Filter 2 would give .txt in the basic method, but here the .dat name is kept as chosen.
  ui.filter = 2;
  ui.paths.push_back(dir.file("one.dat"));
  GenerationReport report;
  ASSERT_EQ(generate_one_stage(fixed_counts(3, 5), rng, ui, dir.file(""), &report), kGenerateDone);
  EXPECT_EQ(report.path, dir.file("one.dat"));
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(std::filesystem::path(ui.dialogs[0].file_name).filename(), "input_data.txt");
  std::string text;
  ASSERT_TRUE(read_text_file(dir.file("one.dat"), text));
  EXPECT_EQ(lines_of(text)[0], "001|3|5|4");
  int jobs = 0;
  // Field 4 of each order line is its job count, and report.jobs must equal their sum.
  for (const auto& order : lines_with_id(text, 200)) jobs += order[4];
  EXPECT_EQ(report.jobs, jobs);
}

TEST(GenerateBasic, CancelledOrUnwritableFilesGiveTheirResultsSilently) {
  TempDir dir;
  FixedClock clock;
  Random rng(clock);
  const GeneratorParameters p = fixed_counts(1, 1);

  ScriptedUi cancel;  // no scripted path: the dialog is cancelled
  // Both methods return kGenerateCancelled and write nothing when the dialog is cancelled.
  EXPECT_EQ(generate_basic(p, rng, cancel, dir.file(""), nullptr), kGenerateCancelled);
  EXPECT_EQ(generate_one_stage(p, rng, cancel, dir.file(""), nullptr), kGenerateCancelled);
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("")));

  ScriptedUi missing_folder;
  missing_folder.paths.push_back(dir.file("no/such/folder/p.sif"));
  GenerationReport report;
  // A path in a folder that does not exist gives kGenerateNotOpened, no message to the user, and
  // the folder named in report.error.
  EXPECT_EQ(generate_basic(p, rng, missing_folder, dir.file(""), &report), kGenerateNotOpened);
  EXPECT_TRUE(missing_folder.messages.empty());
  EXPECT_EQ(report.error, "no such folder '" + dir.file("no/such/folder") + "'");

  // A target that cannot be replaced (a folder) stays as it was, with no
  // temporary file left beside it.
  std::filesystem::create_directories(dir.file("taken.sif"));
  ScriptedUi taken;
  taken.paths.push_back(dir.file("taken.sif"));
  // A folder already standing under the chosen name also gives kGenerateNotOpened.
  EXPECT_EQ(generate_basic(p, rng, taken, dir.file(""), nullptr), kGenerateNotOpened);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.sif")));
  // Only taken.sif remains in the folder, so neither a temporary file nor the missing folder of
  // the previous case was created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("")),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace vema
