// Paints a chain of waits (why_late.h) over a painted Gantt chart: the
// chart's other bars dimmed by a veil, the chain's bars outlined and an
// arrow from each task waited for to the task that waited.
#pragma once

#include "viewer/why_late.h"
#include "viewer/windows/painting/gantt_painter.h"

class QPainter;

namespace vema {

// `highlight` marks bars of picture.current; nothing is painted while it is
// inactive or does not fit the series (drawn anew since).
void paint_chain_highlight(QPainter& painter, const GanttLayout& layout,
                           const GanttPicture& picture, const ChartHighlight& highlight);

}  // namespace vema
