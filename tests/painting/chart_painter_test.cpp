// The chart painter drawn into images: the colours at chosen points of a
// known small schedule (setup, late, in-time, calendar and frozen bars, an
// empty place), a click at a bar's middle hitting that bar, the chart
// colours read at painting time, the utilisation bars, and charts as PNG,
// SVG and PDF files.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <utility>

#include "viewer/chart_fixture.h"
#include "viewer/windows/painting/chart_file.h"
#include "viewer/windows/painting/chart_look.h"
#include "viewer/windows/painting/gantt_painter.h"
#include "viewer/windows/painting/utilisation_painter.h"

namespace vema {

class ChartPainterTest : public QObject {
  Q_OBJECT

 private slots:
  void bars_have_their_colours_and_a_click_hits_them_data();
  void bars_have_their_colours_and_a_click_hits_them();
  void chart_colours_are_read_when_painting();
  void three_dimensional_bars_keep_their_front_colour();
  void utilisation_bars_have_their_series_colours();
  void charts_as_files();
  void an_empty_chart_says_why_without_row_labels();
  void marks_read_on_thin_and_thick_bars();
};

namespace {

constexpr QSize kSize(800, 500);

// The machine chart of the fixture with every machine, marks off (so that no
// text covers a sampled pixel) and bars 12 pixels thick.
struct MachineChart {
  testing::ChartShop shop;
  GanttSeries current;
  GanttSeries initial;
  GanttPicture picture;

  explicit MachineChart(bool frozen = true) {
    if (frozen) shop.machines[1].frozen_tasks = 1;
    const ChartRecords records{shop.schedule, shop.orders, shop.jobs, shop.machines};
    draw_machine_chart(records, Selection(4, 1), 0, current);
    initial.reset(0, 0.5);
    initial.active = false;
    GanttExtent extent;
    extent.add(current);
    const GanttView view = fit_view(extent);
    picture.kind = GanttKind::kMachine;
    picture.current = &current;
    picture.initial = &initial;
    picture.time = view.time;
    picture.rows = view.rows;
    picture.pointer_height = 6;
    picture.marks_visible = false;
  }

  QImage paint() const {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    paint_gantt(p, QRectF(QPointF(0, 0), QSizeF(kSize)), picture);
    return image;
  }
};

}  // namespace

void ChartPainterTest::bars_have_their_colours_and_a_click_hits_them_data() {
  QTest::addColumn<double>("time");
  QTest::addColumn<double>("row");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<int>("kind");  // -1: nothing there
  const auto kind = [](BarKind k) { return static_cast<int>(k); };
  QTest::newRow("setup, machine 1") << 2.5 << 1.0 << QColor(255, 128, 0) << kind(BarKind::kSetup);
  QTest::newRow("in time, job 2 ending at its due time")
      << 22.5 << 1.0 << QColor(0, 255, 0) << kind(BarKind::kProcessing);
  QTest::newRow("late, job 1 step 2")
      << 28.0 << 2.0 << QColor(255, 0, 0) << kind(BarKind::kProcessing);
  QTest::newRow("calendar interval 2 of machine 2")
      << 150.0 << 2.2 << QColor(128, 128, 128) << kind(BarKind::kCalendar);
  QTest::newRow("frozen marker over machine 1's first task")
      << 10.0 << 1.2 << QColor(255, 255, 0) << kind(BarKind::kFrozenMarker);
  // Away from the grid lines (every 50 time units, and between machines).
  QTest::newRow("empty place") << 165.0 << 2.45 << chart_look::kPlotBackground << -1;
  QTest::newRow("machine without calendar, after its task")
      << 165.0 << 3.2 << chart_look::kPlotBackground << -1;
}

void ChartPainterTest::bars_have_their_colours_and_a_click_hits_them() {
  QFETCH(double, time);
  QFETCH(double, row);
  QFETCH(QColor, colour);
  QFETCH(int, kind);
  const MachineChart chart;
  const QImage image = chart.paint();
  const GanttLayout layout(QRectF(QPointF(0, 0), QSizeF(kSize)), chart.picture, &image);
  const int x = static_cast<int>(layout.x_of(time));
  const int y = static_cast<int>(layout.y_of(row));
  QCOMPARE(image.pixelColor(x, y), colour);
  // A click there hits the bar of that colour.
  const double half = painted_half_height(chart.picture, layout) * layout.rows_per_pixel();
  const GanttHit hit = hit_chart(chart.current, chart.initial, layout.time_at(x + 0.5),
                                 layout.row_at(y + 0.5), half, 2 * layout.time_per_pixel());
  if (kind < 0) {
    QCOMPARE(hit.bar, -1);
    return;
  }
  QCOMPARE(hit.series, 0);
  const GanttBar& bar = chart.current.bars[static_cast<size_t>(hit.bar)];
  QCOMPARE(static_cast<int>(bar.kind), kind);
  QVERIFY(bar.start <= time && time <= bar.end);
  // ... and so does a click at that bar's middle.
  const int cx = static_cast<int>(layout.x_of((bar.start + bar.end) / 2.0));
  const int cy = static_cast<int>(layout.y_of(bar.row));
  const GanttHit centre = hit_chart(chart.current, chart.initial, layout.time_at(cx + 0.5),
                                    layout.row_at(cy + 0.5), half, 2 * layout.time_per_pixel());
  QCOMPARE(centre.bar, hit.bar);
}

void ChartPainterTest::chart_colours_are_read_when_painting() {
  MachineChart chart(false);
  chart.picture.colours[ChartColour::kLate] = 0xFF0000;  // blue as 0x00BBGGRR
  chart.picture.colours[ChartColour::kSetup] = 0x00FF00;
  const QImage image = chart.paint();
  const GanttLayout layout(QRectF(QPointF(0, 0), QSizeF(kSize)), chart.picture, &image);
  QCOMPARE(image.pixelColor(static_cast<int>(layout.x_of(28)), static_cast<int>(layout.y_of(2))),
           QColor(0, 0, 255));
  QCOMPARE(image.pixelColor(static_cast<int>(layout.x_of(2.5)), static_cast<int>(layout.y_of(1))),
           QColor(0, 255, 0));
}

void ChartPainterTest::three_dimensional_bars_keep_their_front_colour() {
  MachineChart chart;
  chart.picture.view_3d = true;
  const QImage image = chart.paint();
  const GanttLayout layout(QRectF(QPointF(0, 0), QSizeF(kSize)), chart.picture, &image);
  QCOMPARE(image.pixelColor(static_cast<int>(layout.x_of(28)), static_cast<int>(layout.y_of(2))),
           QColor(255, 0, 0));
}

void ChartPainterTest::utilisation_bars_have_their_series_colours() {
  testing::ChartShop shop;
  const UtilisationChart data = utilisation_chart(shop.schedule, shop.machines, 38);
  UtilisationPicture picture;
  picture.chart = &data;
  picture.first = 1;
  picture.last = 3;
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    paint_utilisation(p, QRectF(QPointF(0, 0), QSizeF(kSize)), picture);
  }
  // Machine 1's four bars: find each series' colour along a line just above
  // the value axis, in series order from the left.
  const QList<QColor> want = {QColor(0, 255, 0), QColor(255, 128, 0), QColor(255, 0, 0),
                              QColor(128, 128, 128)};
  QList<QColor> seen;
  int y = kSize.height() - 1;
  while (y > 0 && image.pixelColor(kSize.width() / 2, y) != chart_look::kFrame) --y;
  y -= 3;  // inside the plot, above its frame
  for (int x = 0; x < kSize.width() / 3 && seen.size() < 4; ++x) {
    const QColor c = image.pixelColor(x, y);
    if (want.contains(c) && (seen.isEmpty() || seen.back() != c)) seen.append(c);
  }
  QCOMPARE(seen, want);
}

void ChartPainterTest::charts_as_files() {
  const MachineChart chart;
  const ChartPainting paint = [&](QPainter& p, const QRectF& area) {
    paint_gantt(p, area, chart.picture);
  };
  const QByteArray png = render_chart(ChartFileFormat::kPng, kSize, "Machine Gantt", paint);
  QVERIFY(png.startsWith("\x89PNG"));
  QImage back;
  QVERIFY(back.loadFromData(png, "PNG"));
  QCOMPARE(back.size(), kSize);
  const QByteArray svg = render_chart(ChartFileFormat::kSvg, kSize, "Machine Gantt", paint);
  QVERIFY(svg.startsWith("<?xml"));
  QVERIFY(svg.contains("<title>Machine Gantt</title>"));
  const QByteArray pdf = render_chart(ChartFileFormat::kPdf, kSize, "Machine Gantt", paint);
  QVERIFY(pdf.startsWith("%PDF"));
  QVERIFY(render_chart(ChartFileFormat::kPng, QSize(0, 10), "x", paint).isEmpty());

  QCOMPARE(chart_format_of("a/b.PNG"), std::optional(ChartFileFormat::kPng));
  QCOMPARE(chart_format_of("plan.svg"), std::optional(ChartFileFormat::kSvg));
  QCOMPARE(chart_format_of("plan.pdf"), std::optional(ChartFileFormat::kPdf));
  QVERIFY(!chart_format_of("plan.bmp"));
  QVERIFY(!chart_format_of("folder.png/plan"));
  // A file that cannot be written leaves nothing behind and says so.
  QTemporaryDir dir;
  const std::string missing = dir.filePath("no/such/chart.png").toStdString();
  QVERIFY(!write_chart_file(missing, ChartFileFormat::kPng, kSize, "x", paint).ok);
  const std::string path = dir.filePath("chart.pdf").toStdString();
  QVERIFY(write_chart_file(path, ChartFileFormat::kPdf, kSize, "x", paint).ok);
  QVERIFY(QFileInfo(QString::fromStdString(path)).size() > 0);
}

void ChartPainterTest::an_empty_chart_says_why_without_row_labels() {
  testing::ChartShop shop;
  const ChartRecords records{shop.schedule, shop.orders, shop.jobs, shop.machines};
  GanttSeries none;
  draw_machine_chart(records, Selection(4, 0), 0, none);
  GanttSeries initial;
  initial.reset(0, 0.5);
  initial.active = false;
  GanttExtent extent;
  extent.add(none);
  const GanttView view = fit_view(extent);
  GanttPicture picture;
  picture.kind = GanttKind::kMachine;
  picture.current = &none;
  picture.initial = &initial;
  picture.time = view.time;
  picture.rows = view.rows;
  picture.notice = nothing_selected_notice(GanttKind::kMachine);
  const ChartPainting paint = [&](QPainter& p, const QRectF& area) {
    paint_gantt(p, area, picture);
  };
  const QByteArray svg = render_chart(ChartFileFormat::kSvg, kSize, "Machine Gantt", paint);
  QVERIFY(svg.contains("No machine is overloaded"));
  QVERIFY(!svg.contains(">M1<"));  // no row stands for machine 1
  // With bars the rows are labelled again.
  const MachineChart chart;
  const QByteArray drawn =
      render_chart(ChartFileFormat::kSvg, kSize, "Machine Gantt",
                   [&](QPainter& p, const QRectF& area) { paint_gantt(p, area, chart.picture); });
  QVERIFY(drawn.contains(">M1<"));
}

// Guards against white marks on a dark bar thinner than its mark, which
// stand mostly on the light background: such a mark is black; on a thick
// dark bar it is white.
void ChartPainterTest::marks_read_on_thin_and_thick_bars() {
  const auto mark_pixels = [](int pointer_height) {
    MachineChart chart(false);
    chart.picture.colours[ChartColour::kLate] = colour_of(0, 0, 128);  // navy
    chart.picture.marks_visible = true;
    chart.picture.pointer_height = pointer_height;
    const QImage image = chart.paint();
    const GanttLayout layout(QRectF(QPointF(0, 0), QSizeF(kSize)), chart.picture, &image);
    // Around the middle of the late bar of machine 2 (18 to 38), job 1's mark.
    const int x = static_cast<int>(layout.x_of(28));
    const int y = static_cast<int>(layout.y_of(2));
    int light = 0, dark = 0;
    for (int dx = -8; dx <= 8; ++dx) {
      for (int dy = -8; dy <= 8; ++dy) {
        const QColor c = image.pixelColor(x + dx, y + dy);
        if (c.lightness() > 245) ++light;  // above the background's lightness
        if (c.lightness() < 20) ++dark;
      }
    }
    return std::pair{light, dark};
  };
  const auto [thin_light, thin_dark] = mark_pixels(2);
  QCOMPARE(thin_light, 0);
  QVERIFY(thin_dark > 0);
  QVERIFY(mark_pixels(12).first > 0);
}

}  // namespace vema

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  vema::ChartPainterTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "chart_painter_test.moc"
