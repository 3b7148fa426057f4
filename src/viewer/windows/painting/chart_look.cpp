#include "viewer/windows/painting/chart_look.h"

#include <algorithm>

namespace vema {

QColor bar_qcolor(BarColour colour, const ChartColours& colours) {
  switch (colour) {
    case BarColour::kSetup:
      return qcolor_of(colours[ChartColour::kSetup]);
    case BarColour::kIntime:
      return qcolor_of(colours[ChartColour::kIntime]);
    case BarColour::kLate:
      return qcolor_of(colours[ChartColour::kLate]);
    case BarColour::kConstraint:
      return qcolor_of(colours[ChartColour::kConstraint]);
    case BarColour::kPlanned:
      return qcolor_of(colours[ChartColour::kPlanned]);
    case BarColour::kFrozen:
      return qcolor_of(kFrozenMarkerColour);
  }
  return Qt::black;
}

QColor text_colour_on(const QColor& background) {
  const int luminance =
      (background.red() * 299 + background.green() * 587 + background.blue() * 114) / 1000;
  return luminance < 140 ? QColor(Qt::white) : QColor(Qt::black);
}

namespace chart_look {

namespace {

QFont sized(int point_size, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(std::max(1, point_size));
  f.setBold(bold);
  return f;
}

}  // namespace

QFont title_font() { return sized(11, true); }
QFont axis_title_font() { return sized(9, true); }
QFont axis_label_font() { return sized(8); }
QFont mark_font(int point_size) { return sized(point_size); }

}  // namespace chart_look

}  // namespace vema
