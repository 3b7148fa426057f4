// The "Results" window: its pages, the logs, and how runs fill its charts.
#include "viewer/windows/result_chart_window.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>
#include <cmath>
#include <utility>

#include "gui/gui_test_support.h"

namespace vema {
namespace {

using Page = ResultChartWindow::Page;

// A finished search run with n history entries and m improvements. Every
// objective gets its own value range, so a series fed from the wrong field
// shows up in the values.
RunStatus search_status(int n, int m) {
  // Starts from a default status and marks it a search run, which is the kind fill_from_run draws
  // into the history and improvement charts.
  RunStatus status;
  status.kind = RunKind::kSearch;
  // Slot 0 is left as a default value and only entries 1 to n are filled, so point h of a series
  // must come from history[h]; the tests check this by comparing the x value with h.
  status.history.assign(static_cast<size_t>(n) + 1, OBJ_VALUE{});
  for (int h = 1; h <= n; ++h) {
    OBJ_VALUE& v = status.history[static_cast<size_t>(h)];
    // Each field gets its own range so series cannot be confused. For h = 8 the fields are 1 late
    // order, 28 late jobs, maximum tardiness 108, 43 setups and completion time 924.
    v.n_of_Late_Orders = h % 7;
    v.n_of_Late_Jobs = 20 + h % 11;
    v.sumTardiness = 5000 + h;  // not plotted
    v.max_Tardiness = 100 + h;
    v.n_of_Setup = 40 + h % 5;
    v.Completion_Time = 900 + 3 * h;
  }
  // The count includes the unused slot 0, so a window filled from this status reports n points per
  // series, not n + 1.
  status.history_count = n + 1;
  status.improvement_list.assign(static_cast<size_t>(n) + 1, 0);
  // Improvement i is 30 - i, so m = 3 gives 29, 28 and 27 at indices 1 to 3. The best-values test
  // expects these values at x = 1 and x = 3.
  for (int i = 1; i <= m; ++i) status.improvement_list[static_cast<size_t>(i)] = 30 - i;
  // As with the history, the count includes slot 0, so m improvements give m points.
  status.improvement_count = m + 1;
  return status;
}

// Builds a finished performance test. Each vector becomes one bar set of the "Measuring" chart,
// with one bar per value, and the vectors are kept in the order rand, heur, search.
RunStatus perf_status(const std::vector<int>& rand, const std::vector<int>& heur,
                      const std::vector<int>& search) {
  RunStatus status;
  status.kind = RunKind::kPerfTest;
  status.counts_iterations = true;
  status.measuring_rand = rand;
  status.measuring_heur = heur;
  status.measuring_search = search;
  return status;
}

// Returns the first axis of that orientation only if it is a QValueAxis. Otherwise, or when the
// chart has no such axis, it returns nullptr, which makes the test crash at the next dereference.
QValueAxis* axis(QChart* chart, Qt::Orientation orientation) {
  const QList<QAbstractAxis*> axes = chart->axes(orientation);
  return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
}

// A batch log of a large problem, as the batch run writes it.
QString batch_log() {
  // Mixes tab-separated fields of very different widths, such as "Machine:118" next to
  // "Orders:372" and a seven-digit sum next to a five-digit maximum. These are the cases where a
  // narrow tab stop would run two fields together.
  return QStringLiteral(
      "Tabu Search in bacth mode.\n"
      " Input file :/home/planner/plant_2024.sif\n"
      "Prob_Sizes: \tMachine:118\tOrders:372\tJobs:1000\tSetup_Types:12\n"
      "First running: Initialize with random values\n"
      "Search_Pars:  \tmaxSTEP:2000\tmaxLOOP:100\tminLOOP:25\tmaxImpless:20\tmaxTABU:150\n"
      "Nx_op_pri:\tN1: 1\tN2: 1\tN3: 1\tN4: 1\tN5: 1\n"
      "ObjF:\tLOrder\tLJob\tsumT\tmaxT\tSet\tmaxC\tRunT\tBStep\n"
      "ObjPri:\t7\t8\t10\t10\t7\t5\n"
      "\t------\t------\t------\t------\t------\t------\n"
      "init\t372\t1000\t6377770\t98213\t880\t123456\n"
      "search\t360\t985\t6012345\t97001\t850\t120001\t1min 15s\t[412]\n"
      "End of file.");
}

// The summary of a performance test whose averages run long.
QString perf_test_log() {
  // The averages include exponent forms such as "6.37777e+06" directly followed by a tab and the
  // next value. This is the pair the separation test names in its comment.
  return QStringLiteral(
      " Performance test.   Input file :/home/planner/plant_2024.sif\n"
      "Prob_Sizes: \tMachine:118\tOrders:372\tJobs:1000\tSetup_Types:12\n"
      " Avp(3it):\t======\t======\t======\t======\t======\t======\n"
      "rand:\t351.333\t987.667\t6.37777e+06\t8267\t880.333\t123457\n"
      "heur:\t300.5\t870.25\t5.12345e+06\t7999.5\t700\t110000\t-\n"
      "search:\t280.25\t850.75\t4.98765e+06\t7654.25\t690.5\t109876\t-\t-\t1min 2s\n"
      "best solution:\ts_2\n"
      "\ts_1\ts_2\ts_3\n"
      "s_1\t0\t+\t-\n"
      "End of file.");
}

// The tail of an enumeration log on the "Index" page.
QString enumeration_log() {
  // Its single value row holds a nine-digit and a seven-digit field, which are wider than the
  // headers above them.
  return QStringLiteral(
      " Enumeration for small size problems\n"
      "ObjFunc:\tLOrder\tLJob\tsumT\tmaxT\tSet\tmaxC\n"
      "\t2\t5\t123456789\t98765\t12\t1234567\n"
      "End of file.");
}

// Builds a readable "Index" log for the screenshot: a header, then 40 lines of objective values
// that fall from line to line.
QString log_sample() {
  QString text = QStringLiteral("Tabu Search with _S class and do_pi.\nInput file :busy.sif\n");
  text += QStringLiteral(
      "Machine: 12 Orders: 30 Jobs:95\nFirst running: Initialize with random "
      "values\n\n Objective values of the initialized schedule:\n");
  // For i = 0 a line reads 40 late jobs, 12 late orders, maximum tardiness 300, sum 4000, lateness
  // 5200 and 60 setups. For i = 39 it reads 1, 3, 261, 3220, 4030 and 60.
  for (int i = 0; i < 40; ++i) {
    text += QStringLiteral(
                " n_of_Late_Jobs: %1\t n_of_Late_Orders: %2\t max_Tardiness:%3 "
                "sumTardiness: %4 sumAbsLateness: %5 n_of_Setup: %6\n")
                .arg(40 - i)
                .arg(12 - i / 4)
                .arg(300 - i)
                .arg(4000 - 20 * i)
                .arg(5200 - 30 * i)
                .arg(60 + i % 3);
  }
  // The text ends on "End of file." with no final newline, as the other logs do.
  return text + QStringLiteral("End of file.");
}

}  // namespace

// Each private slot is one Qt test. A slot ending in _data supplies named rows that the slot of
// the same name without the suffix reads with QFETCH.
class ResultChartWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void pagesInOrderWithObjValuesFirst();
  void resetEmptiesPanesAndAllNineSeries();
  void logPanesLoadAndHide_data();
  void logPanesLoadAndHide();
  void searchRunFillsHistoryAndImprovements();
  void appendHistoryGrowsSeriesAndAxes();
  void longHistoriesAreDrawnInColumns();
  void selectorShowsOneOrAllSeries_data();
  void selectorShowsOneOrAllSeries();
  void perfTestFillsOnlyTheMeasuringBars();
  void placementAndClosing();
  void logFieldsStaySeparate_data();
  void logFieldsStaySeparate();
  void seriesSelectorCarriesTheSeriesColours();
  void chartsNameTheirAxesAndShareOneTheme();
  void closeButtonClosesLikeTheTitleBar();
  void turnsToThePageTheRunFilled_data();
  void turnsToThePageTheRunFilled();
  void screenshots();
};

// A window built without a parent must already have all six pages, the series selector and the
// chart titles before any run fills it.
void ResultChartWindowTest::pagesInOrderWithObjValuesFirst() {
  ResultChartWindow window(nullptr);
  QCOMPARE(window.windowTitle(), QStringLiteral("Results"));
  auto* pages = window.findChild<QTabWidget*>();
  QVERIFY(pages != nullptr);
  // The tab order is fixed here. Page values are cast to and from tab indices elsewhere, so this
  // order is what those casts depend on.
  const QStringList expected = {"Index",    "Average Obj_values", "Measuring",
                                "H Matrix", "Best Obj. values",   "Obj. values"};
  QStringList titles;
  for (int i = 0; i < pages->count(); ++i) titles << pages->tabText(i);
  QCOMPARE(titles, expected);
  // A new window opens on the last tab, "Obj. values", not on the first.
  QCOMPARE(window.current_page(), Page::kObjValues);

  QStringList entries;
  // Entry 0 stands for all series, and entries 1 to 5 stand for history series 0 to 4 in the order
  // of the colour table in the later tests.
  for (int i = 0; i < window.series_selector()->count(); ++i) {
    entries << window.series_selector()->itemText(i);
  }
  QCOMPARE(entries, (QStringList{"All Obj. Functions", "Num. of Late Orders", "Num. of Late Jobs",
                                 "Max. Tardiness", "Num. of Setups", "Completion Time"}));
  QCOMPARE(window.series_selector()->currentIndex(), 0);

  QCOMPARE(window.chart(Page::kMeasuring)->title(), QStringLiteral("Measuring Goodness"));
  QCOMPARE(window.chart(Page::kBestObjValues)->title(), QStringLiteral("Objective values"));
  QCOMPARE(window.chart(Page::kObjValues)->title(), QStringLiteral("Objective values"));
  // The two line charts hide their legends, because the series selector and its swatches name the
  // series instead.
  QVERIFY(!window.chart(Page::kBestObjValues)->legend()->isVisible());
  QVERIFY(!window.chart(Page::kObjValues)->legend()->isVisible());
  // Only the bottom and left axes of the bar chart.
  QCOMPARE(window.chart(Page::kMeasuring)->axes(Qt::Horizontal).size(), 1);
  QCOMPARE(window.chart(Page::kMeasuring)->axes(Qt::Horizontal).front()->alignment(),
           Qt::AlignBottom);
  QCOMPARE(window.chart(Page::kMeasuring)->axes(Qt::Vertical).front()->alignment(), Qt::AlignLeft);
}

// Fills every chart and both logs first, so that reset is shown to empty each of them, not just
// the ones a single run kind touches.
void ResultChartWindowTest::resetEmptiesPanesAndAllNineSeries() {
  ResultChartWindow window(nullptr);
  window.fill_from_run(search_status(12, 4));
  // A performance run after a search leaves the search charts in place, so both kinds of data are
  // present when reset is called.
  window.fill_from_run(perf_status({5, 6}, {3, 4}, {1, 2}));
  window.load_log(Page::kIndex, QStringLiteral("index log"));
  window.load_log(Page::kAverage, QStringLiteral("average log"));

  window.reset();

  QVERIFY(window.log_text(Page::kIndex).isEmpty());
  QVERIFY(window.log_text(Page::kAverage).isEmpty());
  // The "Measuring" chart has three bar sets, one per algorithm, and each must be left with no
  // values.
  for (int k = 0; k < 3; ++k) QCOMPARE(window.point_count(Page::kMeasuring, k), 0);
  QCOMPARE(window.point_count(Page::kBestObjValues), 0);
  // Both counts are checked because they differ on long runs. point_count counts the history
  // entries taken in, while the series count is the number of points drawn.
  for (int s = 0; s < ResultChartWindow::kHistorySeries; ++s) {
    QCOMPARE(window.point_count(Page::kObjValues, s), 0);
    QCOMPARE(window.point_series(Page::kObjValues, s)->count(), 0);
  }
  QCOMPARE(window.point_series(Page::kBestObjValues, 0)->count(), 0);
}

// Each log page is paired with the other one, so each row checks that changing one pane leaves the
// other untouched.
void ResultChartWindowTest::logPanesLoadAndHide_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("other");
  QTest::newRow("Index") << int(Page::kIndex) << int(Page::kAverage);
  QTest::newRow("Average Obj_values") << int(Page::kAverage) << int(Page::kIndex);
}

void ResultChartWindowTest::logPanesLoadAndHide() {
  QFETCH(int, page);
  QFETCH(int, other);
  const auto p = static_cast<Page>(page);
  const auto o = static_cast<Page>(other);
  ResultChartWindow window(nullptr);
  // The other pane is loaded first, so its text and visibility can be checked after p is hidden
  // and reloaded.
  window.load_log(o, QStringLiteral("kept"));

  window.hide_log(p);
  QVERIFY(!window.log_visible(p));
  QVERIFY(window.log_visible(o));

  // A log is shown as it is: tabs, long lines and the missing last line end.
  const QString text = QStringLiteral("ObjF:\tLOrder\tLJob\n") + QString(400, u'x') +
                       QStringLiteral("\nEnd of file.");
  // Loading a hidden pane shows it again.
  window.load_log(p, text);
  QVERIFY(window.log_visible(p));
  QCOMPARE(window.log_text(p), text);
  // A second load replaces the pane's text rather than appending to it.
  window.load_log(p, QStringLiteral("second run"));
  QCOMPARE(window.log_text(p), QStringLiteral("second run"));
  QCOMPARE(window.log_text(o), QStringLiteral("kept"));
}

void ResultChartWindowTest::searchRunFillsHistoryAndImprovements() {
  ResultChartWindow window(nullptr);
  const RunStatus status = search_status(8, 3);
  window.fill_from_run(status);

  // Each row pairs a colour with a pointer to an OBJ_VALUE member. The loop can then read the
  // field a series should show and compare every point against it.
  struct Expected {
    QColor colour;
    int OBJ_VALUE::*field;
  };
  // The rows follow series indices 0 to 4, the same order as selector entries 1 to 5. The sum of
  // tardiness has no row because it is not plotted.
  const Expected expected[ResultChartWindow::kHistorySeries] = {
      {QColor(255, 0, 0), &OBJ_VALUE::n_of_Late_Orders},
      {QColor(0, 255, 0), &OBJ_VALUE::n_of_Late_Jobs},
      {QColor(255, 255, 255), &OBJ_VALUE::max_Tardiness},
      {QColor(255, 128, 0), &OBJ_VALUE::n_of_Setup},
      {QColor(128, 128, 128), &OBJ_VALUE::Completion_Time}};
  for (int s = 0; s < ResultChartWindow::kHistorySeries; ++s) {
    QXYSeries* series = window.point_series(Page::kObjValues, s);
    // Eight history entries are counted, because history_count 9 includes slot 0.
    QCOMPARE(window.point_count(Page::kObjValues, s), 8);
    QCOMPARE(series->count(), 8);
    QCOMPARE(series->color(), expected[s].colour);
    // Each point is labelled with its x value, that is, with its step number.
    QCOMPARE(series->pointLabelsFormat(), QStringLiteral("@xPoint"));
    QVERIFY(series->pointLabelsVisible());
    // Point h - 1 comes from history[h], so the first drawn point is step 1 and slot 0 is skipped.
    for (int h = 1; h <= 8; ++h) {
      const QPointF p = series->at(h - 1);
      QCOMPARE(p.x(), double(h));
      QCOMPARE(p.y(), double(status.history[static_cast<size_t>(h)].*expected[s].field));
    }
  }
  // The improvements chart has a single series, index 0.
  QXYSeries* best = window.point_series(Page::kBestObjValues, 0);
  QCOMPARE(window.point_count(Page::kBestObjValues), 3);
  QCOMPARE(best->color(), QColor(0, 255, 0));
  // The improvements of search_status(8, 3) are 29, 28 and 27, drawn at x = 1, 2 and 3.
  QCOMPARE(best->at(0), QPointF(1, 29));
  QCOMPARE(best->at(2), QPointF(3, 27));

  // The next run replaces the points instead of adding to them; with many
  // points the index labels give way.
  window.fill_from_run(search_status(100, 0));
  // 100 entries replace the eight from before, and the run without improvements leaves the
  // best-values chart empty.
  QCOMPARE(window.point_count(Page::kObjValues, 4), 100);
  QCOMPARE(window.point_count(Page::kBestObjValues), 0);
  QVERIFY(!window.point_series(Page::kObjValues, 4)->pointLabelsVisible());
  // The axes must reach the largest step, 100, and the largest completion time, 900 + 300 = 1200.
  QVERIFY(axis(window.chart(Page::kObjValues), Qt::Horizontal)->max() >= 100);
  QVERIFY(axis(window.chart(Page::kObjValues), Qt::Vertical)->max() >= 900 + 3 * 100);

  // The enumeration keeps no history: its end only empties the charts.
  RunStatus enumeration;
  enumeration.kind = RunKind::kEnumeration;
  // A default status with the enumeration kind has no history, so filling from it must clear the
  // charts without drawing anything.
  window.fill_from_run(enumeration);
  QCOMPARE(window.point_count(Page::kObjValues, 0), 0);
  QCOMPARE(window.point_count(Page::kBestObjValues), 0);
}

void ResultChartWindowTest::appendHistoryGrowsSeriesAndAxes() {
  ResultChartWindow window(nullptr);
  RunStatus status = search_status(30, 0);
  // The range is half-open: from 1 up to but excluding 11 adds steps 1 to 10. Their completion
  // times are 903 to 930, so the vertical axis must cover 930 but stay below twice that.
  window.append_history(status, 1, 11);
  QValueAxis* y = axis(window.chart(Page::kObjValues), Qt::Vertical);
  QValueAxis* x = axis(window.chart(Page::kObjValues), Qt::Horizontal);
  QVERIFY(y->max() >= 930 && y->max() < 2 * 930);
  // With ten steps added, the horizontal axis must reach step 10 without stretching to the 30
  // entries the status holds.
  QVERIFY(x->max() >= 10 && x->max() < 30);

  // A later entry far above the rest widens the axes at once.
  status.history[15].Completion_Time = 50000;
  // Adds steps 11 to 15, including the raised entry. This gives 15 points, with the last one at
  // (15, 50000).
  window.append_history(status, 11, 16);
  QCOMPARE(window.point_count(Page::kObjValues, 4), 15);
  QCOMPARE(window.point_series(Page::kObjValues, 4)->at(14), QPointF(15, 50000));
  QVERIFY(y->max() >= 50000);
  QVERIFY(x->max() >= 15);

  // Indices past the history written so far are ignored.
  window.append_history(status, 16, 500);
  QCOMPARE(window.point_count(Page::kObjValues, 0), 30);
}

// A long run is drawn as the lowest and highest point of each column, so
// that a tick of the live chart costs the same at step 50,000 as at step
// 50; no extreme is lost, whether the points came in ticks or at the end.
void ResultChartWindowTest::longHistoriesAreDrawnInColumns() {
  // The second constructor argument is the number of columns a series is drawn in. 100 columns for
  // 20,000 entries means about 200 entries per column.
  constexpr int kColumns = 100;
  constexpr int kHistory = 20000;
  ResultChartWindow live(nullptr, kColumns);
  ResultChartWindow at_end(nullptr, kColumns);
  RunStatus status = search_status(kHistory, 0);
  // Two extremes are placed far from the regular values and inside different columns, so losing
  // either one would show in the drawn points.
  status.history[12345].Completion_Time = 1000000;
  status.history[777].Completion_Time = -5;
  // Feeds 300 entries per call: the starts are 1, 301 and so on up to 19801, and the last call's
  // end is cut to 20001, just past the last entry.
  for (int from = 1; from <= kHistory; from += 300) {
    live.append_history(status, from, std::min(from + 300, kHistory + 1));
  }
  // The same history is given in one call, so the loop below can compare drawing in ticks with
  // drawing at the end.
  at_end.fill_from_run(status);
  for (ResultChartWindow* window : {&live, &at_end}) {
    // All 20,000 entries are counted, while at most two points per column, that is 200, are drawn.
    QCOMPARE(window->point_count(Page::kObjValues, 4), kHistory);
    const QList<QPointF> drawn = window->point_series(Page::kObjValues, 4)->points();
    QVERIFY(drawn.size() <= 2 * kColumns);
    QVERIFY(drawn.contains(QPointF(12345, 1000000)));
    QVERIFY(drawn.contains(QPointF(777, -5)));
    // Entry 1 has completion time 900 + 3 = 903.
    QVERIFY(drawn.contains(QPointF(1, 903)));  // the first entry's column starts at it
    QVERIFY(axis(window->chart(Page::kObjValues), Qt::Vertical)->max() >= 1000000);
  }
  // Both ways of feeding the history must give exactly the same drawn points, in the same order.
  QCOMPARE(live.point_series(Page::kObjValues, 4)->points(),
           at_end.point_series(Page::kObjValues, 4)->points());
}

// One row per selector entry that shows a single series. Entry 0, which shows all series, is
// checked inside each row.
void ResultChartWindowTest::selectorShowsOneOrAllSeries_data() {
  QTest::addColumn<int>("entry");
  QTest::newRow("Num. of Late Orders") << 1;
  QTest::newRow("Num. of Late Jobs") << 2;
  QTest::newRow("Max. Tardiness") << 3;
  QTest::newRow("Num. of Setups") << 4;
  QTest::newRow("Completion Time") << 5;
}

void ResultChartWindowTest::selectorShowsOneOrAllSeries() {
  QFETCH(int, entry);
  ResultChartWindow window(nullptr);
  window.fill_from_run(search_status(20, 2));

  // Entry e shows only series e - 1.
  window.series_selector()->setCurrentIndex(entry);
  for (int s = 0; s < ResultChartWindow::kHistorySeries; ++s) {
    QCOMPARE(window.history_series_visible(s), s == entry - 1);
  }
  // The vertical axis fits the shown series, not the hidden completion times
  // (unless that is the one shown).
  const double y_max = axis(window.chart(Page::kObjValues), Qt::Vertical)->max();
  if (entry != 5) QVERIFY2(y_max < 900, qPrintable(QString::number(y_max)));

  // Choosing "All Obj. Functions" again shows every series and widens the axis back to the
  // completion times, which reach 960.
  window.series_selector()->setCurrentIndex(0);
  for (int s = 0; s < ResultChartWindow::kHistorySeries; ++s) {
    QVERIFY(window.history_series_visible(s));
  }
  QVERIFY(axis(window.chart(Page::kObjValues), Qt::Vertical)->max() >= 900 + 3 * 20);
}

void ResultChartWindowTest::perfTestFillsOnlyTheMeasuringBars() {
  ResultChartWindow window(nullptr);
  // A search is drawn first, so the checks below can show that a performance test leaves its
  // charts alone.
  window.fill_from_run(search_status(6, 2));
  window.fill_from_run(perf_status({9, 7, 8}, {5, 6, 4}, {2, 3, 1}));

  const QStringList names = {"rand", "heur", "search"};
  // The colours follow the bar sets in the order rand, heur, search.
  const QColor colours[] = {QColor(255, 0, 0), QColor(255, 128, 0), QColor(0, 255, 0)};
  const std::vector<int> values[] = {{9, 7, 8}, {5, 6, 4}, {2, 3, 1}};
  for (int k = 0; k < 3; ++k) {
    // bar_set(k) is the k-th set of the "Measuring" chart, and each bar holds one measurement in
    // the order given.
    QBarSet* set = window.bar_set(k);
    QCOMPARE(set->label(), names[k]);
    QCOMPARE(set->color(), colours[k]);
    QCOMPARE(window.point_count(Page::kMeasuring, k), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(set->at(i), double(values[k][static_cast<size_t>(i)]));
  }
  // The search run's charts stay as they were.
  QCOMPARE(window.point_count(Page::kObjValues, 0), 6);
  QCOMPARE(window.point_count(Page::kBestObjValues), 2);

  // A second test replaces the bars.
  window.fill_from_run(perf_status({4}, {3}, {2}));
  QCOMPARE(window.point_count(Page::kMeasuring, 2), 1);
  QCOMPARE(window.bar_set(2)->at(0), 2.0);
}

void ResultChartWindowTest::placementAndClosing() {
  QWidget main;
  // The main window is placed away from the screen origin, so centring on it gives a different
  // result from centring on the desktop.
  main.setGeometry(60, 40, 700, 500);
  main.show();
  ResultChartWindow window(&main);
  window.resize(400, 300);
  // Counts the closed signals, one for each close below.
  QSignalSpy closed(&window, &ResultChartWindow::closed);

  // First showing: centred on the main window.
  window.show_current();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.frameGeometry().center(), main.frameGeometry().center());
  window.close();
  QCOMPARE(closed.count(), 1);

  // A placed window keeps its place.
  const QRect frame(300, 60, 420, 320);
  // After place, the window is shown with the given frame, and its top-left corner stays where it
  // was put.
  window.place(frame);
  // show_on both turns to the page and shows the window.
  window.show_on(Page::kMeasuring);
  QCOMPARE(window.current_page(), Page::kMeasuring);
  QCOMPARE(window.frameGeometry().topLeft(), frame.topLeft());
  window.close();

  // Asked to, the next showing centres it on the desktop.
  window.recentre_next_show();
  window.show_current();
  QCOMPARE(window.frameGeometry().center(), main.screen()->availableGeometry().center());
  QCOMPARE(window.current_page(), Page::kMeasuring);
  window.close();
  // Each of the three closes emitted closed once.
  QCOMPARE(closed.count(), 3);
}

void ResultChartWindowTest::logFieldsStaySeparate_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("log");
  QTest::newRow("batch log") << int(Page::kAverage) << batch_log();
  QTest::newRow("performance test log") << int(Page::kAverage) << perf_test_log();
  QTest::newRow("enumeration log") << int(Page::kIndex) << enumeration_log();
  // Whatever the font, some of these end just short of a default tab stop.
  QString lengths;
  for (int n = 1; n <= 40; ++n) lengths += QString(n, u'8') + QLatin1Char('\t');
  QTest::newRow("fields of every length") << int(Page::kAverage) << lengths + QStringLiteral("x");
}

// Guards against "Machine:118Orders:372" and "6.37777e+068267": tab stops
// narrower than the fields ran neighbouring fields together on screen.
void ResultChartWindowTest::logFieldsStaySeparate() {
  QFETCH(int, page);
  QFETCH(QString, log);
  const auto p = static_cast<Page>(page);
  // The main window has the size of a small laptop screen, on which the logs are read.
  QWidget main;
  main.setGeometry(0, 0, 1366, 740);
  main.show();
  ResultChartWindow window(&main);
  window.load_log(p, log);
  window.show_on(p);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The pane keeps the text exactly as loaded, so the gaps checked below come from tab stops and
  // not from inserted spaces.
  QCOMPARE(window.log_text(p), log);  // shown as written

  QPlainTextEdit* pane = window.log_pane(p);
  // A gap of about one space is the least that keeps two fields readable as separate.
  const qreal blank = QFontMetricsF(pane->font()).horizontalAdvance(QLatin1Char(' '));
  QTextDocument* document = pane->document();
  int tabs = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // Asking for the block's rectangle makes the document lay the block out. Without this the line
    // below could be invalid.
    document->documentLayout()->blockBoundingRect(block);  // lays the line out
    // Only the first line of each block is measured, so the check holds as long as the log lines
    // do not wrap.
    const QTextLine line = block.layout()->lineAt(0);
    const QString text = block.text();
    for (qsizetype i = text.indexOf(QLatin1Char('\t')); i >= 0;
         i = text.indexOf(QLatin1Char('\t'), i + 1)) {
      if (i == 0 || text[i - 1] == QLatin1Char('\t')) continue;  // no field before it
      ++tabs;
      // The x position at the tab is where the previous field ends, and the x position one
      // character later is where the next field starts. The tab's width is the difference between
      // them.
      const qreal field_end = line.cursorToX(static_cast<int>(i));
      const qreal next_field = line.cursorToX(static_cast<int>(i) + 1);
      QVERIFY2(next_field - field_end >= blank * 0.9,
               qPrintable(text.left(i) + QStringLiteral(" | ") + text.mid(i + 1)));
    }
  }
  // More than five tabs must have been measured, so a log that was not laid out cannot pass by
  // checking nothing.
  QVERIFY(tabs > 5);
  // The screenshot is named after the data row, so each log gets its own image.
  testing::save_screenshot(&window, QStringLiteral("result_chart_log_") + QTest::currentDataTag());
}

void ResultChartWindowTest::seriesSelectorCarriesTheSeriesColours() {
  ResultChartWindow window(nullptr);
  window.show_on(Page::kObjValues);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QComboBox* selector = window.series_selector();
  // Opens the selector's list so that its rows, with their swatches, are painted.
  selector->showPopup();
  QAbstractItemView* list = selector->view();
  QVERIFY(QTest::qWaitForWindowExposed(list->window()));
  // Grabs the viewport only, so the coordinates of visualRect can be used as image coordinates
  // without any offset.
  const QImage image = list->viewport()->grab().toImage();
  testing::save_screenshot(list->window(), QStringLiteral("result_chart_series_list"));

  // Along the middle of each entry: the swatch's frame, then its colours.
  const QList<QColor> colours = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 255),
                                 QColor(255, 128, 0), QColor(128, 128, 128)};
  // The frame colour marks where a swatch begins and ends, so the scan can find it without knowing
  // its position.
  const QRgb frame = ResultChartWindow::kSwatchFrame.rgb();
  for (int entry = 0; entry < selector->count(); ++entry) {
    const QRect row = list->visualRect(selector->model()->index(entry, 0));
    const int y = row.center().y();
    int x = row.left();
    while (x < row.left() + 60 && image.pixel(x, y) != frame) ++x;
    QVERIFY2(x < row.left() + 60, qPrintable(selector->itemText(entry)));
    while (image.pixel(x, y) == frame) ++x;
    QList<QColor> seen;
    // Collects pixels until the frame's right edge, or the end of the row if there is no edge.
    for (; image.pixel(x, y) != frame && x < row.right(); ++x) {
      const QColor c = QColor(image.pixel(x, y));
      // Runs of one colour are collapsed, so a band of any width counts once and the list holds
      // the colours in order.
      if (seen.isEmpty() || seen.back() != c) seen.append(c);
    }
    // "All Obj. Functions" carries all five colours, every other entry its own.
    const QList<QColor> expected = entry == 0 ? colours : QList<QColor>{colours[entry - 1]};
    QCOMPARE(seen, expected);
  }
  selector->hidePopup();
}

void ResultChartWindowTest::chartsNameTheirAxesAndShareOneTheme() {
  ResultChartWindow window(nullptr);
  // The three charts name their axes. The history chart uses step numbers on x, and the other two
  // use improvements or iterations against the number of late jobs.
  const std::pair<Page, QStringList> titles[] = {
      {Page::kObjValues, {"Step", "Value"}},
      {Page::kBestObjValues, {"Improvement", "Num. of late jobs"}},
      {Page::kMeasuring, {"Iteration", "Num. of late jobs"}}};
  for (const auto& [page, expected] : titles) {
    QChart* chart = window.chart(page);
    QCOMPARE(chart->axes(Qt::Horizontal).front()->titleText(), expected[0]);
    QCOMPARE(chart->axes(Qt::Vertical).front()->titleText(), expected[1]);
    // Every chart must share the history chart's theme, and that theme is the dark one.
    QCOMPARE(chart->theme(), window.chart(Page::kObjValues)->theme());
  }
  QCOMPARE(window.chart(Page::kMeasuring)->theme(), QChart::ChartThemeDark);

  // Guards against an unlabelled top of the value axis: it ends on a tick.
  RunStatus status = search_status(5, 3);
  // Four slots with slot 0 unused, matching improvement_count 4 from search_status(5, 3). The
  // largest improvement becomes 12.
  status.improvement_list = {0, 12, 11, 9};
  window.fill_from_run(status);
  // The largest bar is also 12, so each of the three charts gets the same top value to round.
  window.fill_from_run(perf_status({12, 7}, {9, 8}, {3, 2}));
  for (const Page page : {Page::kObjValues, Page::kBestObjValues, Page::kMeasuring}) {
    QValueAxis* y = axis(window.chart(page), Qt::Vertical);
    // Every axis must cover 12.
    QVERIFY(y->max() >= 12);
    // Counting whole tick intervals from the anchor must land exactly on the top. For example,
    // anchor 0, interval 5 and top 15 pass, while a top of 13 would fail.
    QCOMPARE(std::fmod(y->max() - y->tickAnchor(), y->tickInterval()), 0.0);
  }
}

void ResultChartWindowTest::closeButtonClosesLikeTheTitleBar() {
  QWidget main;
  main.setGeometry(0, 0, 1366, 740);
  main.show();
  ResultChartWindow window(&main);
  QSignalSpy closed(&window, &ResultChartWindow::closed);
  window.show_current();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The window exposes its own Close button, which should do what the title bar's close does.
  QPushButton* close = window.close_button();
  QCOMPARE(close->text(), QStringLiteral("Close"));
  // At the bottom right of the window.
  const QRect at(close->mapTo(&window, QPoint(0, 0)), close->size());
  // Within 20 pixels of the right and bottom edges means the button sits at the bottom right
  // corner.
  QVERIFY(window.width() - (at.x() + at.width()) < 20);
  QVERIFY(window.height() - (at.y() + at.height()) < 20);

  // A click hides the window and emits closed once, as the title bar does.
  QTest::mouseClick(close, Qt::LeftButton);
  QVERIFY(!window.isVisible());
  QCOMPARE(closed.count(), 1);
}

void ResultChartWindowTest::turnsToThePageTheRunFilled_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("before");
  QTest::addColumn<int>("after");
  // Adds one row with the run kind, the page showing before the run, and the page expected after
  // it.
  const auto row = [](const char* name, RunKind kind, Page before, Page after) {
    QTest::newRow(name) << int(kind) << int(before) << int(after);
  };
  // Guards against opening after a batch run or a test on an empty chart.
  row("batch from an empty chart", RunKind::kBatch, Page::kObjValues, Page::kAverage);
  row("test from an empty chart", RunKind::kPerfTest, Page::kObjValues, Page::kAverage);
  // A performance test also fills the "Measuring" bars, so that page is kept.
  row("test keeps its chart", RunKind::kPerfTest, Page::kMeasuring, Page::kMeasuring);
  // A search fills the history and the improvements and writes the "Index" log. Each of those
  // pages is kept, and any other page turns to "Obj. values".
  row("search from a test's log", RunKind::kSearch, Page::kAverage, Page::kObjValues);
  row("search keeps its log", RunKind::kSearch, Page::kIndex, Page::kIndex);
  row("search keeps its improvements", RunKind::kSearch, Page::kBestObjValues,
      Page::kBestObjValues);
  // An enumeration draws nothing and only writes its log, so it turns to "Index".
  row("enumeration to its log", RunKind::kEnumeration, Page::kObjValues, Page::kIndex);
}

void ResultChartWindowTest::turnsToThePageTheRunFilled() {
  QFETCH(int, kind);
  QFETCH(int, before);
  QFETCH(int, after);
  ResultChartWindow window(nullptr);
  // Shows the window on the starting page and closes it, so the page is set while the window stays
  // hidden, as it is when a run ends.
  window.show_on(static_cast<Page>(before));
  window.close();
  window.turn_to_page_filled_by(static_cast<RunKind>(kind));
  QCOMPARE(window.current_page(), static_cast<Page>(after));
}

void ResultChartWindowTest::screenshots() {
  QWidget main;
  main.setGeometry(0, 0, 1366, 740);
  main.show();
  ResultChartWindow window(&main);

  // 50 steps keep the point labels readable in the first screenshot.
  window.fill_from_run(search_status(50, 9));
  window.show_on(Page::kObjValues);
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  testing::save_screenshot(&window, QStringLiteral("result_chart_obj_values"));
  window.show_on(Page::kBestObjValues);
  testing::save_screenshot(&window, QStringLiteral("result_chart_best_obj_values"));

  // The sample log fills the "Index" page for its screenshot.
  window.load_log(Page::kIndex, log_sample());
  window.show_on(Page::kIndex);
  testing::save_screenshot(&window, QStringLiteral("result_chart_index"));

  // Six iterations per algorithm give three groups of six bars.
  window.fill_from_run(
      perf_status({14, 12, 15, 13, 16, 12}, {9, 8, 10, 9, 9, 7}, {4, 3, 5, 2, 4, 3}));
  window.show_on(Page::kMeasuring);
  testing::save_screenshot(&window, QStringLiteral("result_chart_measuring"));

  // 400 steps replace the 50, giving the long-run picture without point labels.
  window.fill_from_run(search_status(400, 30));
  window.show_on(Page::kObjValues);
  testing::save_screenshot(&window, QStringLiteral("result_chart_obj_values_long_run"));
  QVERIFY(window.isVisible());
}

}  // namespace vema

// Builds the QApplication that the widget tests need, runs every slot in declaration order, and
// returns the number of failed tests.
QTEST_MAIN(vema::ResultChartWindowTest)
#include "result_chart_window_test.moc"
