// What every painted chart shares: the colours of the chart colours as Qt
// colours, the fonts and the greys of frames and grids.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QString>
#include <string>

#include "viewer/chart_colours.h"
#include "viewer/gantt_chart.h"

namespace vema {

// A 0x00BBGGRR value as a Qt colour.
inline QColor qcolor_of(int value) {
  return QColor(red_of(value), green_of(value), blue_of(value));
}

// The colour of a bar of the given colour role, as a 0x00BBGGRR value and
// as a Qt colour.
int bar_colour_value(BarColour colour, const ChartColours& colours);
inline QColor bar_qcolor(BarColour colour, const ChartColours& colours) {
  return qcolor_of(bar_colour_value(colour, colours));
}

// A Qt colour as a 0x00BBGGRR value.
inline int colour_value(const QColor& colour) {
  return colour_of(colour.red(), colour.green(), colour.blue());
}

namespace chart_look {

inline const QColor kPanel(255, 255, 255);
inline const QColor kPlotBackground(236, 240, 244);
inline const QColor kGrid(214, 220, 226);
inline const QColor kFrame(120, 128, 136);
inline const QColor kText(30, 30, 30);
inline const QColor kBarOutline(50, 50, 50);

// Fonts in points; the devices charts are painted on work at 96 dots per inch.
QFont title_font();
QFont axis_title_font();
QFont axis_label_font();
QFont mark_font(int point_size);

}  // namespace chart_look

inline QString qstring_of(const std::string& text) { return QString::fromStdString(text); }

}  // namespace vema
