// The "Colors" dialog opened by "Select colors" in the results window, driven
// as a planner would: picking colours (the colour-choice dialog scripted),
// saving, choosing and deleting schemes, "Default", "OK" and "Cancel", the
// charts repainted in the chosen colours, and the colour file kept in the
// per-user folder when the program's folder is not writable.
#include "viewer/windows/colors_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/application.h"
#include "gui/gui_test_support.h"
#include "text_files.h"
#include "viewer/windows/gantt_chart_widget.h"
#include "viewer/windows/gantt_page.h"
#include "viewer/windows/results_window.h"

namespace vema {

namespace {

// The default scheme's values in the colour file's pipe-separated layout, appended to a scheme
// name to form one line, as in "default" + kDefaults.
const std::string kDefaults = "|33023|65280|255|8421504|16777215|";
// Packed with red in the low byte, which is the layout swatch_value reads back; as a decimal it is
// 16711935, the value that appears in the saved file.
constexpr int kPurple = 0x00FF00FF;  // red 255, blue 255

// Packs the swatch's background as red | green << 8 | blue << 16; for purple that gives 255 | 0 |
// 255 << 16 = 16711935, equal to kPurple.
int swatch_value(const QLabel* swatch) {
  const QColor c = swatch->palette().color(QPalette::Window);
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}

}  // namespace

// Runs on the shared fixture: each test has small_shop.sif loaded, the results window shown and a
// colour picker that always answers kPurple.
class ColorsDialogTest : public testing::ApplicationTest {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void a_new_scheme_saved_with_ok_colours_the_charts_and_is_remembered();
  void default_then_cancel_keeps_the_defaults_and_the_file();
  void picking_and_deleting_schemes();
  void an_unwritable_program_folder_keeps_the_file_per_user();

 private:
  ResultsWindow& results() { return *app_->windows().results; }
  ColorsDialog& dialog() { return *app_->windows().colors; }
  // The colour file sits in the temporary program folder that start_application sets.
  std::string colour_file() const { return dir_->filePath("chart_colors.cl").toStdString(); }
  // Presses "Select colors" and lets `act` work the dialog while it is open.
  void with_dialog(const std::function<void(ColorsDialog&)>& act);
  void type_name(const QString& name);
};

// The picker is replaced before any colour button is pressed, so each colour choice gives kPurple
// with no real colour dialog.
void ColorsDialogTest::init() {
  start_application();
  app_->state().operator_priority[6] = 1;
  load_example("small_shop.sif");
  dialog().set_colour_picker([](int, const QString&) { return std::optional<int>(kPurple); });
  show_results();
}

// The results window is closed while the application still exists; close_results reads app_ to
// find it.
void ColorsDialogTest::cleanup() {
  close_results();
  stop_application();
}

// Clicking "Select colors" runs the dialog modally, so the zero-delay timer acts inside it. If act
// leaves the dialog open, reject ends it so that click can return.
void ColorsDialogTest::with_dialog(const std::function<void(ColorsDialog&)>& act) {
  bool acted = false;
  QTimer::singleShot(0, this, [&] {
    QVERIFY(dialog().isVisible());
    acted = true;
    act(dialog());
    if (dialog().isVisible()) dialog().reject();
  });
  results().button(QStringLiteral("Select colors"))->click();
  // acted is set only after the visibility check passed, so it stays false when the dialog never
  // showed.
  QVERIFY(acted);
  QVERIFY(!dialog().isVisible());
}

// Selecting everything first makes the typed name replace the current text rather than append to
// it.
void ColorsDialogTest::type_name(const QString& name) {
  QComboBox* names = dialog().name_selector();
  names->lineEdit()->selectAll();
  QTest::keyClicks(names->lineEdit(), name);
}

void ColorsDialogTest::a_new_scheme_saved_with_ok_colours_the_charts_and_is_remembered() {
  with_dialog([&](ColorsDialog& d) {
    QCOMPARE(d.windowTitle(), QStringLiteral("Colors"));
    for (int k = 0; k < kChartColourCount; ++k) {
      QCOMPARE(swatch_value(d.swatch(static_cast<ChartColour>(k))),
               kDefaultChartColours[static_cast<size_t>(k)]);
    }
    d.button(QStringLiteral("Late"))->click();
    QCOMPARE(swatch_value(d.swatch(ChartColour::kLate)), kPurple);
    // Only "OK" and "Default" change the chart colours.
    QCOMPARE(app_->chart_colours()[ChartColour::kLate], 255);
    type_name(QStringLiteral("night"));
    d.button(QStringLiteral("Save As"))->click();
    // No colour file exists yet, so the list starts empty and holds only the scheme just saved.
    QCOMPARE(d.name_selector()->count(), 1);
    QCOMPARE(d.name_selector()->itemText(0), QStringLiteral("night"));
    testing::save_screenshot(&d, QStringLiteral("colors_dialog"));
    d.button(QStringLiteral("OK"))->click();
  });
  QCOMPARE(app_->chart_colours()[ChartColour::kLate], kPurple);
  // Only the third value has changed, to kPurple's 16711935; the "->0" line records the index of
  // the chosen scheme.
  QCOMPARE(testing::file_text(colour_file()),
           "night|33023|65280|16711935|8421504|16777215|\n->0\n");
  // The charts were refreshed and paint with the new colours.
  const GanttChartWidget& chart = *results().gantt_page(ResultsWindow::ChartPage::kJob)->chart();
  QCOMPARE(chart.picture().colours[ChartColour::kLate], kPurple);
  // Shown again, the dialog starts from the remembered choice.
  with_dialog([&](ColorsDialog& d) {
    QCOMPARE(d.name_selector()->currentText(), QStringLiteral("night"));
    QCOMPARE(swatch_value(d.swatch(ChartColour::kLate)), kPurple);
    // A name already there is refused.
    d.button(QStringLiteral("Save As"))->click();
  });
  QCOMPARE(ui_->messages, (std::vector<std::string>{"Scheme name duplicated!"}));
  QCOMPARE(testing::file_text(colour_file()),
           "night|33023|65280|16711935|8421504|16777215|\n->0\n");
}

// Default puts the default colours on the charts at once, and Escape, like Cancel, leaves them in
// place and writes nothing to the file.
void ColorsDialogTest::default_then_cancel_keeps_the_defaults_and_the_file() {
  const std::string text = "night|1|2|3|4|5|\n->0\n";
  std::ofstream(colour_file()) << text;
  app_->chart_colours().values = {1, 2, 3, 4, 5};
  with_dialog([&](ColorsDialog& d) {
    // kPlanned is the fifth value: values {1, 2, 3, 4, 5} give a swatch of 5.
    QCOMPARE(swatch_value(d.swatch(ChartColour::kPlanned)), 5);
    d.button(QStringLiteral("Default"))->click();
    QCOMPARE(d.name_selector()->currentText(), QStringLiteral("default"));
    QCOMPARE(swatch_value(d.swatch(ChartColour::kPlanned)), 16777215);
    QTest::keyClick(&d, Qt::Key_Escape);  // as "Cancel"
  });
  QCOMPARE(app_->chart_colours().values, kDefaultChartColours);
  QCOMPARE(testing::file_text(colour_file()), text);
  // A colour changed and cancelled leaves everything as it was.
  with_dialog([&](ColorsDialog& d) {
    // A colour picked through Setup clears the scheme name, since the colours no longer match a
    // saved scheme.
    d.button(QStringLiteral("Setup"))->click();
    QCOMPARE(d.name_selector()->currentText(), QString());
    d.button(QStringLiteral("Cancel"))->click();
  });
  QCOMPARE(app_->chart_colours().values, kDefaultChartColours);
  QCOMPARE(testing::file_text(colour_file()), text);
  QVERIFY(ui_->messages.empty());
}

// The file has no "->" line, so no scheme is chosen when the dialog opens and the name stays
// empty.
void ColorsDialogTest::picking_and_deleting_schemes() {
  std::ofstream(colour_file()) << "default" << kDefaults << "\nfour|1|2|3|4|\nsunny|9|9|9|9|9|\n";
  with_dialog([&](ColorsDialog& d) {
    QComboBox* names = d.name_selector();
    QCOMPARE(names->count(), 3);
    QCOMPARE(names->currentText(), QString());
    // A scheme with four values says so and leaves "Planned window" black.
    names->setCurrentIndex(1);
    emit names->activated(1);
    QCOMPARE(ui_->messages,
             (std::vector<std::string>{"Error in selected color scheme: number of parameters!"}));
    // With four values, Setup takes the first value, 1, and the missing fifth value leaves Planned
    // at 0.
    QCOMPARE(swatch_value(d.swatch(ChartColour::kPlanned)), 0);
    QCOMPARE(swatch_value(d.swatch(ChartColour::kSetup)), 1);
    // "default" cannot be deleted; another scheme can.
    names->setCurrentIndex(0);
    emit names->activated(0);
    d.button(QStringLiteral("Delete"))->click();
    QCOMPARE(ui_->messages.back(), std::string("Default scheme cannot be deleted!"));
    QCOMPARE(names->count(), 3);
    names->setCurrentIndex(1);
    emit names->activated(1);
    // Deleting "four" moves "sunny" to index 1, which is the index the OK below picks and the one
    // written as "->1".
    d.button(QStringLiteral("Delete"))->click();
    QCOMPARE(names->count(), 2);
    QCOMPARE(names->currentText(), QString());
    names->setCurrentIndex(1);
    emit names->activated(1);
    d.button(QStringLiteral("OK"))->click();
  });
  QCOMPARE(app_->chart_colours().values, (ColourValues{9, 9, 9, 9, 9}));
  QCOMPARE(testing::file_text(colour_file()), "default" + kDefaults + "\nsunny|9|9|9|9|9|\n->1\n");
}

// Points the per-user data folder into the temporary directory and the program folder at a path
// that does not exist, so saving must fall back to XDG_DATA_HOME/vema-scheduler.
void ColorsDialogTest::an_unwritable_program_folder_keeps_the_file_per_user() {
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir_->filePath("data").toLocal8Bit());
  app_->state().program_folder = dir_->filePath("no such folder").toStdString();
  const std::string per_user = dir_->filePath("data/vema-scheduler/chart_colors.cl").toStdString();
  // Two rounds show that the fallback is reported only once, while the OK in the second round
  // saves again.
  for (int round = 0; round < 2; ++round) {
    with_dialog([&](ColorsDialog& d) {
      if (round == 0) {
        type_name(QStringLiteral("night"));
        d.button(QStringLiteral("Save As"))->click();
      }
      d.button(QStringLiteral("OK"))->click();
    });
  }
  // Told once where the file went; the schemes survive there.
  QCOMPARE(ui_->messages,
           (std::vector<std::string>{
               "The program folder is not writable; the colour schemes are kept in " + per_user}));
  QCOMPARE(testing::file_text(per_user), "night" + kDefaults + "\n->0\n");
  // Falling back does not create the program folder.
  QVERIFY(!std::filesystem::exists(dir_->filePath("no such folder").toStdString()));
  // Where no folder takes it, the planner is told the schemes were not kept.
  qputenv("XDG_DATA_HOME", dir_->filePath("no such folder/data").toLocal8Bit());
  // A plain file where the folder should be blocks both the program folder and the per-user folder
  // beneath it.
  std::ofstream(dir_->filePath("no such folder").toStdString()) << "a file, not a folder";
  ui_->messages.clear();
  with_dialog([&](ColorsDialog& d) { d.button(QStringLiteral("OK"))->click(); });
  QCOMPARE(ui_->messages.size(), size_t{1});
  QVERIFY2(ui_->messages[0].rfind("The colour schemes have not been saved: cannot write '", 0) == 0,
           ui_->messages[0].c_str());
  // The variable is restored as it was, or removed if it had not been set, so later tests see the
  // original environment.
  if (saved.isNull()) {
    qunsetenv("XDG_DATA_HOME");
  } else {
    qputenv("XDG_DATA_HOME", saved);
  }
}

}  // namespace vema

int main(int argc, char** argv) {
  vema::GuardedApplication app(argc, argv);
  vema::ColorsDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "colors_dialog_test.moc"
