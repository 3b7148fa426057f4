// Paints the machine utilisation chart onto any paint device: four bars per
// machine with their marks, for the machines of one page.
#pragma once

#include <QRectF>

#include "viewer/chart_colours.h"
#include "viewer/utilisation_chart.h"

class QPainter;
class QPaintDevice;

namespace vema {

// The series' names in the legend, in series order.
extern const char* const kUtilisationSeriesNames[kUtilisationSeries];

struct UtilisationPicture {
  const UtilisationChart* chart = nullptr;  // referenced, not owned
  int first = 1;                            // the machines shown: first..last
  int last = 0;
  bool auto_scale = true;  // otherwise the value axis runs from 0 to 100
  bool view_3d = false;
  ChartColours colours;
};

void paint_utilisation(QPainter& painter, const QRectF& area, const UtilisationPicture& picture);
// Where the bars go inside the area; the device (may be null) measures the
// fonts.
QRectF utilisation_plot(const QRectF& area, const UtilisationPicture& picture,
                        const QPaintDevice* device);

}  // namespace vema
