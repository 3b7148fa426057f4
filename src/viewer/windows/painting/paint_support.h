// Small helpers shared by the chart painters.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;
class QPaintDevice;

namespace vema {

// Font metrics for the device (null: the default device).
QFontMetricsF font_metrics(const QFont& font, const QPaintDevice* device);

// Fills the area except the inner rectangle.
void fill_around(QPainter& painter, const QRectF& area, const QRectF& inner, const QColor& colour);

// The chart title centred at the top of the area.
void paint_chart_title(QPainter& painter, const QRectF& area, const QString& title);

// Where marks have already been written, in cells of a few pixels over the
// plot, so that no mark is written over another.
class MarkGrid {
 public:
  explicit MarkGrid(const QRectF& plot);
  // True, and the box taken, when no part of it is taken yet.
  bool take(const QRectF& box);

 private:
  static constexpr double kCell = 4;
  QRectF plot_;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<uint8_t> taken_;
};

}  // namespace vema
