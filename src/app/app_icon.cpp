/*
 * Renders the built-in icon drawing onto a transparent square pixmap, and gathers seven such sizes
 * from 16 to 256 pixels into one icon.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace vema {

QPixmap application_logo(int size) {
  QSvgRenderer renderer(QStringLiteral(":/icons/vema-scheduler.svg"));
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

QIcon application_icon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(application_logo(size));
  return icon;
}

}  // namespace vema
