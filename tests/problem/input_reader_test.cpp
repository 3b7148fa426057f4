/*
 * Tests reading pipe-separated shop text into a Problem and loading a file through a dialog and a
 * checking window. ScriptedUi stands in for the user: it hands out queued dialog paths, records
 * message boxes and review windows, and runs an on_review callback against the open
 * InputCheckSession. A load ends as kLoadDone, kLoadCancelled or kLoadRefused. A refused load
 * leaves the previous problem in place, and a load reads exactly the text that was checked, even
 * if the file changes in the meantime. Folders, pipes and unwritable files are refused with a
 * message instead of hanging or throwing.
 */
#include "problem/input_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "problem/input_check_session.h"
#include "scripted_ui.h"
#include "temp_dir.h"

namespace vema {
namespace {

using testing::ScriptedUi;
using testing::TempDir;

// VEMA_SOURCE_DIR must expand to a string literal so that adjacent-literal concatenation can build
// this path.
const std::string kExample = VEMA_SOURCE_DIR "/examples/small_shop.sif";

std::string example_text() {
  std::string text;
  // A failed read fails the test but still returns the possibly empty text, so the callers go on
  // and report their own mismatches.
  EXPECT_TRUE(read_text_file(kExample, text));
  return text;
}

std::string read_example(const std::string& name) {
  std::string text;
  EXPECT_TRUE(read_text_file(VEMA_SOURCE_DIR "/examples/" + name, text));
  return text;
}

TEST(ReadInput, ReadsFieldsOneBasedWithTimesInFileOrder) {
  // Indexes in the file are 0-based, and the reader stores them one higher: machine record 0
  // becomes Machines[1], and step 220|0|2|3|1 becomes steps[2] with SS 3, ES 4 and M_ID 2. The two
  // 120 lines of machine 0 stay in file order, so the second one becomes calendar[2] with
  // 150..300.
  std::istringstream in(
      "001|2|1|1\n"
      "100|0|7|0|1\n110|0|2\n120|0|0|100\n120|0|150|300\n130|0|1\n140|0|0|0|0\n"
      "100|1|3|2|3\n110|1|1\n120|1|5|50\n130|1|1\n140|1|0|0|0\n"
      "200|0|500|100|3|10|0|3|0\n210|0|2\n220|0|0|1|0\n220|0|2|3|1\n");
  Problem p;
  ASSERT_TRUE(read_input(in, p));
  EXPECT_EQ(p.N_Machine, 2);
  EXPECT_EQ(p.N_Order, 1);
  EXPECT_EQ(p.N_SetupType, 1);
  const MACHINE& m = p.Machines[1];
  EXPECT_EQ(m.ID, 1);
  EXPECT_EQ(m.Speed, 7);
  EXPECT_EQ(m.StartStep, 1);
  EXPECT_EQ(m.EndStep, 2);
  EXPECT_EQ(m.group, 5);
  ASSERT_EQ(m.N_Cal, 2);
  EXPECT_EQ(m.calendar[2].ST, 150);
  EXPECT_EQ(m.calendar[2].ET, 300);
  EXPECT_EQ(m.N_Set, 1);
  const ORDER& o = p.Orders[1];
  EXPECT_EQ(o.CET, 500);
  EXPECT_EQ(o.CST, 100);
  // The read sets both CST and file_CST to the value in the file.
  EXPECT_EQ(o.file_CST, 100);
  EXPECT_EQ(o.NJob, 3);
  EXPECT_EQ(o.SJob, 10);
  EXPECT_EQ(o.StartStep, 1);
  EXPECT_EQ(o.EndStep, 4);
  EXPECT_EQ(o.ExeType, 10);
  EXPECT_EQ(o.SetupType, 1);
  ASSERT_EQ(o.N_Step, 2);
  EXPECT_EQ(o.steps[2].SS, 3);
  EXPECT_EQ(o.steps[2].ES, 4);
  EXPECT_EQ(o.steps[2].M_ID, 2);
  EXPECT_EQ(o.steps[2].group, 7);
  EXPECT_EQ(o.R_feasible[0], 1);
  EXPECT_EQ(o.R_feasible[1], 6);  // route 6 = groups 5, 7
  // N_Job is the sum of NJob over all orders, here the single order's 3.
  EXPECT_EQ(p.N_Job, 3);
}

TEST(ReadInput, SLineAndWhatFollowsAreIgnored) {
  const std::string text = example_text();
  // Reading stops at the "s" line, so the trailing 200 line and the junk after it must change
  // nothing in the problem.
  std::istringstream plain(text), with_s(text + "s\n200|9|9\nanything at all\n");
  Problem a, b;
  ASSERT_TRUE(read_input(plain, a));
  ASSERT_TRUE(read_input(with_s, b));
  EXPECT_EQ(a.N_Job, b.N_Job);
  EXPECT_EQ(a.Orders[3].CET, b.Orders[3].CET);
  std::string rest;
  std::getline(with_s, rest);
  EXPECT_EQ(rest, "200|9|9");  // the stream stands after the s line
}

TEST(LoadInput, LoadsTheExampleAndSetsFirstRun) {
  ScriptedUi ui;
  ui.paths.push_back(kExample);
  Problem p;
  std::string chosen;
  FileDialogRequest dialog;
  dialog.filter = kInputFileFilter;
  // A loaded file is recorded as input_file_name and marks first_run; a clean file opens neither a
  // message box nor the review window.
  EXPECT_EQ(load_input(p, ui, dialog, &chosen), kLoadDone);
  EXPECT_EQ(chosen, kExample);
  EXPECT_EQ(p.input_file_name, kExample);
  EXPECT_TRUE(p.first_run);
  EXPECT_EQ(p.N_Machine, 5);
  EXPECT_EQ(p.N_Job, 7);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.reviews.empty());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].filter, kInputFileFilter);
}

TEST(LoadInput, CancelledDialogChangesNothing) {
  ScriptedUi ui;
  Problem p;
  // With no path queued, ScriptedUi cancels the dialog, and the empty request and null out-pointer
  // are accepted.
  EXPECT_EQ(load_input(p, ui, {}, nullptr), kLoadCancelled);
  EXPECT_FALSE(p.loaded());
  EXPECT_TRUE(p.input_file_name.empty());
}

TEST(LoadInput, WarningsOpenTheWindowThenLoad) {
  ScriptedUi ui;
  Problem p;
  // A file with warnings but no errors opens the review window once and then loads without any
  // message box.
  EXPECT_EQ(load_input_file(p, ui, VEMA_SOURCE_DIR "/examples/warnings_only.sif"), kLoadDone);
  ASSERT_EQ(ui.reviews.size(), 1u);
  EXPECT_EQ(ui.reviews[0].warnings.size(), 1u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST(LoadInput, RefusedFileKeepsThePreviousProblem) {
  ScriptedUi ui;
  Problem p;
  ASSERT_EQ(load_input_file(p, ui, kExample), kLoadDone);
  // The copy is the reference for checking afterwards that the refused load altered no data.
  const Problem before = p;
  // Clearing first_run shows that a refused load does not set it again.
  p.first_run = false;
  const std::string bad = VEMA_SOURCE_DIR "/examples/with_errors.sif";
  EXPECT_EQ(load_input_file(p, ui, bad), kLoadRefused);
  ASSERT_EQ(ui.reviews.size(), 1u);
  EXPECT_FALSE(ui.reviews[0].errors.empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "  Input data are incorrect!\nOpening process stopped!");
  EXPECT_EQ(p.input_file_name, bad);  // the chosen path is remembered all the same
  EXPECT_FALSE(p.first_run);
  EXPECT_EQ(p.N_Job, before.N_Job);
  EXPECT_EQ(p.Machines[2].calendar[1].ET, before.Machines[2].calendar[1].ET);
  EXPECT_EQ(p.Orders[3].CET, before.Orders[3].CET);
}

TEST(LoadInput, MissingFileIsRefusedWithoutTheWindow) {
  ScriptedUi ui;
  Problem p;
  // A file that cannot be opened is refused before any review and reports kInputRefusedMessage.
  EXPECT_EQ(load_input_file(p, ui, "/nonexistent/x.sif"), kLoadRefused);
  EXPECT_TRUE(ui.reviews.empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], kInputRefusedMessage);
}

TEST(LoadInput, FileCorrectedInTheWindowLoads) {
  TempDir dir;
  std::string good = example_text();
  std::string bad = good;
  // The search and replacement texts are both 11 characters long, so only the speed of machine
  // record 1 changes, to 0, and the rest of the example stays intact.
  bad.replace(bad.find("100|1|5|0|0"), 11, "100|1|0|0|0");  // zero speed
  const std::string path = dir.write("shop.sif", bad);
  ScriptedUi ui;
  std::vector<int> results;
  // The callback runs while the window is open. Saving the correct text returns kCheckClean and
  // lifts the refusal, so the load goes on and reads the corrected file, giving machine 2 speed 5.
  ui.on_review = [&](InputCheckSession& session) {
    EXPECT_TRUE(session.refused());
    results.push_back(session.save_and_check(good));
    EXPECT_FALSE(session.refused());
    EXPECT_TRUE(session.lists().errors.empty());
  };
  Problem p;
  EXPECT_EQ(load_input_file(p, ui, path), kLoadDone);
  EXPECT_EQ(results, std::vector<int>{kCheckClean});
  EXPECT_EQ(p.Machines[2].Speed, 5);
  EXPECT_TRUE(ui.messages.empty());
}

TEST(LoadInput, SavingStillBrokenTextKeepsTheRefusal) {
  TempDir dir;
  // A three-field header is enough to produce errors, both in the file and in the text saved from
  // the window.
  const std::string path = dir.write("shop.sif", "1|1|1|1\n");
  ScriptedUi ui;
  ui.on_review = [&](InputCheckSession& session) {
    EXPECT_EQ(session.save_and_check("1|1|1\n"), kCheckErrors);
    EXPECT_TRUE(session.refused());
  };
  Problem p;
  EXPECT_EQ(load_input_file(p, ui, path), kLoadRefused);
  std::string saved;
  ASSERT_TRUE(read_text_file(path, saved));
  // The saved text is written to the file even though it still fails the check.
  EXPECT_EQ(saved, "1|1|1\n");
}

// Regression: loading opened the file three times (check, window, read), so
// what was loaded need not be what was checked, and a pipe passed the check
// and then read as nothing.
TEST(LoadInput, LoadsExactlyTheTextThatWasChecked) {
  TempDir dir;
  const std::string path =
      dir.write("warned.sif", read_example("warnings_only.sif"));  // opens the window
  ScriptedUi ui;
  ui.on_review = [&](InputCheckSession& session) {
    EXPECT_EQ(session.text(), read_example("warnings_only.sif"));
    dir.write("warned.sif", example_text());  // someone else changes the file meanwhile
  };
  Problem p;
  std::string loaded;
  ASSERT_EQ(load_input_file(p, ui, path, &loaded), kLoadDone);
  EXPECT_EQ(loaded, read_example("warnings_only.sif"));
  Problem expected;
  // The expected problem is read from the returned text, so the counts prove that the loaded data
  // came from the checked text and not from the rewritten file.
  ASSERT_TRUE(read_input_text(loaded, expected));
  EXPECT_EQ(p.N_Machine, expected.N_Machine);
  EXPECT_EQ(p.N_Order, expected.N_Order);
  EXPECT_EQ(p.N_Job, expected.N_Job);
}

// Regression: a folder given as input ended in an exception, a named pipe
// made loading wait for ever.
TEST(LoadInput, FoldersAndPipesAreRefusedWithoutWaiting) {
  TempDir dir;
  // A directory carrying the input extension is one of the two inputs, and dir.pipe supplies the
  // named-pipe one.
  std::filesystem::create_directories(dir.file("folder.sif"));
  for (const std::string& path : {dir.file("folder.sif"), dir.pipe("pipe.sif")}) {
    SCOPED_TRACE(path);
    ScriptedUi ui;
    Problem p;
    EXPECT_EQ(load_input_file(p, ui, path), kLoadRefused);
    EXPECT_TRUE(ui.reviews.empty());
    EXPECT_EQ(ui.messages, std::vector<std::string>{kInputRefusedMessage});
    EXPECT_FALSE(p.loaded());
  }
}

// Regression: a text that could not be saved in the checking window was
// refused without saying why.
TEST(LoadInput, ATextThatCannotBeSavedSaysWhyAndLeavesTheFile) {
  TempDir dir;
  const std::string path = dir.write("shop.sif", "1|1|1|1\n");
  // A read-only file makes save_and_check fail to write, which is what this test needs.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ScriptedUi ui;
  ui.on_review = [&](InputCheckSession& session) {
    // A failed write returns kCheckNotOpened, keeps the refusal, records the reason as the only
    // error, and leaves both the session text and the file on disk unchanged.
    EXPECT_EQ(session.save_and_check(example_text()), kCheckNotOpened);
    EXPECT_TRUE(session.refused());
    EXPECT_EQ(session.lists().errors,
              std::vector<std::string>{"cannot write '" + path + "': read-only file"});
    EXPECT_EQ(session.text(), "1|1|1|1\n");
  };
  Problem p;
  EXPECT_EQ(load_input_file(p, ui, path), kLoadRefused);
  std::string kept;
  ASSERT_TRUE(read_text_file(path, kept));
  EXPECT_EQ(kept, "1|1|1|1\n");
}

}  // namespace
}  // namespace vema
