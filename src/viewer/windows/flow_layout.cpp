/*
 * Lays out its items left to right and starts a new row when the next item would pass the right
 * edge. arrange does both jobs: with apply false it only measures, for heightForWidth, and with
 * apply true setGeometry uses it to place the items, so the measured and placed heights agree. The
 * layout owns its items and deletes them when it is destroyed.
 */
#include "viewer/windows/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace vema {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

// takeAt(0) returns null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }
int FlowLayout::count() const { return static_cast<int>(items_.size()); }
QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}
QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}
Qt::Orientations FlowLayout::expandingDirections() const { return {}; }
bool FlowLayout::hasHeightForWidth() const { return true; }
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  // As narrow as the widest item: everything else wraps.
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// All visible items on one row: their widths plus one spacing after each, the last included, and
// the tallest height; no margins. Hidden items that keep their place are left out here, though
// arrange counts them.
QSize FlowLayout::sizeHint() const {
  int width = 0, height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width() + spacing_;
    height = std::max(height, item->sizeHint().height());
  }
  return QSize(width, height);
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x(), y = area.y(), line_height = 0;
  for (QLayoutItem* item : items_) {
    // A hidden widget that keeps its place still takes its room.
    const QWidget* w = item->widget();
    const bool keeps_place =
        w != nullptr && w->isHidden() && w->sizePolicy().retainSizeWhenHidden();
    if (item->isEmpty() && !keeps_place) continue;
    const QSize hint = keeps_place ? w->sizeHint() : item->sizeHint();
    // Wraps only once the row has an item (line_height > 0), so an item wider than the area gets a
    // row of its own. area.right() + 1 is the first x past the area: with x 0 and width 100,
    // right() is 99, and an item at x 60 with width 40 ends at 100 and still fits.
    if (x + hint.width() > area.right() + 1 && line_height > 0) {
      x = area.x();
      // Rows are set apart by half the spacing between items: 4 pixels for the default 8.
      y += line_height + spacing_ / 2;
      line_height = 0;
    }
    // A hidden widget that keeps its place moves x and counts toward the row height, but gets no
    // geometry.
    if (apply && !keeps_place) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + spacing_;
    line_height = std::max(line_height, hint.height());
  }
  // Height measured from the top of rect, top and bottom margins included; with no items this is
  // just the two margins.
  return y + line_height - rect.y() + contentsMargins().bottom();
}

}  // namespace vema
