/*
 * Paints a Gantt picture into any rectangle of any painter. A layout sets margins for the title
 * and axes and maps times and row numbers to pixels and back. The axes are drawn with grid lines
 * and labels, and the visible bars of both series are sorted into buckets of pixel rectangles, one
 * bucket per series and colour. The buckets are painted in a fixed layer order, either flat
 * (outlined when thick enough) or as 3-D boxes. Marks are then placed in the reverse order, so
 * bars on top get their marks first, and a mark grid keeps marks from overlapping.
 */
#include "viewer/windows/painting/gantt_painter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "viewer/windows/painting/chart_look.h"
#include "viewer/windows/painting/paint_support.h"

namespace vema {

// For these three lookups, a value outside the three kinds gives an empty string.
const char* gantt_title(GanttKind kind) {
  switch (kind) {
    case GanttKind::kJob:
      return "Job Gantt";
    case GanttKind::kMachine:
      return "Machine Gantt";
    case GanttKind::kOrder:
      return "Order Gantt";
  }
  return "";
}

const char* gantt_axis_title(GanttKind kind) {
  switch (kind) {
    case GanttKind::kJob:
      return "Job";
    case GanttKind::kMachine:
      return "Machine";
    case GanttKind::kOrder:
      return "Order";
  }
  return "";
}

const char* gantt_row_prefix(GanttKind kind) {
  switch (kind) {
    case GanttKind::kJob:
      return "J";
    case GanttKind::kMachine:
      return "M";
    case GanttKind::kOrder:
      return "O";
  }
  return "";
}

namespace {

// A series counts only when it is present, active and has at least one bar.
bool has_bars(const GanttSeries* s) { return s != nullptr && s->active && !s->bars.empty(); }

// The number of rows the axis is labelled for: the larger object count of the two series, and at
// least 1, so an empty picture still has one row.
int object_count(const GanttPicture& p) {
  int n = p.current != nullptr ? p.current->objects : 0;
  if (p.initial != nullptr) n = std::max(n, p.initial->objects);
  return std::max(n, 1);
}

// Makes a range safe to divide by. An empty, reversed or non-finite range becomes one unit wide
// from its low end, and a non-finite low end gives 0..1. Example: {5, 5} becomes {5, 6}, and {NaN,
// 3} first becomes {NaN, NaN} and then {0, 1}.
AxisRange usable(AxisRange r) {
  if (!(r.span() > 0) || !std::isfinite(r.lo) || !std::isfinite(r.hi)) r = {r.lo, r.lo + 1};
  if (!std::isfinite(r.lo)) r = {0, 1};
  return r;
}

}  // namespace

// The left margin fits the rotated axis title, the label of the highest row number and gaps. The
// top margin fits the title, and the bottom fits the tick labels and the axis title. The plot is
// at least 10 pixels each way, so a tiny area never gives the mappings below a zero or negative
// size to divide by.
GanttLayout::GanttLayout(const QRectF& area, const GanttPicture& picture,
                         const QPaintDevice* device)
    : time_(usable(picture.time)), rows_(usable(picture.rows)) {
  const QFontMetricsF title = font_metrics(chart_look::title_font(), device);
  const QFontMetricsF axis_title = font_metrics(chart_look::axis_title_font(), device);
  const QFontMetricsF labels = font_metrics(chart_look::axis_label_font(), device);
  const QString widest =
      qstring_of(row_label(gantt_row_prefix(picture.kind), object_count(picture)));
  const double left = axis_title.height() + 10 + labels.horizontalAdvance(widest) + 8;
  const double top = title.height() + 14;
  const double bottom = labels.height() + axis_title.height() + 14;
  const double right = 18;
  plot_ = QRectF(area.left() + left, area.top() + top, std::max(10.0, area.width() - left - right),
                 std::max(10.0, area.height() - top - bottom));
}

// Linear maps between the ranges and the plot: time grows to the right and rows grow downward.
// Example: time 0..100 on a plot 200 pixels wide starting at x = 50 puts t = 25 at 50 + 0.25 * 200
// = 100; time_at undoes this.
double GanttLayout::x_of(double t) const {
  return plot_.left() + (t - time_.lo) / time_.span() * plot_.width();
}
double GanttLayout::y_of(double row) const {
  return plot_.top() + (row - rows_.lo) / rows_.span() * plot_.height();
}
double GanttLayout::time_at(double x) const {
  return time_.lo + (x - plot_.left()) / plot_.width() * time_.span();
}
double GanttLayout::row_at(double y) const {
  return rows_.lo + (y - plot_.top()) / plot_.height() * rows_.span();
}
double GanttLayout::rows_per_pixel() const { return rows_.span() / plot_.height(); }
double GanttLayout::time_per_pixel() const { return time_.span() / plot_.width(); }

// Half a bar's thickness in pixels: the requested pointer height, but at most 40% of a row so rows
// keep a gap, and at least half a pixel. Example: pointer height 4 at 5 pixels per row gives
// min(4, 2) = 2.
double painted_half_height(const GanttPicture& picture, const GanttLayout& layout) {
  const double pixels_per_row = 1 / layout.rows_per_pixel();
  return std::max(0.5, std::min<double>(picture.pointer_height, 0.4 * pixels_per_row));
}

namespace {

// The number of BarColour roles. Buckets are indexed series * kColours + colour, so current bars
// fill slots 0..5 and initial bars slots 6..11.
constexpr int kColours = 6;

// The bars of one colour of one series that are in view, as pixel
// rectangles, in painting order.
struct Bucket {
  std::vector<QRect> rects;
  std::vector<const GanttBar*> bars;
};

// Paint order: layer by layer, the current series before the initial one,
// the colours of a layer in their enum order.
std::vector<std::pair<int, int>> paint_order() {
  // Later layers are painted over earlier ones. paint_gantt builds this list once, in a static.
  std::vector<std::pair<int, int>> order;  // (series, colour)
  for (int layer = 0; layer < kBarLayers; ++layer) {
    for (int series = 0; series < 2; ++series) {
      for (int c = 0; c < kColours; ++c) {
        if (bar_layer(static_cast<BarColour>(c)) == layer) order.emplace_back(series, c);
      }
    }
  }
  return order;
}

// Fills the buckets of one series with pixel rectangles for the bars that can be seen. Only
// objects whose rows, shifted by the series' offset, fall within the row view are scanned.
// s.begin[k] and s.end[k] bound the bars of object k, and objects are numbered from 1.
void collect(const GanttSeries& s, int series, const GanttLayout& layout, const GanttPicture& pic,
             std::array<Bucket, 2 * kColours>& buckets) {
  if (!s.active || s.objects == 0) return;
  const QRectF& plot = layout.plot();
  const double h = painted_half_height(pic, layout);
  const double half_rows = h * layout.rows_per_pixel();
  // The row window in object numbers: the offset is taken away, and half a bar's height in rows
  // (plus 0.2 at the top) is added, so bars that are only partly in view still count. Example:
  // rows 0.5..10.5, offset 0 and half_rows 0.1 give 0.2..10.6, so objects 1 to 11 are scanned,
  // capped at the object count.
  const double lo_row = pic.rows.lo - s.offset - 0.2 - half_rows;
  const double hi_row = pic.rows.hi - s.offset + half_rows;
  // Nothing is visible when the window lies wholly above object 1 or below the last object; the
  // negated tests also reject NaN.
  if (!(hi_row >= 1) || !(lo_row <= s.objects)) return;
  const int from = lo_row < 1 ? 1 : static_cast<int>(std::floor(lo_row));
  const int to = hi_row > s.objects ? s.objects : static_cast<int>(std::ceil(hi_row));
  // Bars up to two pixels outside the time view are kept so their ends still show.
  const double margin = 2 * layout.time_per_pixel();
  const double t_lo = pic.time.lo - margin, t_hi = pic.time.hi + margin;
  const int thickness = std::max(1, static_cast<int>(std::lround(2 * h)));
  // x is clamped to 4 pixels outside the plot so distant bars do not give huge rectangles; the
  // clip in paint_gantt trims the rest.
  const double x_min = plot.left() - 4, x_max = plot.right() + 4;
  // Objects from the last to the first: the order the bars were added in.
  for (int k = to; k >= from; --k) {
    const int end = s.end[static_cast<size_t>(k)];
    for (int i = s.begin[static_cast<size_t>(k)]; i < end; ++i) {
      const GanttBar& b = s.bars[static_cast<size_t>(i)];
      const double lo = std::min(b.start, b.end), hi = std::max(b.start, b.end);
      if (hi < t_lo || lo > t_hi) continue;
      const double x0 = std::clamp(layout.x_of(lo), x_min, x_max);
      const double x1 = std::clamp(layout.x_of(hi), x_min, x_max);
      const int ix0 = static_cast<int>(std::lround(x0));
      // Every bar is at least one pixel wide, so a zero-length or reversed bar still shows.
      const int ix1 = std::max(ix0 + 1, static_cast<int>(std::lround(x1)));
      // Bars are centred on their row's y, and all bars share one whole-pixel thickness.
      const int iy0 = static_cast<int>(std::lround(layout.y_of(b.row) - h));
      Bucket& bucket = buckets[static_cast<size_t>(series * kColours + static_cast<int>(b.colour))];
      bucket.rects.emplace_back(ix0, iy0, ix1 - ix0, thickness);
      // The bar's address is kept beside its rectangle for the marks, so the series must not
      // change until painting ends.
      bucket.bars.push_back(&b);
    }
  }
}

// Scratch room for painting bars, kept over the buckets of one painting.
struct BarScratch {
  // Reused from bucket to bucket, so the lists keep their capacity instead of reallocating for
  // each colour.
  std::vector<QRect> outer;
  std::vector<QRect> inner;
};

void paint_bars_flat(QPainter& p, const Bucket& bucket, const QColor& colour, bool outlined,
                     BarScratch& scratch) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  if (!outlined) {
    p.drawRects(bucket.rects.data(), static_cast<int>(bucket.rects.size()));
    return;
  }
  // Outlined bars as two fills, the outline colour and the bar's colour one
  // pixel inside it: filling is much cheaper than stroking outlines. Bars
  // too narrow for an inside are filled in the bar's colour only.
  scratch.outer.clear();
  scratch.inner.clear();
  for (const QRect& r : bucket.rects) {
    // Example: a 10 by 6 bar becomes a 10 by 6 outline fill plus an 8 by 4 inner fill, while a
    // 2-pixel-wide bar goes only to the inner list.
    if (r.width() >= 3) {
      scratch.outer.push_back(r);
      scratch.inner.push_back(r.adjusted(1, 1, -1, -1));
    } else {
      scratch.inner.push_back(r);
    }
  }
  p.setBrush(chart_look::kBarOutline);
  p.drawRects(scratch.outer.data(), static_cast<int>(scratch.outer.size()));
  p.setBrush(colour);
  p.drawRects(scratch.inner.data(), static_cast<int>(scratch.inner.size()));
}

// Each bar becomes a box seen from above and to the right. A darker side face and a lighter top
// face are shifted up and right by depth pixels, then the front face is drawn over them, all with
// a cosmetic outline pen.
void paint_bars_3d(QPainter& p, const Bucket& bucket, const QColor& colour, int depth) {
  const QColor top = colour.lighter(125), side = colour.darker(135);
  p.setPen(QPen(chart_look::kBarOutline, 0));
  for (const QRect& r : bucket.rects) {
    const double x0 = r.left(), x1 = r.left() + r.width(), y0 = r.top(), y1 = r.top() + r.height();
    const double d = depth;
    p.setBrush(side);
    p.drawPolygon(QPolygonF({{x1, y0}, {x1 + d, y0 - d}, {x1 + d, y1 - d}, {x1, y1}}));
    p.setBrush(top);
    p.drawPolygon(QPolygonF({{x0, y0}, {x0 + d, y0 - d}, {x1 + d, y0 - d}, {x1, y0}}));
    p.setBrush(colour);
    p.drawRect(QRectF(x0, y0, x1 - x0, y1 - y0));
  }
}

void paint_time_axis(QPainter& p, const GanttLayout& layout, const GanttPicture& pic,
                     const QRectF& area) {
  const QRectF& plot = layout.plot();
  const QFont label_font = chart_look::axis_label_font();
  const QFontMetricsF fm = font_metrics(label_font, p.device());
  // Ticks are spaced by nice_step, allowing at least 2 ticks and about one per 90 pixels. They
  // start at the first multiple of the step at or after the view's start, and the loop stops after
  // 200 ticks even if the step is tiny.
  const int max_ticks = std::max(2, static_cast<int>(plot.width() / 90));
  const double step = nice_step(pic.time.span(), max_ticks, 1);
  p.setFont(label_font);
  for (double t = std::ceil(pic.time.lo / step) * step, n = 0; t <= pic.time.hi && n < 200;
       t += step, ++n) {
    const double x = layout.x_of(t);
    p.setPen(QPen(chart_look::kGrid, 0));
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    p.setPen(QPen(chart_look::kFrame, 0));
    p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
    // Tick labels show time rounded to whole units.
    const QString text = qstring_of(format_grouped(std::llround(t)));
    const double w = fm.horizontalAdvance(text);
    p.setPen(chart_look::kText);
    // Under its tick, but never beyond the chart's edges.
    const double left = std::max(area.left(), std::min(x - w / 2 - 2, area.right() - w - 4));
    p.drawText(QRectF(left, plot.bottom() + 5, w + 4, fm.height()), Qt::AlignCenter, text);
  }
  const QFont title_font = chart_look::axis_title_font();
  p.setFont(title_font);
  const QFontMetricsF tm = font_metrics(title_font, p.device());
  p.drawText(QRectF(plot.left(), plot.bottom() + fm.height() + 8, plot.width(), tm.height()),
             Qt::AlignCenter, QStringLiteral("Time"));
}

void paint_row_axis(QPainter& p, const GanttLayout& layout, const GanttPicture& pic,
                    const QRectF& area) {
  const QRectF& plot = layout.plot();
  const QFont label_font = chart_look::axis_label_font();
  const QFontMetricsF fm = font_metrics(label_font, p.device());
  const double pixels_per_row = plot.height() / pic.rows.span();
  int step = 1;
  // The first step whose spacing fits a label plus 2 pixels is taken; when none fits, the last
  // one, 10000, stays. Example: 3 pixels per row and 14-pixel labels need 16 pixels, so 1, 2 and 5
  // (15 pixels) fail and 10 (30 pixels) is chosen.
  for (const int candidate : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000}) {
    step = candidate;
    if (candidate * pixels_per_row >= fm.height() + 2) break;
  }
  const int objects = object_count(pic);
  const bool initial = pic.initial != nullptr && pic.initial->active;
  // The separator between row k and row k + 1 sits lower when the initial series is shown.
  const double separator = initial ? 0.85 : 0.6;
  // Only whole row numbers from 1 to the object count that lie in the view are labelled.
  const double lo = std::max(1.0, std::ceil(pic.rows.lo - 1));
  const double hi = std::min<double>(objects, std::floor(pic.rows.hi));
  p.setFont(label_font);
  const char* prefix = gantt_row_prefix(pic.kind);
  // Without a bar no row is shown: no label stands for one.
  const bool rows_shown = has_bars(pic.current) || has_bars(pic.initial);
  for (double r = lo; r <= hi && rows_shown; r += 1) {
    const int k = static_cast<int>(r);
    // Separator lines appear only when every row is labelled and rows are at least 8 pixels apart,
    // and never after the last object.
    if (step == 1 && pixels_per_row >= 8 && k < objects) {
      const double ys = layout.y_of(k + separator);
      if (ys > plot.top() && ys < plot.bottom()) {
        p.setPen(QPen(chart_look::kGrid, 0));
        p.drawLine(QPointF(plot.left(), ys), QPointF(plot.right(), ys));
      }
    }
    if (k % step != 0) continue;
    const double y = layout.y_of(k);
    if (y < plot.top() - 0.5 || y > plot.bottom() + 0.5) continue;
    p.setPen(QPen(chart_look::kFrame, 0));
    p.drawLine(QPointF(plot.left() - 4, y), QPointF(plot.left(), y));
    p.setPen(chart_look::kText);
    p.drawText(QRectF(area.left(), y - fm.height() / 2, plot.left() - area.left() - 6, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, qstring_of(row_label(prefix, k)));
  }
  const QFont title_font = chart_look::axis_title_font();
  const QFontMetricsF tm = font_metrics(title_font, p.device());
  p.save();
  p.setFont(title_font);
  p.setPen(chart_look::kText);
  // The axis title is turned a quarter turn counterclockwise and centred on the plot's height;
  // save and restore undo the transform.
  p.translate(area.left() + 4, plot.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), tm.height()), Qt::AlignCenter,
             QString::fromLatin1(gantt_axis_title(pic.kind)));
  p.restore();
}

// The few characters marks are made of, measured and looked up once per
// painting instead of laying out every mark's text. On raster devices the
// marks are drawn as glyph runs, which need no text shaping; other devices
// (SVG, PDF) get real text.
class MarkGlyphs {
 public:
  // Widths come from the font metrics on every device. On a raster device they are replaced by the
  // raw font's advances, and glyph runs are used only when the raw font is valid and returns
  // glyphs and advances for all 13 characters.
  MarkGlyphs(const QFont& font, const QFontMetricsF& fm, bool raster) {
    const QString chars = QStringLiteral("0123456789-fw");
    for (QChar c : chars) widths_[c.toLatin1()] = fm.horizontalAdvance(c);
    if (!raster) return;
    raw_ = QRawFont::fromFont(font);
    if (!raw_.isValid()) return;
    const QList<quint32> indexes = raw_.glyphIndexesForString(chars);
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(indexes);
    if (indexes.size() != chars.size() || advances.size() != chars.size()) return;
    for (qsizetype i = 0; i < chars.size(); ++i) {
      const auto c = static_cast<unsigned char>(chars[i].toLatin1());
      glyph_[c] = indexes[i];
      widths_[c] = advances[i].x();
    }
    glyphs_ = true;
  }

  // Only the characters measured in the constructor have a width; any other character adds 0.
  double width(const std::string& text) const {
    double w = 0;
    for (char c : text) w += widths_[static_cast<unsigned char>(c)];
    return w;
  }

  // Glyphs are placed left to right from the baseline using the measured advances. The index and
  // position lists are reused between calls to avoid reallocating.
  void draw(QPainter& p, const QPointF& baseline, const std::string& text) {
    if (!glyphs_) {
      p.drawText(baseline, QString::fromLatin1(text));
      return;
    }
    indexes_.resize(static_cast<qsizetype>(text.size()));
    positions_.resize(static_cast<qsizetype>(text.size()));
    double x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      indexes_[static_cast<qsizetype>(i)] = glyph_[c];
      positions_[static_cast<qsizetype>(i)] = QPointF(x, 0);
      x += widths_[c];
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(indexes_);
    run.setPositions(positions_);
    p.drawGlyphRun(baseline, run);
  }

 private:
  std::array<double, 256> widths_{};
  std::array<quint32, 256> glyph_{};
  QRawFont raw_;
  bool glyphs_ = false;
  QList<quint32> indexes_;
  QList<QPointF> positions_;
};

// Within each bucket, marks are tried from the last rectangle to the first and centred on the
// visible part of their bar. A mark is skipped when its bar is narrower than the text plus 4
// pixels, when it would leave the plot, or when grid.take refuses its box.
void paint_marks(QPainter& p, const GanttLayout& layout, const GanttPicture& pic,
                 const std::array<Bucket, 2 * kColours>& buckets,
                 const std::vector<std::pair<int, int>>& order) {
  const QFont font = chart_look::mark_font(pic.mark_font_size);
  const QFontMetricsF fm = font_metrics(font, p.device());
  MarkGlyphs glyphs(font, fm,
                    p.paintEngine() != nullptr && p.paintEngine()->type() == QPaintEngine::Raster);
  const double narrowest = glyphs.width("1");
  const double text_height = fm.height();
  const double ascent = fm.ascent();
  const QRectF& plot = layout.plot();
  MarkGrid grid(plot);
  p.setFont(font);
  const int background = colour_value(chart_look::kPlotBackground);
  // The bars painted last are on top: their marks come first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Bucket& bucket = buckets[static_cast<size_t>(it->first * kColours + it->second)];
    if (bucket.rects.empty()) continue;
    // A mark taller than its bar stands on the background around it too.
    const int bar = bar_colour_value(static_cast<BarColour>(it->second), pic.colours);
    const QColor on_bar = qcolor_of(label_colour(bar));
    const QColor overhanging = qcolor_of(label_colour(bar, background));
    for (size_t i = bucket.rects.size(); i-- > 0;) {
      const QRectF visible = QRectF(bucket.rects[i]).intersected(plot);
      // A quick reject before the text is built: no mark fits a bar narrower than the width of "1"
      // plus 4 pixels.
      if (visible.width() < narrowest + 4) continue;
      const std::string text = mark_text(*bucket.bars[i]);
      const double w = glyphs.width(text);
      if (w + 4 > visible.width()) continue;
      const QRectF box(visible.center().x() - w / 2, visible.center().y() - text_height / 2, w,
                       text_height);
      if (!plot.contains(box) || !grid.take(box)) continue;
      // A bar thinner than the text gets the colour chosen against both the bar and the
      // background, since the text covers both.
      p.setPen(visible.height() < text_height ? overhanging : on_bar);
      glyphs.draw(p, QPointF(box.left(), box.top() + ascent), text);
    }
  }
}

}  // namespace

// Paints the whole chart. The painter's state is saved and restored, so callers keep their pen,
// font and clip.
void paint_gantt(QPainter& p, const QRectF& area, const GanttPicture& pic) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const GanttLayout layout(area, pic, p.device());
  // The axes, bars and marks work on a copy whose ranges are made usable in the same way as the
  // layout's, so all of them agree on the mapping.
  GanttPicture view = pic;
  view.time = usable(pic.time);
  view.rows = usable(pic.rows);
  const QRectF& plot = layout.plot();

  // The panel around the plot, then the plot: every pixel filled once.
  fill_around(p, area, plot, chart_look::kPanel);
  paint_chart_title(p, area, QString::fromLatin1(gantt_title(pic.kind)));
  p.fillRect(plot, chart_look::kPlotBackground);
  paint_time_axis(p, layout, view, area);
  paint_row_axis(p, layout, view, area);

  std::array<Bucket, 2 * kColours> buckets;
  if (view.current != nullptr) collect(*view.current, 0, layout, view, buckets);
  if (view.initial != nullptr) collect(*view.initial, 1, layout, view, buckets);
  static const std::vector<std::pair<int, int>> order = paint_order();
  p.save();
  // The clip is one pixel larger than the plot to the right and bottom, so bars reaching those
  // edges keep their last column and row.
  p.setClipRect(plot.adjusted(0, 0, 1, 1));
  const double half = painted_half_height(view, layout);
  // Outlines are drawn only for bars at least 4 pixels thick, and the 3-D depth is the half height
  // clamped to 2..8 pixels. Example: half 2.5 gives a 5-pixel bar, outlined, with depth 2.
  const bool outlined = 2 * half >= 4;
  const int depth = std::clamp(static_cast<int>(half), 2, 8);
  BarScratch scratch;
  for (const auto& [series, colour] : order) {
    const Bucket& bucket = buckets[static_cast<size_t>(series * kColours + colour)];
    if (bucket.rects.empty()) continue;
    const QColor c = bar_qcolor(static_cast<BarColour>(colour), view.colours);
    if (view.view_3d) {
      paint_bars_3d(p, bucket, c, depth);
    } else {
      paint_bars_flat(p, bucket, c, outlined, scratch);
    }
  }
  // Marks come after all bars so no bar covers them; the notice comes last, over everything, still
  // inside the clip.
  if (view.marks_visible) paint_marks(p, layout, view, buckets, order);
  if (!view.notice.empty()) {
    p.setFont(chart_look::title_font());
    p.setPen(chart_look::kText);
    p.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, qstring_of(view.notice));
  }
  p.restore();

  // The frame is drawn after the clip is restored, so its whole line shows on the plot's border.
  p.setPen(QPen(chart_look::kFrame, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot);
  p.restore();
}

}  // namespace vema
