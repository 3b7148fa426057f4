// The desktop interface's own message boxes and questions, opened for real
// over a window on a wide and on a narrow desktop.
#include "app/windows_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <string>

#include "gui/gui_test_support.h"

namespace vema {
namespace {

const char* const kMessages[] = {
    " The value of the Num. of Steps field is out of the range! It must be in [1 - 9999].",
    " The value of the Num. of Loops field is out of the range! It must be in [1 - 999].",
    " The value of the TabuList size field is out of the range! It must be in [1 - 9999].",
    " The value of the AutoStop field is out of the range! It must be in [1 - Num. of loops].",
    "  Input data are incorrect!\nOpening process stopped!",
    "Too large problem for enumerating all cases!\n It may causes floating point overflow "
    "exception!\n Enumeration stopped!",
};

// Runs `inspect` on the message box the next call opens, then answers it
// with its default button.
void when_box_opens(const std::function<void(QMessageBox&)>& inspect) {
  QTimer::singleShot(0, [inspect] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    inspect(*box);
    box->defaultButton() != nullptr ? box->defaultButton()->click() : box->accept();
  });
}

// The lines the planner reads in the box, as its text label shows them.
QStringList shown_lines(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  return label == nullptr ? QStringList() : label->text().split(QLatin1Char('\n'));
}

}  // namespace

class WindowsUiTest : public QObject {
  Q_OBJECT

 private slots:
  void messagesBreakBetweenSentencesNeverInsideARange_data();
  void messagesBreakBetweenSentencesNeverInsideARange();
  void anOverlongWordKeepsTheBoxOnTheDesktop();
  void questionsHaveTheirCaptionAndAnswer();
};

void WindowsUiTest::messagesBreakBetweenSentencesNeverInsideARange_data() {
  QTest::addColumn<int>("screen");
  QTest::addColumn<QString>("text");
  for (int screen : {0, 1}) {
    int i = 0;
    for (const char* text : kMessages) {
      QTest::addRow("%s desktop, message %d", screen == 0 ? "wide" : "narrow", ++i)
          << screen << QString::fromLatin1(text);
    }
  }
}

// Guards against " The value ... It must be in [1 -" / "9999]." and the like:
// a box breaks a message only between its sentences or at its own line
// ends, and is wide enough that no line wraps again.
void WindowsUiTest::messagesBreakBetweenSentencesNeverInsideARange() {
  QFETCH(int, screen);
  QFETCH(QString, text);
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screen >= screens.size())
    QSKIP("needs the narrow second desktop of the window tests' screens");
  const QRect desktop = screens[screen]->availableGeometry();
  QWidget owner;
  owner.setGeometry(desktop.adjusted(40, 60, -40, -60));
  owner.show();
  owner.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&owner));

  WindowsUi ui;
  bool seen = false;
  when_box_opens([&](QMessageBox& box) {
    seen = true;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label != nullptr);
    const QStringList lines = shown_lines(box);
    // Nothing is lost or changed: the breaks only replace spaces.
    QCOMPARE(lines.join(QLatin1Char(' ')), QString(text).replace(QLatin1Char('\n'), u' '));
    const QFontMetricsF metrics(label->font());
    for (const QString& line : lines) {
      QCOMPARE(line.count(QLatin1Char('[')), line.count(QLatin1Char(']')));
      QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(line));
      if (line.contains(QLatin1Char('[')) && lines.size() > 1) {
        QVERIFY2(line.startsWith(QStringLiteral("It must be in [")), qPrintable(line));
      }
    }
    QVERIFY(desktop.contains(box.frameGeometry()));
    testing::save_screenshot(&box, QStringLiteral("message_box_%1")
                                       .arg(QTest::currentDataTag())
                                       .replace(QLatin1Char(' '), u'_')
                                       .remove(QLatin1Char(',')));
  });
  ui.message(text.toStdString());
  QVERIFY(seen);
}

void WindowsUiTest::anOverlongWordKeepsTheBoxOnTheDesktop() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  const QRect desktop = screens.back()->availableGeometry();
  QWidget owner;
  owner.setGeometry(desktop.adjusted(40, 60, -40, -60));
  owner.show();
  owner.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&owner));
  const std::string path = "/home/planner/" + std::string(40, 'd') + "/" + std::string(60, 'e') +
                           "/" + std::string(60, 'f') + "/__last_run__.txt";
  WindowsUi ui;
  bool seen = false;
  when_box_opens([&](QMessageBox& box) {
    seen = true;
    QVERIFY(desktop.contains(box.frameGeometry()));
    testing::save_screenshot(&box, QStringLiteral("message_box_long_path"));
  });
  ui.message("The program folder is not writable; the run log is written to " + path);
  QVERIFY(seen);
}

void WindowsUiTest::questionsHaveTheirCaptionAndAnswer() {
  QWidget owner;
  owner.setGeometry(100, 100, 800, 500);
  owner.show();
  owner.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&owner));
  WindowsUi ui;
  for (const bool yes : {true, false}) {
    when_box_opens([&](QMessageBox& box) {
      QCOMPARE(box.windowTitle(), QStringLiteral("Question"));
      QCOMPARE(shown_lines(box), QStringList{"Would You like to reload the last Sch values?"});
      box.setDefaultButton(yes ? QMessageBox::Yes : QMessageBox::No);
      testing::save_screenshot(&box, QStringLiteral("question_box"));
    });
    QCOMPARE(ui.ask("Would You like to reload the last Sch values?"), yes);
  }
}

}  // namespace vema

QTEST_MAIN(vema::WindowsUiTest)
#include "windows_ui_test.moc"
