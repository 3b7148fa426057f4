/*
 * Turns a paint callback into the bytes of a PNG, SVG or PDF file of a given pixel size, and
 * writes them through the text-file writer. chart_format_of picks the format from a path's
 * extension. render_chart paints into an in-memory buffer using the device for that format.
 * write_chart_file checks the target first, then renders, and writes only when rendering produced
 * bytes.
 */
#include "viewer/windows/painting/chart_file.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>

#include "common/text_file.h"

namespace vema {

std::optional<ChartFileFormat> chart_format_of(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  // Only a dot after the last slash or backslash counts: "out.d/chart" has no extension, while
  // "chart.PNG" gives "png" once lowered.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "png") return ChartFileFormat::kPng;
  if (ext == "svg") return ChartFileFormat::kSvg;
  if (ext == "pdf") return ChartFileFormat::kPdf;
  return std::nullopt;
}

const char* chart_extension(ChartFileFormat format) {
  switch (format) {
    case ChartFileFormat::kPng:
      return ".png";
    case ChartFileFormat::kSvg:
      return ".svg";
    case ChartFileFormat::kPdf:
      return ".pdf";
  }
  return "";
}

QByteArray render_chart(ChartFileFormat format, const QSize& size, const QString& title,
                        const ChartPainting& paint) {
  // An empty size gives empty bytes, which write_chart_file reports as a drawing failure.
  if (size.width() < 1 || size.height() < 1) return {};
  const QRectF area(0, 0, size.width(), size.height());
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case ChartFileFormat::kPng: {
      QImage image(size, QImage::Format_ARGB32_Premultiplied);
      image.setDotsPerMeterX(3780);  // 96 per inch
      image.setDotsPerMeterY(3780);
      image.fill(Qt::white);
      {
        QPainter painter(&image);
        paint(painter, area);
      }
      if (!image.save(&buffer, "PNG")) return {};
      break;
    }
    case ChartFileFormat::kSvg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size);
      svg.setViewBox(area);
      svg.setResolution(96);
      svg.setTitle(title);
      svg.setDescription(QStringLiteral("VEMA Scheduler"));
      QPainter painter;
      // A painter that cannot begin on the generator gives empty bytes rather than a partial file.
      if (!painter.begin(&svg)) return {};
      paint(painter, area);
      painter.end();
      break;
    }
    case ChartFileFormat::kPdf: {
      QPdfWriter pdf(&buffer);
      pdf.setResolution(96);
      // Points are 1/72 inch and the pixels 1/96 inch, so the page is 0.75 of the pixel size. An
      // 800 by 600 chart becomes a 600 by 450 point page, and at resolution 96 the pixel area
      // covers it exactly.
      pdf.setPageSize(QPageSize(QSizeF(size.width() * 0.75, size.height() * 0.75), QPageSize::Point,
                                title, QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle(title);
      pdf.setCreator(QStringLiteral("VEMA Scheduler"));
      QPainter painter;
      if (!painter.begin(&pdf)) return {};
      paint(painter, area);
      painter.end();
      break;
    }
  }
  buffer.close();
  return bytes;
}

FileResult write_chart_file(const std::string& path, ChartFileFormat format, const QSize& size,
                            const QString& title, const ChartPainting& paint) {
  // The target is checked before any painting, so an unwritable path fails without rendering.
  if (FileResult target = check_write_target(path); !target) return target;
  const QByteArray bytes = render_chart(format, size, title, paint);
  if (bytes.isEmpty()) return FileResult::failed("the chart could not be drawn");
  // The bytes go through the same writer as text files, so its handling of failed writes applies
  // to charts too.
  return write_text_file(path, std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace vema
