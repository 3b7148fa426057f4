/*
 * Tests the chart colour-scheme dialog and its file: the scheme-line text format, ColourSchemes
 * driven through show, picking, saving, deleting and closing, and where the colour file is placed.
 * Each dialog test flows as colour_file_place finds the paths, read_colour_file feeds show, the
 * dialog's actions change its lines and swatches, ok or cancel updates the ChartColours, and
 * write_colour_file stores file_text before discard. ScriptedUi collects the messages the code
 * would show, and TempDir gives every test its own folders.
 */
#include "viewer/colour_schemes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scripted_ui.h"
#include "temp_dir.h"
#include "text_files.h"

namespace vema {
namespace {

using testing::file_text;

// The text scheme_string makes of the default colours: a leading '|' and five values, each ended
// by '|'; a scheme line is a name followed by this.
const std::string kDefaults = "|33023|65280|255|8421504|16777215|";
// Five distinct values, so a test can tell these swatches from the defaults and from any other
// scheme.
const ColourValues kNight = {1, 2, 3, 4, 5};

// The dialog over a colour file in a scratch program folder: shown, then
// closed the way the dialog closes (OK or Cancel, then the file written).
class ColourDialogRun : public ::testing::Test {
 protected:
  // The scratch folder itself is the program folder; "user" is a subfolder the test never creates.
  ColourFilePlace place() const { return colour_file_place(dir.file(""), dir.file("user")); }
  void show() { schemes.show(read_colour_file(place()), ui); }
  void close_with_ok() {
    schemes.ok(chart);
    close();
  }
  void close_with_cancel() {
    schemes.cancel(chart);
    close();
  }
  // The file is written on both OK and Cancel, so a Cancel test checks that what is written equals
  // what was read, plus any kept additions or deletions.
  void close() {
    write_colour_file(place(), schemes.file_text(), ui);
    schemes.discard();
  }
  std::string file() const { return file_text(dir.file("chart_colors.cl")); }
  void write(const std::string& text) const { dir.write("chart_colors.cl", text); }

  testing::TempDir dir;
  testing::ScriptedUi ui;
  ChartColours chart;
  // Declared after chart, so chart is already constructed when schemes is built from it.
  ColourSchemes schemes{chart};
};

TEST(ColourSchemeText, SchemeStringsAndNames) {
  EXPECT_EQ(scheme_string(kDefaultChartColours), kDefaults);
  // The name is the text before the first '|', or the whole text when there is none.
  EXPECT_EQ(scheme_name("night" + kDefaults), "night");
  EXPECT_EQ(scheme_name("no bars"), "no bars");
}

TEST(ColourSchemeText, DecodingTakesFiveValuesEachEndedByABar) {
  struct Case {
    const char* text;
    ColourValues want;
    std::vector<std::string> messages;
  };
  const std::string kCount = "Error in selected color scheme: number of parameters!";
  const std::string kEnd = "Error in selected color scheme: missing end caracter of scheme string!";
  // Too few values leave the missing ones 0, and more than five keep the first five; both add the
  // count message, while text with no '|' at all gives the end message instead.
  const Case cases[] = {
      {"a|1|2|3|4|5|", {1, 2, 3, 4, 5}, {}},
      {"|1|2|3|4|5|", {1, 2, 3, 4, 5}, {}},
      // The value not followed by '|' is not taken.
      {"a|1|2|3|4|5|6", {1, 2, 3, 4, 5}, {}},
      {"a|1|2|3|4|", {1, 2, 3, 4, 0}, {kCount}},
      {"a|1|2|3|4|5", {1, 2, 3, 4, 0}, {kCount}},
      {"a|1|2|3|4|5|6|", {1, 2, 3, 4, 5}, {kCount}},
      {"a|", {0, 0, 0, 0, 0}, {kCount}},
      {"a", {0, 0, 0, 0, 0}, {kEnd}},
      // Anything but a 24-bit colour is black.
      {"a| 7|x|-5|16777216|16777215|", {7, 0, 0, 0, 16777215}, {}},
  };
  for (const Case& c : cases) {
    // A fresh ui per case keeps each case's messages apart.
    testing::ScriptedUi ui;
    EXPECT_EQ(decode_scheme(c.text, ui), c.want) << c.text;
    EXPECT_EQ(ui.messages, c.messages) << c.text;
  }
}

TEST_F(ColourDialogRun, FreshStartSaveAsNightThenOkWritesTheSchemeAndItsChoice) {
  // With no file in the folder there are no lines and the swatches show the default colours.
  show();
  EXPECT_TRUE(schemes.lines().empty());
  EXPECT_EQ(schemes.swatches(), kDefaultChartColours);
  schemes.set_name_text("night");
  schemes.save_as(ui);
  close_with_ok();
  // After OK the file holds the saved line and then "->" with the position of the chosen scheme.
  EXPECT_EQ(file(), "night" + kDefaults + "\n->0\n");
  EXPECT_TRUE(ui.messages.empty());
  // Shown again, the choice is back.
  show();
  EXPECT_EQ(schemes.selected(), 0);
  EXPECT_EQ(schemes.name_text(), "night");
}

TEST_F(ColourDialogRun, ChangingAColourAfterPickingASchemeWritesTheActualColours) {
  write("night|1|2|3|4|5|\n->0\n");
  show();
  EXPECT_EQ(schemes.swatches(), kNight);
  // 300 differs from night's third value, so the name and the selection are cleared and OK writes
  // a "-:Actual" line with the colours in use in place of a position.
  schemes.choose_colour(ChartColour::kLate, 300);
  EXPECT_EQ(schemes.name_text(), "");
  EXPECT_EQ(schemes.selected(), -1);
  close_with_ok();
  EXPECT_EQ(file(), "night|1|2|3|4|5|\n-:Actual|1|2|300|4|5|\n");
  EXPECT_EQ(chart.values, (ColourValues{1, 2, 300, 4, 5}));
  // The next showing reads the colours back under "Actual scheme".
  show();
  EXPECT_EQ(schemes.swatches(), (ColourValues{1, 2, 300, 4, 5}));
  EXPECT_EQ(schemes.name_text(), "Actual scheme");
  EXPECT_EQ(schemes.selected(), -1);
}

TEST_F(ColourDialogRun, ChoosingTheSameColourKeepsTheName) {
  write("night|1|2|3|4|5|\n->0\n");
  show();
  // 3 is already the third value of night, so nothing changes and the position line is written
  // again.
  schemes.choose_colour(ChartColour::kLate, 3);
  EXPECT_EQ(schemes.name_text(), "night");
  close_with_ok();
  EXPECT_EQ(file(), "night|1|2|3|4|5|\n->0\n");
}

TEST_F(ColourDialogRun, CancelKeepsTheChartColoursAndTheFileAsItWasRead) {
  const std::string texts[] = {
      "a|1|2|3|4|5|\nb|6|7|8|9|10|\n->1\n",
      "a|1|2|3|4|5|\nb|6|7|8|9|10|\n-:Actual|1|1|1|1|1|\n",
      // Scheme lines without a current-scheme line stay without one.
      "a|1|2|3|4|5|\nb|6|7|8|9|10|\n",
      "",
  };
  for (const std::string& text : texts) {
    write(text);
    // Three rounds check that a cancelled change never carries over into the next showing.
    for (int round = 0; round < 3; ++round) {
      show();
      if (!schemes.lines().empty()) schemes.pick(0, ui);
      schemes.choose_colour(ChartColour::kSetup, 42);
      close_with_cancel();
      EXPECT_EQ(file(), text);
      EXPECT_EQ(chart.values, kDefaultChartColours);
      EXPECT_EQ(schemes.swatches(), kDefaultChartColours);
    }
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ColourDialogRun, DefaultThenCancelLeavesTheDefaultsInForce) {
  chart.values = kNight;
  // The chart now holds kNight, and the next showing starts from it, as the swatch check below
  // shows.
  schemes.cancel(chart);
  write("default" + kDefaults + "\nnight|1|2|3|4|5|\n->1\n");
  show();
  EXPECT_EQ(schemes.swatches(), kNight);
  // The defaults reach the chart at once and the "default" scheme at position 0 is selected; the
  // Cancel that follows keeps them in the chart and leaves the file as it was.
  schemes.set_defaults(chart);
  EXPECT_EQ(chart.values, kDefaultChartColours);
  EXPECT_EQ(schemes.name_text(), "default");
  EXPECT_EQ(schemes.selected(), 0);
  close_with_cancel();
  EXPECT_EQ(chart.values, kDefaultChartColours);
  EXPECT_EQ(file(), "default" + kDefaults + "\nnight|1|2|3|4|5|\n->1\n");
}

TEST_F(ColourDialogRun, DefaultWithoutADefaultSchemeSelectsNothingAndOkWritesActual) {
  write("night|1|2|3|4|5|\n->0\n");
  show();
  schemes.set_defaults(chart);
  EXPECT_EQ(schemes.selected(), -1);
  close_with_ok();
  // With no scheme named "default" nothing is selected, so OK records the default colours as the
  // Actual line.
  EXPECT_EQ(file(), "night|1|2|3|4|5|\n-:Actual" + kDefaults + "\n");
}

TEST_F(ColourDialogRun, ASchemeWithFourValuesSaysSoAndLeavesTheLastSwatchBlack) {
  write("four|1|2|3|4|\n");
  show();
  schemes.pick(0, ui);
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{"Error in selected color scheme: number of parameters!"}));
  // The missing fifth value leaves the planned swatch 0.
  EXPECT_EQ(schemes.swatches()[static_cast<size_t>(ChartColour::kPlanned)], 0);
}

TEST_F(ColourDialogRun, DeleteRemovesTheSelectedSchemeButNeverDefault) {
  write("default" + kDefaults + "\nnight|1|2|3|4|5|\n");
  show();
  schemes.pick(0, ui);
  schemes.remove(ui);
  EXPECT_EQ(ui.messages, (std::vector<std::string>{"Default scheme cannot be deleted!"}));
  EXPECT_EQ(schemes.lines().size(), 2u);
  // Regression: typing the name in other letters selected it but got past
  // the guard.
  schemes.set_name_text("DEFAULT");
  schemes.remove(ui);
  EXPECT_EQ(schemes.lines().size(), 2u);
  EXPECT_EQ(ui.messages.size(), 2u);
  schemes.pick(1, ui);
  // Deleting the selected night scheme clears the name text and the selection.
  schemes.remove(ui);
  EXPECT_EQ(schemes.names(), (std::vector<std::string>{"default"}));
  EXPECT_EQ(schemes.name_text(), "");
  EXPECT_EQ(schemes.selected(), -1);
  // With nothing selected "Delete" does nothing.
  schemes.remove(ui);
  EXPECT_EQ(schemes.lines().size(), 1u);
  close_with_cancel();
  // The deletion is kept in the file although the dialog was cancelled.
  EXPECT_EQ(file(), "default" + kDefaults + "\n");
}

TEST_F(ColourDialogRun, SaveAsRefusesNamesThatCannotBeKept) {
  write("Night|1|2|3|4|5|\n");
  show();
  struct Case {
    std::string name;
    const char* message;
  };
  const Case cases[] = {
      {"", "Scheme name missing!"},
      {"Night", "Scheme name duplicated!"},
      {"NIGHT", "Scheme name duplicated!"},
      // Regression: such names broke the file, losing the scheme (and with
      // a leading '-' the last choice) at the next reading.
      {"a|b", "Scheme name cannot begin with '-' or contain '|'!"},
      {"-dark", "Scheme name cannot begin with '-' or contain '|'!"},
      {std::string(100, 'x'), "Scheme name too long!"},
      // Regression: a line break split the line, the second half read as
      // a current-scheme line.
      {"evil\n->0", "Scheme name cannot contain control characters!"},
      {"tab\there", "Scheme name cannot contain control characters!"},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    schemes.set_name_text(c.name);
    schemes.save_as(ui);
    // Each refused name gives exactly one message, and no line is added, as the count below
    // checks.
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << c.name;
  }
  EXPECT_EQ(schemes.lines().size(), 1u);
}

TEST_F(ColourDialogRun, SchemesAreKeptInNameOrderWhateverTheFileOrder) {
  // Regression: ordering whole lines put "a b" before "a" ('|' sorts after
  // ' '), so a position named another scheme than the selector showed.
  write("b|6|7|8|9|10|\na b|1|1|1|1|1|\nA|1|2|3|4|5|\n->1\n");
  show();
  EXPECT_EQ(schemes.names(), (std::vector<std::string>{"A", "a b", "b"}));
  EXPECT_EQ(schemes.name_text(), "a b");
  EXPECT_EQ(schemes.swatches(), (ColourValues{1, 1, 1, 1, 1}));
  schemes.set_name_text("aa");
  // A new scheme takes the current swatches and its sorted place, here position 2, which becomes
  // the selection.
  schemes.save_as(ui);
  EXPECT_EQ(schemes.names(), (std::vector<std::string>{"A", "a b", "aa", "b"}));
  EXPECT_EQ(schemes.selected(), 2);
  close_with_ok();
  EXPECT_EQ(file(), "A|1|2|3|4|5|\na b|1|1|1|1|1|\naa|1|1|1|1|1|\nb|6|7|8|9|10|\n->2\n");
}

TEST_F(ColourDialogRun, ACancelledChoiceStillNamesTheSameSchemeAfterAddingOrDeleting) {
  write("a|1|1|1|1|1|\nc|3|3|3|3|3|\n->1\n");
  show();
  schemes.set_name_text("b");
  // "b" takes the values of the chosen "c" and sorts before it, so the kept position moves from 1
  // to 2 and still names "c".
  schemes.save_as(ui);
  close_with_cancel();
  EXPECT_EQ(file(), "a|1|1|1|1|1|\nb|3|3|3|3|3|\nc|3|3|3|3|3|\n->2\n");
  show();
  schemes.pick(2, ui);
  // Removing the chosen scheme also drops the position line, as the written file shows.
  schemes.remove(ui);
  close_with_cancel();
  EXPECT_EQ(file(), "a|1|1|1|1|1|\nb|3|3|3|3|3|\n");
}

TEST_F(ColourDialogRun, ReadingStopsAtALongLineAndSkipsBlankOnes) {
  // The "\r\n" ending is accepted and the blank line is skipped, but the 125-character line stops
  // reading, so "c" and "->2" are not taken.
  write("a|1|1|1|1|1|\r\n\nb|2|2|2|2|2|\n" + std::string(125, 'x') + "\nc|3|3|3|3|3|\n->2\n");
  show();
  EXPECT_EQ(schemes.names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(schemes.current_line(), "");
  // Regression: closing rewrote the file with only what was read, losing
  // every scheme after the long line and the last choice.
  close_with_cancel();
  // The unread rest of the file, from the long line on, is written back exactly.
  EXPECT_EQ(file(),
            "a|1|1|1|1|1|\nb|2|2|2|2|2|\n" + std::string(125, 'x') + "\nc|3|3|3|3|3|\n->2\n");
  // Positions that name no scheme are kept but choose nothing.
  write("a|1|1|1|1|1|\n->7\n");
  show();
  EXPECT_EQ(schemes.selected(), -1);
  EXPECT_EQ(schemes.current_line(), "->7");
  close_with_cancel();
  EXPECT_EQ(file(), "a|1|1|1|1|1|\n->7\n");
}

TEST_F(ColourDialogRun, AFileThatCannotBeReadStartsWithoutSchemes) {
  chart.values = kNight;
  schemes.cancel(chart);
  // A folder where the file should be makes reading give nothing, without a message, and the
  // swatches keep the chart's kNight.
  std::filesystem::create_directory(dir.file("chart_colors.cl"));
  schemes.show(read_colour_file(colour_file_place(dir.file(""), dir.file("user"))), ui);
  EXPECT_TRUE(schemes.lines().empty());
  EXPECT_EQ(schemes.swatches(), kNight);
  EXPECT_TRUE(ui.messages.empty());
}

TEST(ColourFilePlaces, AnUnwritableProgramFolderSendsTheFileToTheUserFolder) {
  testing::TempDir dir;
  testing::ScriptedUi ui;
  const std::string program = dir.file("program");
  std::filesystem::create_directory(program);
  // A folder that is not there takes no file.
  const ColourFilePlace away = colour_file_place(dir.file("gone"), dir.file("user"));
  EXPECT_TRUE(away.per_user);
  EXPECT_EQ(away.path, dir.file("user") + "/chart_colors.cl");
  EXPECT_EQ(away.read_path, dir.file("gone") + "/chart_colors.cl");
  std::string announced;
  // The second call adds no message: announced keeps what has already been told.
  announce_colour_file(away, announced, ui);
  announce_colour_file(away, announced, ui);
  EXPECT_EQ(ui.messages, (std::vector<std::string>{
                             "The program folder is not writable; the colour schemes are kept in " +
                             away.path}));
  // The user folder did not exist before this write.
  ASSERT_TRUE(write_colour_file(away, "night" + kDefaults + "\n->0\n", ui));
  EXPECT_EQ(file_text(away.path), "night" + kDefaults + "\n->0\n");
  // Once the per-user file exists it is the one read.
  EXPECT_EQ(colour_file_place(dir.file("gone"), dir.file("user")).read_path, away.path);

  // A writable program folder keeps the file and says nothing.
  const ColourFilePlace home = colour_file_place(program, dir.file("user"));
  EXPECT_FALSE(home.per_user);
  EXPECT_EQ(home.path, program + "/chart_colors.cl");
  // Announcing the program-folder place adds nothing.
  announce_colour_file(home, announced, ui);
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(ColourFilePlaces, APipeInPlaceOfTheFileIsNeitherReadNorWritten) {
  testing::TempDir dir;
  testing::ScriptedUi ui;
  dir.pipe("chart_colors.cl");
  const ColourFilePlace place = colour_file_place(dir.file(""), dir.file("user"));
  EXPECT_TRUE(place.per_user);
  // The read must not open the pipe and wait for a writer.
  EXPECT_FALSE(read_colour_file(place).has_value());  // refused without blocking
  ASSERT_TRUE(write_colour_file(place, "night" + kDefaults + "\n", ui));
  EXPECT_EQ(file_text(dir.file("user") + "/chart_colors.cl"), "night" + kDefaults + "\n");
  // The write went to the user folder and the pipe is still a pipe.
  EXPECT_EQ(std::filesystem::status(dir.file("chart_colors.cl")).type(),
            std::filesystem::file_type::fifo);
}

TEST(ColourFilePlaces, NoWritableFolderIsReportedInsteadOfLosingTheSchemesSilently) {
  testing::TempDir dir;
  testing::ScriptedUi ui;
  dir.write("blocker", "a file where the folders would be");
  // Both folders would lie under a regular file, so neither can be made; the place then has an
  // empty path and an error text.
  const ColourFilePlace nowhere =
      colour_file_place(dir.file("blocker") + "/program", dir.file("blocker") + "/user");
  EXPECT_TRUE(nowhere.path.empty());
  EXPECT_FALSE(nowhere.error.empty());
  EXPECT_FALSE(write_colour_file(nowhere, "night" + kDefaults + "\n", ui));
  ASSERT_EQ(ui.messages.size(), 1u);
  // rfind from position 0 returning 0 means the message starts with this text.
  EXPECT_EQ(ui.messages[0].rfind("The colour schemes have not been saved: cannot write '", 0), 0u)
      << ui.messages[0];
}

}  // namespace
}  // namespace vema
