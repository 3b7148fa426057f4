/*
 * Maps bar colour roles to colour values from the chart colours and builds the chart fonts. All
 * fonts use one sans-serif face, with a point size of at least 1.
 */
#include "viewer/windows/painting/chart_look.h"

#include <algorithm>

namespace vema {

int bar_colour_value(BarColour colour, const ChartColours& colours) {
  switch (colour) {
    case BarColour::kSetup:
      return colours[ChartColour::kSetup];
    case BarColour::kIntime:
      return colours[ChartColour::kIntime];
    case BarColour::kLate:
      return colours[ChartColour::kLate];
    case BarColour::kConstraint:
      return colours[ChartColour::kConstraint];
    case BarColour::kPlanned:
      return colours[ChartColour::kPlanned];
    case BarColour::kFrozen:
      // Frozen bars take a fixed marker colour instead of one from the chart colours.
      return kFrozenMarkerColour;
  }
  // A role outside the enum gives 0.
  return 0;
}

namespace chart_look {

namespace {

QFont sized(int point_size, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  // Sizes below 1 are raised to 1, so a mark font size of 0 or less still gives a usable font.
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
