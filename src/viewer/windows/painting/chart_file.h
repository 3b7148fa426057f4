// Charts as files: a paint function drawn into a PNG image, an SVG drawing
// or a PDF page of a given size in pixels (96 per inch), and written safely.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "common/text_file.h"

class QPainter;

namespace vema {

enum class ChartFileFormat { kPng, kSvg, kPdf };

// The format a file name asks for by its extension (case-insensitive), if any.
std::optional<ChartFileFormat> chart_format_of(const std::string& path);
// The extension of a format, with the dot.
const char* chart_extension(ChartFileFormat format);

// Paints a chart into the given area.
using ChartPainting = std::function<void(QPainter&, const QRectF&)>;

// The file's bytes; empty when nothing could be drawn.
QByteArray render_chart(ChartFileFormat format, const QSize& size, const QString& title,
                        const ChartPainting& paint);

// Renders and writes like write_text_file, so that a failure never leaves a
// half-written file; the result says why nothing was written.
FileResult write_chart_file(const std::string& path, ChartFileFormat format, const QSize& size,
                            const QString& title, const ChartPainting& paint);

}  // namespace vema
