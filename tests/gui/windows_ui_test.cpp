// The desktop interface's own message boxes and questions, opened for real
// over a window on a wide and on a narrow desktop.
#include "app/windows_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "app/window_set.h"
#include "gui/gui_test_support.h"
#include "search/process_state.h"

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
  void boxesBelongToTheWindowTheyCameFrom();
  void boxesAreWideEnoughForTheirCaption();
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

// Regression: a message that followed a file dialog or another message
// found no active window and went to the main window; on a desktop with a
// window manager that raised the main window over the results window it
// came from. A box belongs to the active window or, when none is, to the
// one that had the focus last and is still shown.
void WindowsUiTest::boxesBelongToTheWindowTheyCameFrom() {
  QMainWindow main;
  main.setGeometry(0, 0, 900, 600);
  QWidget results(&main, Qt::Window);
  results.setGeometry(20, 20, 860, 560);
  auto* field = new QLineEdit(&results);  // something to take the focus
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  WindowSet windows;
  windows.main = &main;
  ProcessState state;
  WindowsUi ui;
  ui.attach(windows, state);
  results.show();
  results.activateWindow();
  field->setFocus();
  QTRY_COMPARE(QApplication::activeWindow(), &results);
  const auto owner_of_next_box = [&ui](bool ask) {
    QWidget* owner = nullptr;
    QWindow* transient = nullptr;
    when_box_opens([&](QMessageBox& box) {
      owner = box.parentWidget();
      transient = box.windowHandle()->transientParent();
    });
    if (ask) {
      ui.ask("Would You like to reload the last Sch values?");
    } else {
      ui.message("The schedule has been exported.");
    }
    return std::pair{owner, transient};
  };
  for (const bool ask : {false, true}) {
    auto [owner, transient] = owner_of_next_box(ask);
    QCOMPARE(owner, &results);
    QCOMPARE(transient, results.windowHandle());
    // The box has closed and the desktop has not yet given the focus back.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(QApplication::activeWindow() == nullptr);
    std::tie(owner, transient) = owner_of_next_box(ask);
    QCOMPARE(owner, &results);
    QCOMPARE(transient, results.windowHandle());
  }
  // Without any window shown but the main one, boxes go to the main window.
  results.hide();
  QApplication::setActiveWindow(nullptr);
  QCOMPARE(owner_of_next_box(false).first, &main);
}

// Regression: a short message gave a box so narrow that the window manager
// cut its caption ("VEMA... eduler"). The box leaves room for the caption
// in a bold title font beside the title bar's icon and buttons.
void WindowsUiTest::boxesAreWideEnoughForTheirCaption() {
  const QString name = QApplication::applicationName();
  QApplication::setApplicationName(QStringLiteral("VEMA_Scheduler"));
  QWidget owner;
  owner.setGeometry(100, 100, 800, 500);
  owner.show();
  owner.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&owner));
  WindowsUi ui;
  QFont title = QApplication::font();
  title.setBold(true);
  const QFontMetricsF metrics(title);
  int checked = 0;
  for (const bool ask : {false, true}) {
    when_box_opens([&](QMessageBox& box) {
      // An icon and three buttons take about a hundred pixels of a title bar.
      QVERIFY2(box.width() >= metrics.horizontalAdvance(box.windowTitle()) + 100,
               qPrintable(box.windowTitle()));
      ++checked;
      testing::save_screenshot(&box, QStringLiteral("message_box_short_%1").arg(ask));
    });
    if (ask) {
      ui.ask("Stop?");
    } else {
      ui.message("OK!");
    }
  }
  QCOMPARE(checked, 2);
  QApplication::setApplicationName(name);
}

}  // namespace vema

QTEST_MAIN(vema::WindowsUiTest)
#include "windows_ui_test.moc"
