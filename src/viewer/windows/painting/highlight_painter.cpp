#include "viewer/windows/painting/highlight_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace vema {

namespace {

// The veil over the rest, the chain's outline, the focused job's outline
// and the arrows.
const QColor kVeil(255, 255, 255, 210);
const QColor kOutline(20, 20, 20);
const QColor kFocus(0, 90, 200);
const QColor kArrow(20, 20, 20);
// The fewest pixels between two bars on one row that get an arrow.
constexpr int kLeastGap = 8;

// The bar's rectangle as the chart paints it.
QRect bar_rect(const GanttBar& b, const GanttLayout& layout, double half) {
  const QRectF& plot = layout.plot();
  const double x_min = plot.left() - 4, x_max = plot.right() + 4;
  const double lo = std::min(b.start, b.end), hi = std::max(b.start, b.end);
  const int x0 = static_cast<int>(std::lround(std::clamp(layout.x_of(lo), x_min, x_max)));
  const int x1 =
      std::max(x0 + 1, static_cast<int>(std::lround(std::clamp(layout.x_of(hi), x_min, x_max))));
  const int y0 = static_cast<int>(std::lround(layout.y_of(b.row) - half));
  const int thickness = std::max(1, static_cast<int>(std::lround(2 * half)));
  return QRect(x0, y0, x1 - x0, thickness);
}

void paint_arrow(QPainter& p, const QRect& from, const QRect& to) {
  QPainterPath path;
  QPointF start, end;
  if (std::abs(from.center().y() - to.center().y()) < 2) {
    // On one row: an arc over the gap between the end of the one waited
    // for and the start of the one that waited; none where they touch.
    if (to.left() - from.right() < kLeastGap) return;
    start = QPointF(from.right() + 1, from.top());
    end = QPointF(to.left(), to.top());
    const double lift = 10 + std::min(30.0, std::abs(end.x() - start.x()) / 4);
    path.moveTo(start);
    path.cubicTo(start + QPointF(0, -lift), end + QPointF(0, -lift), end);
  } else {
    // Across rows: from the end of the one waited for into the start of the
    // one that waited.
    const bool down = to.center().y() > from.center().y();
    start = QPointF(from.right() + 1, down ? from.bottom() + 1 : from.top());
    end = QPointF(to.left(), down ? to.top() : to.bottom() + 1);
    const double bend = std::max(12.0, std::abs(end.y() - start.y()) / 3);
    path.moveTo(start);
    path.cubicTo(start + QPointF(0, down ? bend : -bend), end + QPointF(0, down ? -bend : bend),
                 end);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kArrow, 1.6));
  p.drawPath(path);
  // The head along the curve's last direction.
  const QPointF along = end - path.pointAtPercent(0.92);
  const double length = std::hypot(along.x(), along.y());
  if (length < 1e-6) return;
  const QPointF unit = along / length;
  const QPointF normal(-unit.y(), unit.x());
  constexpr double kHead = 7;
  QPolygonF head;
  head << end << end - kHead * unit + 0.5 * kHead * normal
       << end - kHead * unit - 0.5 * kHead * normal;
  p.setPen(Qt::NoPen);
  p.setBrush(kArrow);
  p.drawPolygon(head);
}

}  // namespace

void paint_chain_highlight(QPainter& painter, const GanttLayout& layout,
                           const GanttPicture& picture, const ChartHighlight& highlight) {
  if (!highlight.active || picture.current == nullptr) return;
  const std::vector<GanttBar>& bars = picture.current->bars;
  if (highlight.lit.size() != bars.size() || highlight.focused.size() != bars.size()) return;
  const double half = painted_half_height(picture, layout);
  const QRect plot = layout.plot().toAlignedRect();
  std::vector<QRect> lit;
  std::vector<QRect> focused;
  QRegion veil(plot);
  for (size_t b = 0; b < bars.size(); ++b) {
    if (highlight.lit[b] == 0) continue;
    const QRect r = bar_rect(bars[b], layout, half);
    if (!r.intersects(plot)) continue;
    veil -= QRegion(r);
    (highlight.focused[b] != 0 ? focused : lit).push_back(r);
  }
  painter.save();
  painter.setClipRect(layout.plot());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setClipRegion(veil, Qt::IntersectClip);
  painter.fillRect(plot, kVeil);
  painter.setClipRect(layout.plot());
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kOutline, 2));
  for (const QRect& r : lit) painter.drawRect(r.adjusted(-1, -1, 0, 0));
  painter.setPen(QPen(kFocus, 3));
  for (const QRect& r : focused) painter.drawRect(r.adjusted(-2, -2, 1, 1));
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const ChartHighlight::Link& l : highlight.links) {
    if (l.from < 0 || l.to < 0 || static_cast<size_t>(l.from) >= bars.size() ||
        static_cast<size_t>(l.to) >= bars.size()) {
      continue;
    }
    paint_arrow(painter, bar_rect(bars[static_cast<size_t>(l.from)], layout, half),
                bar_rect(bars[static_cast<size_t>(l.to)], layout, half));
  }
  painter.restore();
}

}  // namespace vema
