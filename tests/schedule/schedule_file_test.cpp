/*
 * Tests the schedule file in several forms. schedule_file_text writes sizes on a 1-line, one
 * 2-line per machine with its count followed by that many 3-lines of jobs, and a 4-line per job
 * with its route and step machines. Beyond that, the tests cover import_sch reading such files
 * back, the released form that puts the shop's input lines and an 's' line in front, and the
 * export and release save dialogs. sample_schedule and kSampleText are the same schedule in two
 * forms, and most error cases edit that text with replaced to plant one fault at a known line.
 * Placement reduces a schedule to what the file carries, so imports are compared by value rather
 * than by node.
 */
#include "schedule/schedule_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "common/random.h"
#include "common/text_file.h"
#include "fixed_clock.h"
#include "many_setup_types.h"
#include "problem/input_checker.h"
#include "problem/input_reader.h"
#include "schedule/timing.h"
#include "scripted_ui.h"
#include "search/search_solution.h"
#include "temp_dir.h"
#include "test_problems.h"

namespace vema {
namespace {

using testing::problem_from_text;
using testing::ScriptedUi;
using testing::TempDir;

// The path is formed by string-literal concatenation with VEMA_SOURCE_DIR.
const std::string kSmallShop = VEMA_SOURCE_DIR "/examples/small_shop.sif";

// A read failure is recorded as a test failure, but the empty text is still parsed, so later
// assertions report the fault as well.
Problem small_shop() {
  std::string text;
  EXPECT_TRUE(read_text_file(kSmallShop, text));
  return problem_from_text(text);
}

// Two machines of step 4 (group 4); one order of step 4 whose only step
// entry allows machine 1; one job. Route 26 is the order's only route.
const std::string kStepFourShop =
    "001|2|1|1\n"
    "100|0|5|3|3\n110|0|1\n120|0|0|1000\n130|0|1\n140|0|0|0|0\n"
    "100|1|5|3|3\n110|1|1\n120|1|0|1000\n130|1|1\n140|1|0|0|0\n"
    "200|0|500|20|1|10|3|3|0\n210|0|1\n220|0|3|3|0\n";

// Small shop (machines: 1, 2 group 1; 3 group 6; 4 group 2; 5 group 3;
// jobs 1-3 order 1, 4-5 order 2, 6-7 order 3). Machine 1 holds nothing and
// job 7 is unscheduled.
SCH sample_schedule(const Problem& p) {
  // Rows 0..7 with row 0 unused, and machines chosen from the groups listed above; for example,
  // job 5's route 20 has its one step on machine 3.
  std::vector<JobAssignment> ja(8, JobAssignment{});
  ja[1] = {9, 2, 4, 5, 0};
  ja[2] = {10, 2, 3, 0, 0};
  ja[3] = {9, 2, 4, 5, 0};
  ja[4] = {19, 4, 5, 0, 0};
  ja[5] = {20, 3, 0, 0, 0};
  ja[6] = {23, 2, 0, 0, 0};
  ja[7] = {0, 0, 0, 0, 0};
  // Workload rows for machines 0..5, each with the count first and then the jobs; machine 2, for
  // instance, runs 6, 2, 1, 3. Every step in ja is listed once on its machine, and machine 1 holds
  // nothing.
  std::vector<CountedList> mw = {{0}, {0}, {4, 6, 2, 1, 3}, {2, 5, 2}, {3, 4, 1, 3}, {3, 3, 4, 1}};
  SCH s;
  s.build_from_assignment(p.N_Order, p.N_Job, p.N_Machine, ja, mw);
  return s;
}

const std::string kSampleText =
    "1|5|7|3\n"
    "2|1|0\n"
    "2|2|4\n3|6\n3|2\n3|1\n3|3\n"
    "2|3|2\n3|5\n3|2\n"
    "2|4|3\n3|4\n3|1\n3|3\n"
    "2|5|3\n3|3\n3|4\n3|1\n"
    "4|1|9|2|4|5\n"
    "4|2|10|2|3\n"
    "4|3|9|2|4|5\n"
    "4|4|19|4|5\n"
    "4|5|20|3\n"
    "4|6|23|2\n"
    "4|7|0\n";

// Everything a schedule file holds: sizes, per job route and machines, per
// machine its job sequence.
struct Placement {
  // Defaulted equality lets a whole placement be compared in one expectation.
  int machines = 0, jobs = 0, orders = 0;
  std::vector<JobAssignment> routes;
  std::vector<std::vector<int>> sequences;
  bool operator==(const Placement&) const = default;
};

Placement placement(const SCH& s) {
  // A schedule without arrays yields only its sizes, with empty route and sequence lists.
  Placement p{s.n_machines, s.n_jobs, s.n_orders, {}, {}};
  if (!s.has_arrays()) return p;
  for (int j = 1; j <= s.n_jobs; ++j) {
    JobAssignment a{};
    s.read_job_assignment(j, a);
    p.routes.push_back(a);
  }
  for (int m = 1; m <= s.n_machines; ++m) {
    std::vector<int> seq;
    for (const TASK* t = s.machine_first[m]; t != nullptr; t = t->next_on_machine) {
      seq.push_back(t->job);
    }
    // Checks machine_count against the walked list as well, so every placement comparison also
    // covers the counts.
    EXPECT_EQ(static_cast<int>(seq.size()), s.machine_count[m]) << "machine " << m;
    p.sequences.push_back(seq);
  }
  return p;
}

// Replaces only the first occurrence. An absent pattern fails the test, so a mistyped case cannot
// pass by checking unchanged text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ScheduleFileText, WritesSizesSequencesAndRoutes) {
  const Problem p = small_shop();
  ASSERT_EQ(p.N_Job, 7);
  // Machine 1 has a 2-line with count 0 and no 3-lines; job 7 (route 0) a
  // 4-line without machine fields.
  EXPECT_EQ(schedule_file_text(sample_schedule(p)), kSampleText);
}

TEST(ImportSch, RoundTripReproducesSequencesAndRoutesWhateverTheTarget) {
  const Problem p = small_shop();
  const SCH original = sample_schedule(p);
  TempDir dir;
  const std::string path = dir.file("plan.sch");
  // Writing to disk first means the import also exercises the file reading.
  ASSERT_EQ(write_schedule_file(path, original), kFileDone);

  // An empty target is filled by a full copy; a target of the same problem
  // reuses its nodes, also when its jobs' routes are longer or shorter.
  std::vector<JobAssignment> other(8, JobAssignment{});
  for (int j = 1; j <= 3; ++j) other[j] = {10, 1, 3, 0, 0};
  other[5] = {19, 4, 5, 0, 0};
  other[7] = {23, 1, 0, 0, 0};
  std::vector<CountedList> other_mw = {{0}, {4, 7, 3, 2, 1}, {0}, {3, 1, 2, 3}, {1, 5}, {1, 5}};
  SCH filled;
  filled.build_from_assignment(p.N_Order, p.N_Job, p.N_Machine, other, other_mw);
  struct Case {
    const char* name;
    SCH target;
  };
  // Each case holds its own schedule, the second a copy of filled.
  Case cases[] = {{"empty target", SCH{}}, {"target with other placement", filled}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded with text to show that a successful import clears the error string.
    std::string error = "stale";
    ASSERT_EQ(import_sch(c.target, path, p, &error), kFileDone) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(same_sequences(c.target, original), 1);
    EXPECT_EQ(placement(c.target), placement(original));
    // Writing the imported schedule again yields kSampleText byte for byte, closing the round
    // trip.
    EXPECT_EQ(schedule_file_text(c.target), kSampleText);
  }
}

TEST(ImportSch, ReadsTheLineEndsLeadingZerosAndReleasedFilesTheCheckerAccepts) {
  const Problem p = small_shop();
  const Placement expected = placement(sample_schedule(p));
  struct Case {
    const char* name;
    std::string text;
  };
  std::string crlf;
  // Turns every LF into CR LF.
  for (char c : kSampleText) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Each variant must import to the same placement as sample_schedule: CR LF line ends, no final
  // line end, zeros in front of numbers, and shop input lines plus an 's' line ahead of the
  // schedule part.
  const Case cases[] = {
      {"CR LF line ends", crlf},
      {"no line end after the last line", kSampleText.substr(0, kSampleText.size() - 1)},
      {"leading zeros",
       replaced(replaced(kSampleText, "1|5|7|3\n", "001|5|7|3\n"), "3|6\n", "03|006\n")},
      {"shop data and 's' line in front, as in a released file",
       "001|5|3|2\n100|0|10|0|0\n140|0|0|1|20\n200|0|900|0|3|40|0|2|0\ns\n" + kSampleText},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCH target;
    std::string error;
    ASSERT_EQ(import_sch(target, dir.write("in.sch", c.text), p, &error), kFileDone) << error;
    EXPECT_EQ(placement(target), expected);
  }
}

TEST(ImportSch, RejectsMalformedOrInconsistentFilesAndLeavesTargetUnchanged) {
  const Problem p = small_shop();
  const SCH original = sample_schedule(p);
  const std::string& s = kSampleText;
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // expected start of the error description
  };
  // Each text carries one fault. Faults found while reading name their line. Checks made after
  // reading name the line of the entry at fault, such as the 2-line of a machine whose count is
  // not reached, or no line at all for a job without a 4-line. The long-line cases use 125
  // characters, one over the 124 allowed.
  const Case cases[] = {
      {"no 1-line", "", "no 1-line"},
      {"machine above count", replaced(s, "2|1|0\n", "2|6|0\n"),
       "line 2: machine index 6 above the machine count 5"},
      {"machine below 1", replaced(s, "2|1|0\n", "2|0|0\n"), "line 2: machine index 0 below 1"},
      {"negative job count", replaced(s, "2|1|0\n", "2|1|-1\n"), "line 2: illegal character: -"},
      {"machine started twice", replaced(s, "2|1|0\n", "2|1|0\n2|1|0\n"),
       "line 3: machine 1 already started on line 2"},
      {"3-line before any 2-line", replaced(s, "1|5|7|3\n", "1|5|7|3\n3|1\n"),
       "line 2: 3-line without a 2-line"},
      {"more 3-lines than the count", replaced(s, "3|5\n3|2\n", "3|5\n3|2\n3|6\n"),
       "line 11: more 3-lines than the count 2 of machine 3"},
      {"3-line job above count", replaced(s, "3|6\n", "3|8\n"),
       "line 4: job index 8 above the job count 7"},
      {"3-line job below 1", replaced(s, "3|6\n", "3|0\n"), "line 4: job index 0 below 1"},
      {"job listed twice on a machine", replaced(s, "3|1\n3|3\n2|3", "3|6\n3|3\n2|3"),
       "line 6: job 6 listed twice on machine 2 (also on line 4)"},
      {"4-line job above count", replaced(s, "4|7|0\n", "4|8|0\n"),
       "line 25: job index 8 above the job count 7"},
      {"4-line job below 1", replaced(s, "4|7|0\n", "4|0|0\n"), "line 25: job index 0 below 1"},
      {"route 27", replaced(s, "4|7|0\n", "4|7|27\n"), "line 25: route 27 out of range"},
      {"negative route", replaced(s, "4|7|0\n", "4|7|-1\n"), "line 25: illegal character: -"},
      {"step machine above count", replaced(s, "4|5|20|3\n", "4|5|20|9\n"),
       "line 23: machine index 9 above the machine count 5"},
      {"step machine below 1", replaced(s, "4|5|20|3\n", "4|5|20|0\n"),
       "line 23: machine index 0 below 1"},
      {"fewer machines than route steps", replaced(s, "4|1|9|2|4|5\n", "4|1|9|2|4\n"),
       "line 19: route 9 of job 1 has 3 steps but the line names 2 machines"},
      {"job given twice", replaced(s, "4|7|0\n", "4|7|0\n4|7|0\n"),
       "line 26: job 7 already given on line 25"},
      {"job without a 4-line", replaced(s, "4|6|23|2\n", ""), "job 6 has no 4-line"},
      {"fewer 3-lines than the count", replaced(s, "2|3|2\n3|5\n3|2\n", "2|3|2\n3|5\n"),
       "line 8: machine 3 has 1 3-lines for its count 2"},
      {"listed on a machine the route does not use", replaced(s, "4|6|23|2\n", "4|6|23|1\n"),
       "line 4: job 6 is listed on machine 2 but its 4-line has no step there"},
      {"route step on a machine that does not list the job", replaced(s, "4|7|0\n", "4|7|23|1\n"),
       "line 25: step 1 of job 7 is on machine 1 but the machine's sequence does not list"},
      {"route not feasible for the order", replaced(s, "4|6|23|2\n", "4|6|9|2|4|5\n"),
       "line 24: route 9 is not feasible for job 6 of order 3"},
      {"machine outside the step's group", replaced(s, "4|5|20|3\n", "4|5|20|4\n"),
       "line 23: machine 4 of step 1 of job 5 is not in machine group 6 of route 20"},
      {"machine count differs from the problem", replaced(s, "1|5|7|3\n", "1|6|7|3\n"),
       "line 1: sizes 6 machines, 7 jobs, 3 orders differ from the problem's 5, 7, 3"},
      {"order count differs from the problem", replaced(s, "1|5|7|3\n", "1|5|7|4\n"),
       "line 1: sizes 5 machines, 7 jobs, 4 orders differ"},
      // Regression: the reader converted fields leniently, ignored extra
      // fields, unknown and empty lines and everything after a long line,
      // and quoted a saturated value instead of the digits in the file.
      {"a second 1-line", s + "1|5|7|3\n", "line 26: a second 1-line (the first is line 1)"},
      {"a long line", replaced(s, "4|1|9", std::string(125, '3') + "\n4|1|9"),
       "line 19: longer than 124 characters; the line and the lines after it are not read"},
      {"a long last line", s + std::string(125, '3') + "\n", "line 26: longer than 124 characters"},
      {"a decimal point", replaced(s, "3|6\n", "3|6.0\n"), "line 4: illegal character: ."},
      {"a sign", replaced(s, "3|6\n", "3|+6\n"), "line 4: illegal character: +"},
      {"a blank", replaced(s, "3|6\n", "3| 6\n"), "line 4: illegal character:  "},
      {"a control character", replaced(s, "3|6\n", "3|6\x01\n"),
       "line 4: illegal character: \\x01"},
      {"an empty field", replaced(s, "3|6\n", "3||6\n"), "line 4: empty field"},
      {"an extra field on a 3-line", replaced(s, "3|6\n", "3|6|1\n"),
       "line 4: a 3-line has 2 fields, not 3"},
      {"a missing field on a 2-line", replaced(s, "2|1|0\n", "2|1\n"),
       "line 2: a 2-line has 3 fields, not 2"},
      {"an extra machine on a 4-line", replaced(s, "4|6|23|2\n", "4|6|23|2|3\n"),
       "line 24: route 23 of job 6 has 1 steps but the line names 2 machines"},
      {"an empty line", replaced(s, "2|3|2\n", "\n2|3|2\n"), "line 8: empty line"},
      {"an unknown line", s + "9|1|1\n", "line 26: unknown line identifier 9"},
      {"shop lines without an 's' line", "100|0|10|0|0\n" + s,
       "line 1: unknown line identifier 100"},
      {"digits beyond the int range are quoted as written", replaced(s, "3|6\n", "3|99999999999\n"),
       "line 4: job index 99999999999 above the job count 7"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a copy of the original, so an import that applied part of the file
    // would show in the placement.
    SCH target = original;
    std::string error;
    // Every case must answer kFileFormatError with a one-line error and leave the target's
    // placement as it was.
    EXPECT_EQ(import_sch(target, dir.write("bad.sch", c.text), p, &error), kFileFormatError);
    // rfind with start position 0 can only match at the beginning, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(placement(target), placement(original));
  }
}

TEST(ImportSch, ChecksRoutesAndMachinesAgainstTheOrder) {
  const Problem p = problem_from_text(kStepFourShop);
  ASSERT_EQ(p.N_Job, 1);
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::string error;
  };
  // The step-four shop has one job of order 1, and route 26 is that order's only route. Route 27
  // is one past the range. Machine 2 shares machine 1's group but is not allowed by the order's
  // step entry.
  const Case cases[] = {
      {"route 26 on an allowed machine", "1|2|1|1\n2|1|1\n3|1\n2|2|0\n4|1|26|1\n", kFileDone, ""},
      {"route 27", "1|2|1|1\n2|1|1\n3|1\n2|2|0\n4|1|27|1\n", kFileFormatError,
       "line 5: route 27 out of range 0..26"},
      {"machine of the group the order does not allow", "1|2|1|1\n2|1|0\n2|2|1\n3|1\n4|1|26|2\n",
       kFileFormatError, "line 5: machine 2 of step 1 of job 1 is not allowed for order 1"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCH target;
    std::string error;
    EXPECT_EQ(import_sch(target, dir.write("in.sch", c.text), p, &error), c.result);
    // Errors are compared whole here, and a successful import must leave the string empty.
    EXPECT_EQ(error, c.error);
    if (c.result == kFileDone) {
      JobAssignment a{};
      ASSERT_EQ(target.read_job_assignment(1, a), 1);
      // Route and step-1 machine of job 1 as read from the 4-line.
      EXPECT_EQ(a[0], 26);
      EXPECT_EQ(a[1], 1);
    }
  }
}

TEST(ImportSch, RefusesAFileOfAnotherSizeThanTheTarget) {
  const Problem p = small_shop();
  const Problem step_four = problem_from_text(kStepFourShop);
  TempDir dir;
  const std::string path = dir.write("plan.sch", kSampleText);
  // The file fits the problem, but assign_from reuses the target's arrays,
  // which were made for another problem.
  SCH target;
  // First fills the target from a step-four file, giving it arrays for 2 machines and 1 job.
  ASSERT_EQ(import_sch(target, dir.write("small.sch", "1|2|1|1\n2|1|1\n3|1\n2|2|0\n4|1|26|1\n"),
                       step_four),
            kFileDone);
  const Placement before = placement(target);
  std::string error;
  // The small-shop file fits p, but the target's arrays were made for another size, so the import
  // is refused before anything changes.
  EXPECT_EQ(import_sch(target, path, p, &error), kFileFormatError);
  EXPECT_EQ(error, "line 1: sizes 5 machines, 7 jobs differ from the schedule's 2, 1");
  EXPECT_EQ(placement(target), before);

  Problem released = small_shop();
  released.release_problem();  // counts stay, records are gone
  SCH empty;
  // With the records released, even an empty target is refused, and the error reports that no
  // problem is loaded.
  EXPECT_EQ(import_sch(empty, path, released, &error), kFileFormatError);
  EXPECT_EQ(error, "no problem loaded");
}

TEST(ImportSch, UnreadableFileGivesMinusOne) {
  const Problem p = small_shop();
  TempDir dir;
  // dir.file("") names the temporary folder itself, which cannot be opened as a file, just as a
  // missing file cannot.
  for (const std::string& path : {dir.file("missing.sch"), dir.file("")}) {
    SCOPED_TRACE(path);
    SCH target = sample_schedule(p);
    std::string error;
    EXPECT_EQ(import_sch(target, path, p, &error), kFileCannotOpen);
    EXPECT_FALSE(error.empty());
    // A failed open leaves the target's placement as built.
    EXPECT_EQ(placement(target), placement(sample_schedule(p)));
  }
}

// --------------------------------------------------------------- released

TEST(ReleasedScheduleText, WritesShopInInputFormThenTheSchedule) {
  const Problem p = problem_from_text(kStepFourShop);
  // One job on route 26 at machine 1; machine 2 holds nothing.
  std::vector<JobAssignment> ja = {{}, {26, 1, 0, 0, 0}};
  std::vector<CountedList> mw = {{0}, {1, 1}, {0}};
  SCH s;
  s.build_from_assignment(p.N_Order, p.N_Job, p.N_Machine, ja, mw);
  // Numbers 0-based in the shop part, due time before earliest start in the
  // 200 line, 1-based in the schedule part.
  EXPECT_EQ(released_schedule_text(s, p),
            "001|2|1|1\n"
            "100|0|5|3|3\n110|0|1\n120|0|0|1000\n130|0|1\n140|0|0|0|0\n"
            "100|1|5|3|3\n110|1|1\n120|1|0|1000\n130|1|1\n140|1|0|0|0\n"
            "200|0|500|20|1|10|3|3|0\n210|0|1\n220|0|3|3|0\n"
            "s\n"
            "1|2|1|1\n2|1|1\n3|1\n2|2|0\n4|1|26|1\n");
}

// Compares every shop field the release writes. The size checks are fatal because the loops below
// index both problems by the first one's counts.
void expect_same_shop(const Problem& a, const Problem& b) {
  ASSERT_EQ(a.N_Machine, b.N_Machine);
  ASSERT_EQ(a.N_Order, b.N_Order);
  ASSERT_EQ(a.N_SetupType, b.N_SetupType);
  ASSERT_EQ(a.N_Job, b.N_Job);
  for (int m = 1; m <= a.N_Machine; ++m) {
    SCOPED_TRACE("machine " + std::to_string(m));
    const MACHINE& x = a.Machines[m];
    const MACHINE& y = b.Machines[m];
    EXPECT_EQ(x.ID, y.ID);
    EXPECT_EQ(x.Speed, y.Speed);
    EXPECT_EQ(x.StartStep, y.StartStep);
    EXPECT_EQ(x.EndStep, y.EndStep);
    EXPECT_EQ(x.group, y.group);
    ASSERT_EQ(x.N_Cal, y.N_Cal);
    for (int k = 1; k <= x.N_Cal; ++k) {
      EXPECT_EQ(x.calendar[k].ST, y.calendar[k].ST);
      EXPECT_EQ(x.calendar[k].ET, y.calendar[k].ET);
    }
    for (int from = 1; from <= a.N_SetupType; ++from) {
      for (int to = 1; to <= a.N_SetupType; ++to) {
        // A -1 entry cannot be written and reads back as a pair without a line: 0.
        const int expected = x.setup_time[from][to] == -1 ? 0 : x.setup_time[from][to];
        EXPECT_EQ(y.setup_time[from][to], expected) << from << "->" << to;
      }
    }
  }
  for (int o = 1; o <= a.N_Order; ++o) {
    SCOPED_TRACE("order " + std::to_string(o));
    const ORDER& x = a.Orders[o];
    const ORDER& y = b.Orders[o];
    EXPECT_EQ(x.ID, y.ID);
    EXPECT_EQ(x.CET, y.CET);
    EXPECT_EQ(x.CST, y.CST);
    EXPECT_EQ(x.NJob, y.NJob);
    EXPECT_EQ(x.SJob, y.SJob);
    EXPECT_EQ(x.StartStep, y.StartStep);
    EXPECT_EQ(x.EndStep, y.EndStep);
    EXPECT_EQ(x.SetupType, y.SetupType);
    EXPECT_EQ(x.R_feasible, y.R_feasible);
    ASSERT_EQ(x.N_Step, y.N_Step);
    for (int k = 1; k <= x.N_Step; ++k) {
      EXPECT_EQ(x.steps[k].SS, y.steps[k].SS);
      EXPECT_EQ(x.steps[k].ES, y.steps[k].ES);
      EXPECT_EQ(x.steps[k].M_ID, y.steps[k].M_ID);
    }
  }
}

// Number of 140 lines of each machine (0-based machine field) in a text.
std::vector<int> setup_lines_per_machine(const std::string& text, int machines) {
  // Indexed by the 0-based machine field. stoul reads the digits after "140|" and stops at the
  // next '|', so "140|1|0|0|0" counts for machine index 1.
  std::vector<int> count(static_cast<size_t>(machines), 0);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("140|", 0) == 0) ++count[std::stoul(line.substr(4))];
  }
  return count;
}

TEST(ReleasedScheduleText, PassesTheCheckerAndReloadsShopAndSchedule) {
  // small_shop gives its machines one to three setup lines, fewer than the
  // 2 x 2 pairs, and machine 3 a line of time 0. The release writes the
  // times that are not 0 and keeps each machine's number of lines with pairs
  // of time 0; the 130 line announces the lines actually written, or the
  // checker would refuse the file with "Extra setup item".
  const Problem p = small_shop();
  const SCH schedule = sample_schedule(p);
  const std::string text = released_schedule_text(schedule, p);
  std::istringstream check_in(text);
  InputCheckLists lists;
  // kCheckClean means the input checker found nothing; on failure, the first error it listed is
  // printed.
  EXPECT_EQ(check_input_stream(check_in, lists), kCheckClean)
      << (lists.errors.empty() ? "" : lists.errors.front());

  const Problem reloaded = problem_from_text(text);
  expect_same_shop(p, reloaded);
  const std::vector<int> lines = setup_lines_per_machine(text, p.N_Machine);
  for (int m = 1; m <= p.N_Machine; ++m) {
    // The number of setup lines written must equal the original N_Set, and the reloaded problem
    // must read it back as its N_Set.
    EXPECT_EQ(lines[m - 1], p.Machines[m].N_Set) << "machine " << m;
    EXPECT_EQ(reloaded.Machines[m].N_Set, lines[m - 1]) << "machine " << m;
  }

  // The rescheduler's way: load through the check gate, then import the
  // schedule part of the same file for the loaded problem.
  TempDir dir;
  const std::string path = dir.write("released.rsf", text);
  Problem loaded;
  ScriptedUi ui;
  // load_input_file runs the checker gate first; a clean file raises no review and no message.
  ASSERT_EQ(load_input_file(loaded, ui, path), kLoadDone);
  EXPECT_TRUE(ui.reviews.empty());
  EXPECT_TRUE(ui.messages.empty());
  expect_same_shop(p, loaded);
  SCH imported;
  std::string error;
  // The same file, shop part included, is then imported as a schedule for the loaded problem.
  ASSERT_EQ(import_sch(imported, path, loaded, &error), kFileDone) << error;
  EXPECT_EQ(same_sequences(imported, schedule), 1);
  EXPECT_EQ(placement(imported), placement(schedule));
}

TEST(ReleasedScheduleText, SetupBlocksStayLoadableWhateverTheMatrixHolds) {
  struct Case {
    const char* name;
    std::function<void(SetupMatrix&)> change;
    int lines;  // 140 lines written for machine 1
  };
  const Case cases[] = {
      // The pair (0, 0) of time 0 takes the place of the line left out, so
      // the machine keeps its two lines.
      {"-1 entries are left out", [](SetupMatrix& s) { s.set(1, 2, -1); }, 2},
      // Without the single zero line the block would announce 0 lines,
      // which the checker refuses ("Zero setup elements").
      {"all entries -1",
       [](SetupMatrix& s) {
         for (int i = 1; i <= 2; ++i)
           for (int t = 1; t <= 2; ++t) s.set(i, t, -1);
       },
       1},
      {"no matrix at all", [](SetupMatrix& s) { s = SetupMatrix{}; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Problem p = small_shop();
    c.change(p.Machines[1].setup_time);
    const std::string text = released_schedule_text(sample_schedule(p), p);
    std::istringstream check_in(text);
    InputCheckLists lists;
    EXPECT_EQ(check_input_stream(check_in, lists), kCheckClean)
        << (lists.errors.empty() ? "" : lists.errors.front());
    const Problem reloaded = problem_from_text(text);
    EXPECT_EQ(setup_lines_per_machine(text, p.N_Machine)[0], c.lines);
    EXPECT_EQ(reloaded.Machines[1].N_Set, c.lines);
    // Skipped when machine 1 has no matrix, since expect_same_shop reads the original's setup_time
    // for every pair of setup types.
    if (!p.Machines[1].setup_time.empty()) expect_same_shop(p, reloaded);
  }
}

TEST(ReleasedScheduleText, ManySetupTypesReleaseAsGivenAndReadBackTheSameProblem) {
  // Four machines of 1,000 setup types, one setup line each: the release
  // writes that line, not the million pairs of each matrix, and the file
  // reads back to the same shop, setups and values.
  Problem p = problem_from_text(testing::many_setup_types_problem(4, 1000, 3));
  testing::FixedClock clock;
  Random rng(clock);
  // A fixed clock and fixed seed 5 make the random assignment repeatable.
  rng.set_fixed_seed(5);
  SearchSolution solution(p.N_Order, p.N_Job, p.N_Machine);
  solution.random_assignment(p, rng);
  // The assignment comes out as J_A and M_wload rows, the form build_from_assignment takes.
  solution.export_arrays(p.J_A, p.M_wload);
  SCH schedule;
  schedule.build_from_assignment(p.N_Order, p.N_Job, p.N_Machine, p.J_A, p.M_wload);
  const std::string text = released_schedule_text(schedule, p);
  // Far below what a million pairs per matrix would take, showing that only the given setup lines
  // are written.
  EXPECT_LT(text.size(), 2000u);
  EXPECT_EQ(setup_lines_per_machine(text, p.N_Machine), std::vector<int>(4, 1));
  std::istringstream check_in(text);
  InputCheckLists lists;
  EXPECT_EQ(check_input_stream(check_in, lists), kCheckClean)
      << (lists.errors.empty() ? "" : lists.errors.front());

  Problem reloaded = problem_from_text(text);
  expect_same_shop(p, reloaded);
  for (int m = 1; m <= p.N_Machine; ++m) {
    EXPECT_TRUE(reloaded.Machines[m].setup_time == p.Machines[m].setup_time) << m;
    EXPECT_EQ(reloaded.Machines[m].N_Set, 1) << m;
  }
  SCH imported;
  std::string error;
  // import_sch_text reads the released text directly, without a file.
  ASSERT_EQ(import_sch_text(imported, text, reloaded, &error), kFileDone) << error;
  OBJ_VALUE before, after;
  // Timing both schedules and comparing setups, tardiness and completion time shows that the
  // reloaded shop times the imported schedule exactly as the original.
  evaluate(schedule, p);
  compute_objectives(schedule, before, p);
  evaluate(imported, reloaded);
  compute_objectives(imported, after, reloaded);
  EXPECT_EQ(after.n_of_Setup, before.n_of_Setup);
  EXPECT_EQ(after.sumTardiness, before.sumTardiness);
  EXPECT_EQ(after.Completion_Time, before.Completion_Time);
  // Releasing the imported schedule for the reloaded problem must reproduce the text exactly.
  EXPECT_EQ(released_schedule_text(imported, reloaded), text);
}

// ---------------------------------------------------------- files, dialogs

TEST(ReplaceExtension, CutsFromTheLastDotOfTheFileName) {
  // Only a dot after the last '/' or '\\' counts, so dots in folder names stay. A name without a
  // dot, or ending in one, simply gets the extension.
  const std::pair<std::string, std::string> cases[] = {
      {"plan.txt", "plan.sch"},
      {"plan", "plan.sch"},
      {"plan.", "plan.sch"},
      {"a.b.c", "a.b.sch"},
      {"/x/y.v2/plan", "/x/y.v2/plan.sch"},
      {"C:\\y.v2\\plan.txt", "C:\\y.v2\\plan.sch"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(replace_extension(name, ".sch"), expected);
}

// One row per save command, so each dialog test runs both. A row gives the call, the filter and
// default name the dialog must propose, the extension the command forces, and the text it must
// write.
struct SaveAction {
  const char* name;
  std::function<int(const SCH&, const Problem&, UserInterface&, const std::string&)> run;
  std::string filter;
  std::string default_name;
  std::string extension;
  std::function<std::string(const SCH&, const Problem&)> text;
};

std::vector<SaveAction> save_actions() {
  return {
      {"export",
       [](const SCH& s, const Problem&, UserInterface& ui, const std::string& folder) {
         return export_sch(s, ui, folder);
       },
       "Schedule file (*.sch)|*.sch", "exp_sch.sch", ".sch",
       [](const SCH& s, const Problem&) { return schedule_file_text(s); }},
      {"release",
       [](const SCH& s, const Problem& p, UserInterface& ui, const std::string& folder) {
         return release(s, p, ui, folder);
       },
       "Released schedule file (*.rsf)|*.rsf", "release_sch.rsf", ".rsf",
       [](const SCH& s, const Problem& p) { return released_schedule_text(s, p); }},
  };
}

TEST(SaveDialogs, CancelWritesNothingAndProposesTheDefaultName) {
  const Problem p = small_shop();
  const SCH s = sample_schedule(p);
  for (const SaveAction& a : save_actions()) {
    SCOPED_TRACE(a.name);
    TempDir dir;
    const std::string folder = dir.file("app");
    std::filesystem::create_directory(folder);
    ScriptedUi ui;  // no path scripted: the dialog is cancelled
    // A cancelled dialog answers kFileFormatError and posts no message.
    EXPECT_EQ(a.run(s, p, ui, folder), kFileFormatError);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].filter, a.filter);
    EXPECT_EQ(ui.dialogs[0].initial_folder, folder);
    // The default name is proposed inside the given folder.
    EXPECT_EQ(ui.dialogs[0].file_name, folder + "/" + a.default_name);
    EXPECT_TRUE(ui.messages.empty());
    // Nothing may be created in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
}

TEST(SaveDialogs, WriteUnderTheChosenNameWithTheExtensionReplaced) {
  const Problem p = small_shop();
  const SCH s = sample_schedule(p);
  for (const SaveAction& a : save_actions()) {
    // A name with another extension and a name without one must both end up as plan plus the
    // command's extension.
    for (const std::string chosen : {"plan.txt", "plan"}) {
      SCOPED_TRACE(std::string(a.name) + " " + chosen);
      TempDir dir;
      ScriptedUi ui;
      ui.paths.push_back(dir.file(chosen));
      EXPECT_EQ(a.run(s, p, ui, dir.file("")), kFileDone);
      std::string written;
      ASSERT_TRUE(read_text_file(dir.file("plan" + a.extension), written));
      EXPECT_EQ(written, a.text(s, p));
      // The chosen name itself is never created.
      EXPECT_FALSE(std::filesystem::exists(dir.file("plan.txt")));
      EXPECT_TRUE(ui.messages.empty());
    }
  }
}

TEST(SaveDialogs, UnwritableTargetGivesMinusOneAndLeavesNothingBehind) {
  const Problem p = small_shop();
  const SCH s = sample_schedule(p);
  for (const SaveAction& a : save_actions()) {
    SCOPED_TRACE(a.name);
    TempDir dir;
    // A folder that does not exist, and a name taken by a folder.
    std::filesystem::create_directory(dir.file("busy" + a.extension));
    // Both choices fail to open: the missing folder does not exist, and busy turns into the name
    // of the folder made above.
    for (const std::string& chosen : {dir.file("missing/plan"), dir.file("busy")}) {
      ScriptedUi ui;
      ui.paths.push_back(chosen);
      EXPECT_EQ(a.run(s, p, ui, dir.file("")), kFileCannotOpen) << chosen;
      EXPECT_TRUE(ui.messages.empty());
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.file(""))) {
      left.push_back(e.path().filename().string());
    }
    // Only the busy folder remains, and it stays empty, so a failed write leaves no file behind.
    EXPECT_EQ(left, std::vector<std::string>{"busy" + a.extension});
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("busy" + a.extension)));
  }
}

}  // namespace
}  // namespace vema
