/*
 * Shared helpers for the chart painters: font metrics for a given device, filling around a
 * rectangle, a centred chart title, and a grid of cells that painters check before writing a mark
 * so that marks do not overlap. The grid is filled in the order marks are offered, so an earlier
 * mark keeps its place and a later one that clashes with it is skipped.
 */
#include "viewer/windows/painting/paint_support.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "viewer/windows/painting/chart_look.h"

namespace vema {

QFontMetricsF font_metrics(const QFont& font, const QPaintDevice* device) {
  // QFontMetricsF takes a non-const device but only reads its resolution.
  return device != nullptr ? QFontMetricsF(font, const_cast<QPaintDevice*>(device))
                           : QFontMetricsF(font);
}

// Paints four strips: full-width bands above and below the inner rectangle (clipped to area), then
// the left and right pieces at its height, so no pixel is painted twice. An inner rectangle wholly
// outside area fills all of it.
void fill_around(QPainter& p, const QRectF& area, const QRectF& inner, const QColor& colour) {
  const QRectF in = inner.intersected(area);
  if (in.isEmpty()) {
    p.fillRect(area, colour);
    return;
  }
  p.fillRect(QRectF(area.left(), area.top(), area.width(), in.top() - area.top()), colour);
  p.fillRect(QRectF(area.left(), in.bottom(), area.width(), area.bottom() - in.bottom()), colour);
  p.fillRect(QRectF(area.left(), in.top(), in.left() - area.left(), in.height()), colour);
  p.fillRect(QRectF(in.right(), in.top(), area.right() - in.right(), in.height()), colour);
}

void paint_chart_title(QPainter& p, const QRectF& area, const QString& title) {
  const QFont font = chart_look::title_font();
  const QFontMetricsF fm = font_metrics(font, p.device());
  p.setFont(font);
  p.setPen(chart_look::kText);
  p.drawText(QRectF(area.left(), area.top() + 5, area.width(), fm.height()), Qt::AlignCenter,
             title);
}

MarkGrid::MarkGrid(const QRectF& plot)
    : plot_(plot),
      columns_(std::max(1, static_cast<int>(std::ceil(plot.width() / kCell)) + 1)),
      rows_(std::max(1, static_cast<int>(std::ceil(plot.height() / kCell)) + 1)),
      taken_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0) {}

// Box edges are clamped into the grid, so parts outside the plot land on the edge cells. Every
// cell is checked before any is set, so a refused box takes nothing.
bool MarkGrid::take(const QRectF& box) {
  const auto cell = [](double v, int limit) {
    return std::clamp(static_cast<int>(std::floor(v / kCell)), 0, limit - 1);
  };
  const int c0 = cell(box.left() - plot_.left(), columns_);
  const int c1 = cell(box.right() - plot_.left(), columns_);
  const int r0 = cell(box.top() - plot_.top(), rows_);
  const int r1 = cell(box.bottom() - plot_.top(), rows_);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (taken_[static_cast<size_t>(r) * columns_ + c] != 0) return false;
    }
  }
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) taken_[static_cast<size_t>(r) * columns_ + c] = 1;
  }
  return true;
}

}  // namespace vema
