/*
 * Paints the utilisation bar chart: for each machine in first..last a slot holds one bar per
 * series, with a legend under the title, a value axis with grid lines, marks written upwards above
 * the bars and machine labels below. scale_of settles the machine range and value range, and
 * plot_of turns that scale and the fonts into the plot rectangle. utilisation_plot runs the same
 * two steps, so it returns the rectangle paint_utilisation paints into. All painter state changed
 * here is saved and restored.
 */
#include "viewer/windows/painting/utilisation_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "viewer/chart_axis.h"
#include "viewer/windows/painting/chart_look.h"
#include "viewer/windows/painting/paint_support.h"

namespace vema {

const char* const kUtilisationSeriesNames[kUtilisationSeries] = {
    "Processing / horizon", "Busy / horizon", "Processing / available", "Busy / available"};

namespace {

// In 3D view a darker side face and a lighter top face are drawn first, each shifted up and right
// by d, a third of the bar's width kept between 2 and 8 pixels. The front rectangle is drawn last
// and covers their inner edges; bars of zero height get no faces.
void paint_bar(QPainter& p, const QRectF& r, const QColor& colour, bool view_3d) {
  p.setPen(QPen(chart_look::kBarOutline, 0));
  if (view_3d && r.height() > 0) {
    const double d = std::clamp(r.width() / 3, 2.0, 8.0);
    p.setBrush(colour.darker(135));
    p.drawPolygon(QPolygonF({r.topRight(), r.topRight() + QPointF(d, -d),
                             r.bottomRight() + QPointF(d, -d), r.bottomRight()}));
    p.setBrush(colour.lighter(125));
    p.drawPolygon(QPolygonF(
        {r.topLeft(), r.topLeft() + QPointF(d, -d), r.topRight() + QPointF(d, -d), r.topRight()}));
  }
  p.setBrush(colour);
  p.drawRect(r);
}

// The machines shown and the value axis: automatic over their bars, or 0
// to 100.
struct Scale {
  int first = 1;
  int last = 0;
  double low = 0;
  double high = 100;
};

// first is raised to at least 1 and last lowered to the chart's machine count; with no chart the
// range is 1..0, so no machine is shown. With auto scaling the axis starts at the lowest value or
// 0, whichever is smaller, and ends 18% of the span above the highest: values from 0 to 50 give 0
// to 59. When every value is 0 the axis runs 0 to 1, so the span is never zero.
Scale scale_of(const UtilisationPicture& pic) {
  const UtilisationChart* chart = pic.chart;
  Scale sc;
  sc.first = chart != nullptr ? std::max(1, pic.first) : 1;
  sc.last = chart != nullptr ? std::min(pic.last, chart->machines) : 0;
  if (pic.auto_scale) {
    double top = 0, bottom = 0;
    for (int s = 0; s < kUtilisationSeries && chart != nullptr; ++s) {
      for (int m = sc.first; m <= sc.last; ++m) {
        top = std::max(top, chart->value[s][static_cast<size_t>(m - 1)]);
        bottom = std::min(bottom, chart->value[s][static_cast<size_t>(m - 1)]);
      }
    }
    sc.low = bottom;
    sc.high = top > sc.low ? top + (top - sc.low) * 0.18 : sc.low + 1;
  }
  return sc;
}

QRectF plot_of(const QRectF& area, const Scale& sc, const QPaintDevice* device) {
  const QFontMetricsF lm = font_metrics(chart_look::axis_label_font(), device);
  const QFontMetricsF am = font_metrics(chart_look::axis_title_font(), device);
  const QFontMetricsF title = font_metrics(chart_look::title_font(), device);
  const QString widest = qstring_of(format_grouped(std::llround(sc.high)));
  const double left = am.height() + 10 + lm.horizontalAdvance(widest) + 10;
  const double legend_height = lm.height() + 8;
  return QRectF(area.left() + left, area.top() + title.height() + 14 + legend_height,
                std::max(10.0, area.width() - left - 18),
                std::max(10.0, area.height() - title.height() - 14 - legend_height - lm.height() -
                                   am.height() - 16));
}

}  // namespace

QRectF utilisation_plot(const QRectF& area, const UtilisationPicture& picture,
                        const QPaintDevice* device) {
  return plot_of(area, scale_of(picture), device);
}

void paint_utilisation(QPainter& p, const QRectF& area, const UtilisationPicture& pic) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(area, chart_look::kPanel);
  paint_chart_title(p, area, QStringLiteral("Machine Utilization"));

  const UtilisationChart* chart = pic.chart;
  const Scale sc = scale_of(pic);
  const int first = sc.first;
  const int last = sc.last;
  const int shown = std::max(0, last - first + 1);
  const double low = sc.low;
  const double high = sc.high;

  const QFont label_font = chart_look::axis_label_font();
  const QFont axis_title_font = chart_look::axis_title_font();
  const QFontMetricsF lm = font_metrics(label_font, p.device());
  const QFontMetricsF am = font_metrics(axis_title_font, p.device());
  const QFontMetricsF title = font_metrics(chart_look::title_font(), p.device());
  const double step = nice_step(high - low, 8, 1e-9);
  const QRectF plot = plot_of(area, sc, p.device());
  const auto y_of = [&](double v) {
    return plot.bottom() - (v - low) / (high - low) * plot.height();
  };

  // Legend: a swatch and the name of each series, in a row under the title.
  p.setFont(label_font);
  double lx = plot.left();
  const double ly = area.top() + title.height() + 10;
  for (int s = 0; s < kUtilisationSeries; ++s) {
    const QColor c = qcolor_of(pic.colours[kUtilisationColours[static_cast<size_t>(s)]]);
    p.setPen(QPen(chart_look::kBarOutline, 0));
    p.setBrush(c);
    p.drawRect(QRectF(lx, ly + (lm.height() - 10) / 2, 10, 10));
    p.setPen(chart_look::kText);
    const QString name = QString::fromLatin1(kUtilisationSeriesNames[s]);
    p.drawText(QPointF(lx + 14, ly + lm.ascent()), name);
    lx += 14 + lm.horizontalAdvance(name) + 18;
  }

  p.fillRect(plot, chart_look::kPlotBackground);
  // Value axis with grid.
  p.setFont(label_font);
  // Grid lines start at the first multiple of step not below low. The small tolerance keeps a line
  // at high when summing leaves v a hair above it, and n stops the loop after 100 lines.
  for (double v = std::ceil(low / step) * step, n = 0; v <= high + step * 1e-9 && n < 100;
       v += step, ++n) {
    const double y = y_of(v);
    p.setPen(QPen(chart_look::kGrid, 0));
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.setPen(chart_look::kText);
    // Labels are rounded to three decimals; whole numbers go through format_grouped, others are
    // written with up to 6 significant digits, so 2.5 is written "2.5".
    const double rounded = std::round(v * 1000) / 1000;
    const QString text = std::abs(rounded - std::round(rounded)) < 1e-9
                             ? qstring_of(format_grouped(std::llround(rounded)))
                             : QString::number(rounded, 'g', 6);
    p.drawText(QRectF(area.left(), y - lm.height() / 2, plot.left() - area.left() - 6, lm.height()),
               Qt::AlignRight | Qt::AlignVCenter, text);
  }
  p.save();
  p.setFont(axis_title_font);
  p.translate(area.left() + 4, plot.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), am.height()), Qt::AlignCenter,
             QStringLiteral("Machine Utilization [%]"));
  p.restore();
  p.setFont(axis_title_font);
  p.drawText(QRectF(plot.left(), plot.bottom() + lm.height() + 8, plot.width(), am.height()),
             Qt::AlignCenter, QStringLiteral("Machine"));

  if (shown > 0) {
    // Each machine gets an equal slot, 80% of which is shared by its bars, leaving 10% on each
    // side: a 400-pixel plot with 10 machines gives 40-pixel slots and, with four series, 8-pixel
    // bars.
    const double slot = plot.width() / shown;
    const double bar = slot * 0.8 / kUtilisationSeries;
    // The last machine's label is taken as the widest; with 8 pixels of room it sets how many
    // slots one label spans. A 30-pixel label in 20-pixel slots gives ceil(38 / 20) = 2, so every
    // second machine is labelled.
    const int label_every = std::max(
        1, static_cast<int>(
               std::ceil((lm.horizontalAdvance(qstring_of(row_label("M", last))) + 8) / slot)));
    p.save();
    p.setClipRect(plot.adjusted(0, 0, 1, 1));
    // The baseline is 0 when the axis includes it, otherwise the nearer end of the axis, so bars
    // for negative values hang down from the zero line.
    const double zero = y_of(std::clamp(0.0, low, high));
    for (int m = first; m <= last; ++m) {
      const double x = plot.left() + slot * (m - first) + slot * 0.1;
      for (int s = 0; s < kUtilisationSeries; ++s) {
        const double v = std::clamp(chart->value[s][static_cast<size_t>(m - 1)], low, high);
        const double y = y_of(v);
        const QRectF r(x + bar * s, std::min(y, zero), std::max(1.0, bar), std::abs(zero - y));
        paint_bar(p, r, qcolor_of(pic.colours[kUtilisationColours[static_cast<size_t>(s)]]),
                  pic.view_3d);
      }
    }
    // Marks: written upwards above each bar where they fit.
    const QFont mark_font = chart_look::mark_font(7);
    const QFontMetricsF mm = font_metrics(mark_font, p.device());
    MarkGrid grid(plot);
    p.setFont(mark_font);
    p.setPen(chart_look::kText);
    // No marks are written when a bar is narrower than 0.8 of the mark font's height.
    for (int m = first; m <= last && bar >= mm.height() * 0.8; ++m) {
      const double x = plot.left() + slot * (m - first) + slot * 0.1;
      for (int s = 0; s < kUtilisationSeries; ++s) {
        const QString text = qstring_of(chart->mark[s][static_cast<size_t>(m - 1)]);
        const double w = mm.horizontalAdvance(text);
        const double v = std::clamp(chart->value[s][static_cast<size_t>(m - 1)], low, high);
        const double cx = x + bar * s + bar / 2;
        // The text's end sits 3 pixels above the bar's top, or above the zero line for negative
        // values. Written upwards, the text then reaches to bottom - w, and when that would pass
        // the plot's top it is moved down into the bar.
        double bottom = y_of(std::max(v, 0.0)) - 3;
        if (bottom - w < plot.top()) bottom = plot.top() + w + 2;  // inside a bar too tall
        const QRectF box(cx - mm.height() / 2, bottom - w, mm.height(), w);
        if (!grid.take(box)) continue;
        p.save();
        p.translate(cx, bottom);
        p.rotate(-90);
        p.drawText(QRectF(0, -mm.height() / 2, w, mm.height()), Qt::AlignCenter, text);
        p.restore();
      }
    }
    p.restore();
    // Machine labels.
    p.setFont(label_font);
    p.setPen(chart_look::kText);
    for (int m = first; m <= last; ++m) {
      if ((m - first) % label_every != 0) continue;
      const double cx = plot.left() + slot * (m - first) + slot / 2;
      p.drawText(
          QRectF(cx - slot * label_every / 2, plot.bottom() + 4, slot * label_every, lm.height()),
          Qt::AlignCenter, qstring_of(row_label("M", m)));
    }
  }
  p.setPen(QPen(chart_look::kFrame, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot);
  p.restore();
}

}  // namespace vema
