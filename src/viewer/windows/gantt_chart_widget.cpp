/*
 * Draws one Gantt chart of a current and an initial series, and lets the planner zoom and pan it
 * with the wheel, keys and a left-button drag, drag task bars to new places, and read tooltips.
 * The view is a time range and a row range held in time_ and rows_ and bounded by fitted_, the
 * extent of both series, whose end moves to the time limit when one is set. Each view change goes
 * through apply or data_changed, which repaint and emit view_changed. A bar drag asks the planner
 * callback for a preview on every move, paints a ghost of the task, and on release emits
 * bar_dropped only for an allowed drop that changes something. The series are held by pointer, so
 * the owner must keep them alive while they are set.
 */
#include "viewer/windows/gantt_chart_widget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "viewer/windows/painting/chart_look.h"
#include "viewer/windows/painting/highlight_painter.h"

namespace vema {

namespace {

// Wheel and key zoom per step.
constexpr double kZoomStep = 0.8;
// The fewest rows a zoom shows.
constexpr double kMinRows = 3;

}  // namespace

GanttChartWidget::GanttChartWidget(GanttKind kind, const ChartColours& colours, QWidget* parent)
    : QWidget(parent), kind_(kind), colours_(colours) {
  // none_ stands in for a missing series in picture, so painting and hit tests always have a
  // series; it is marked inactive.
  none_.reset(0, 0.5);
  none_.active = false;
  setMinimumSize(240, 160);
  setFocusPolicy(Qt::StrongFocus);
  // Tells Qt the widget paints all of its pixels, so no background is erased before paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  setObjectName(QString::fromLatin1(gantt_title(kind)));
  // Only fitted_ is set here; time_ and rows_ keep their initial values until set_series runs
  // data_changed.
  refit();
}

void GanttChartWidget::set_series(const GanttSeries* current, const GanttSeries* initial) {
  current_ = current;
  initial_ = initial;
  data_changed();
}

void GanttChartWidget::refit() {
  GanttExtent extent;
  if (current_ != nullptr) extent.add(*current_);
  if (initial_ != nullptr) extent.add(*initial_);
  fitted_ = fit_view(extent);
  // The time limit replaces the fitted end, so the chart shows up to a fixed horizon; it is
  // ignored unless it lies past the fitted start, since a limit of 0 with data from 100 onward
  // would turn the range around.
  if (time_limit_ && *time_limit_ > fitted_.time.lo) fitted_.time.hi = *time_limit_;
}

void GanttChartWidget::data_changed() {
  refit();
  // A zoomed axis keeps its view but goes through pan_range with no shift and the new fit as
  // bounds; an axis that is not zoomed takes the new fit.
  const AxisRange time = time_zoomed_ ? pan_range(time_, 0, fitted_.time) : fitted_.time;
  const AxisRange rows = rows_zoomed_ ? pan_range(rows_, 0, fitted_.rows) : fitted_.rows;
  // A view wider than the new fit falls back to the fit: a zoom of 0..500 over data that now spans
  // 0..300 shows 0..300.
  time_ = time.span() > fitted_.time.span() ? fitted_.time : time;
  rows_ = rows.span() > fitted_.rows.span() ? fitted_.rows : rows;
  update();
  emit view_changed();
}

void GanttChartWidget::set_time_limit(std::optional<double> hi) {
  // An unchanged limit returns without a repaint; a new one drops the time zoom, so the view
  // refits to the new end.
  if (hi == time_limit_) return;
  time_limit_ = hi;
  time_zoomed_ = false;
  data_changed();
}

void GanttChartWidget::set_pointer_height(int half_thickness) {
  // Clamped to 1 at least; zero or negative settings become 1.
  pointer_height_ = std::max(1, half_thickness);
  update();
}
void GanttChartWidget::set_mark_font_size(int points) {
  mark_font_size_ = std::max(1, points);
  update();
}
void GanttChartWidget::set_marks_visible(bool visible) {
  marks_visible_ = visible;
  update();
}
void GanttChartWidget::set_view_3d(bool on) {
  view_3d_ = on;
  update();
}

void GanttChartWidget::set_notice(const std::string& text) {
  if (text == notice_) return;
  notice_ = text;
  update();
}

void GanttChartWidget::zoom_to_fit() {
  time_zoomed_ = rows_zoomed_ = false;
  data_changed();
}

// The narrowest time zoom: 4 time units, or a hundred-thousandth of the fitted span when that is
// larger, so a fitted span of 1,000,000 allows zooming to 10.
double GanttChartWidget::min_time_span() const { return std::max(4.0, fitted_.time.span() / 1e5); }

void GanttChartWidget::apply(const AxisRange& time, const AxisRange& rows) {
  // An unchanged view returns early, so a pan stopped at an edge neither repaints nor emits
  // view_changed.
  if (time == time_ && rows == rows_) return;
  time_ = time;
  rows_ = rows;
  // The zoom flags follow from the spans, with 1e-9 slack for rounding; a zoom back out to the
  // full fit counts as unzoomed, and data_changed then follows the fit instead of keeping the
  // view.
  time_zoomed_ = time_.span() < fitted_.time.span() - 1e-9;
  rows_zoomed_ = rows_.span() < fitted_.rows.span() - 1e-9;
  update();
  emit view_changed();
}

void GanttChartWidget::zoom_time(double factor, double anchor) {
  apply(zoom_range(time_, anchor, factor, min_time_span(), fitted_.time), rows_);
}

GanttPicture GanttChartWidget::picture() const {
  GanttPicture p;
  p.kind = kind_;
  p.current = current_ != nullptr ? current_ : &none_;
  p.initial = initial_ != nullptr ? initial_ : &none_;
  p.time = time_;
  p.rows = rows_;
  p.pointer_height = pointer_height_;
  p.mark_font_size = mark_font_size_;
  p.marks_visible = marks_visible_;
  p.view_3d = view_3d_;
  p.colours = colours_;
  p.notice = notice_;
  return p;
}

void GanttChartWidget::render(QPainter& painter, const QRectF& area) const {
  const GanttPicture p = picture();
  paint_gantt(painter, area, p);
  // The highlight uses a layout built from the same area and picture, so its marks line up with
  // the bars; painter.device() gives the layout the target's metrics.
  paint_chain_highlight(painter, GanttLayout(area, p, painter.device()), p, highlight_);
}

void GanttChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  render(painter, QRectF(rect()));
  // The drag ghost is painted only on the widget, after render.
  if (bar_dragging()) paint_bar_drag(painter);
}

void GanttChartWidget::set_highlight(ChartHighlight highlight) {
  highlight_ = std::move(highlight);
  update();
}

void GanttChartWidget::reveal(const GanttBar& b) {
  // min and max accept a bar whose end lies before its start.
  const double lo = std::min(b.start, b.end), hi = std::max(b.start, b.end);
  AxisRange time = time_;
  if (lo < time_.lo || hi > time_.hi) {
    // A bar that is even partly out of view gets the view centred on its middle: a view of 0..100
    // and a bar at 150..170 shift by 110, to 110..210, before pan_range bounds it.
    time = pan_range(time_, (lo + hi) / 2 - (time_.lo + time_.hi) / 2, fitted_.time);
  }
  AxisRange rows = rows_;
  // A row counts as in view only when it lies at least half a row inside each edge.
  if (b.row < rows_.lo + 0.5 || b.row > rows_.hi - 0.5) {
    rows = pan_range(rows_, b.row - (rows_.lo + rows_.hi) / 2, fitted_.rows);
  }
  apply(time, rows);
}

QString GanttChartWidget::tooltip_at(const QPoint& pos) const {
  const GanttHit h = hit(pos);
  const GanttBar* b = bar(h);
  if (b == nullptr) return {};
  std::string text = describe_bar(*b);
  // Only bars of the current series (series 0) gain the note line.
  if (note_ && h.series == 0) {
    if (const std::optional<std::string> line = note_(*b)) text += "\n" + *line;
  }
  return qstring_of(text);
}

void GanttChartWidget::paint_bar_drag(QPainter& painter) const {
  const BarDrag& d = *bar_drag_;
  const GanttPicture p = picture();
  const GanttLayout layout(QRectF(rect()), p, this);
  // At least 3 pixels on each side of the row centre, so a thin painted bar still gives a visible
  // ghost.
  const double half = std::max(3.0, painted_half_height(p, layout));
  // How far the drag moved the task's centre in time; added to both ends, it keeps the task's
  // length: task 100..140 (centre 120) dragged to centre 150 gives a ghost at 130..170.
  const double shift = d.centre - (d.bar.task_start + d.bar.task_end) / 2.0;
  const double y = layout.y_of(d.row);
  painter.save();
  painter.setClipRect(layout.plot());
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The ghost of the task at the pointer.
  const QColor tone = d.preview.allowed ? QColor(0, 90, 200) : QColor(200, 0, 0);
  QColor fill = tone;
  fill.setAlpha(110);
  const QRectF ghost(QPointF(layout.x_of(d.bar.task_start + shift), y - half),
                     QPointF(layout.x_of(d.bar.task_end + shift), y + half));
  painter.setPen(QPen(tone, 2, Qt::DashLine));
  painter.setBrush(fill);
  // normalized handles a reversed rectangle, and the right edge is padded by 2 minus the width
  // when that is positive, so a ghost narrower than 2 pixels still shows.
  painter.drawRect(ghost.normalized().adjusted(0, 0, std::max(0.0, 2 - ghost.width()), 0));
  // Where it would land.
  if (d.preview.allowed && d.preview.changes) {
    const double x = layout.x_of(d.preview.marker);
    // The landing line reaches 4 pixels past the ghost, or 0.45 of a row when that is taller, so
    // it stands out at any row height.
    const double reach = std::max(half + 4, 0.45 / layout.rows_per_pixel());
    painter.setPen(QPen(tone, 3));
    painter.drawLine(QPointF(x, y - reach), QPointF(x, y + reach));
  }
  painter.restore();
  // Why it may not go there, beside the pointer.
  if (!d.preview.allowed && !d.preview.reason.isEmpty()) {
    const QFontMetrics metrics = painter.fontMetrics();
    QRect box = metrics.boundingRect(d.preview.reason).adjusted(-4, -2, 4, 2);
    // The box sits 14 pixels below and right of the pointer; it is pushed left to stay 2 pixels
    // inside the right edge, and moved above the pointer when it would pass the bottom edge.
    box.moveTopLeft(d.at + QPoint(14, 14));
    if (box.right() > width() - 2) box.moveRight(width() - 2);
    if (box.bottom() > height() - 2) box.moveBottom(d.at.y() - 6);
    painter.setPen(QColor(120, 0, 0));
    painter.setBrush(QColor(255, 240, 240));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, d.preview.reason);
  }
}

void GanttChartWidget::set_bar_drag_planner(BarDragPlanner planner) {
  planner_ = std::move(planner);
  // Taking the planner away during a drag ends the drag, because drag_bar_to calls planner_ on
  // each move.
  if (!planner_ && bar_drag_) {
    bar_drag_.reset();
    unsetCursor();
    update();
  }
}

void GanttChartWidget::drag_bar_to(const QPoint& pos) {
  BarDrag& d = *bar_drag_;
  // Moves shorter than the platform's start-drag distance, measured as a Manhattan length, are
  // ignored until the drag has started, so a plain click never asks the planner; once it has
  // started, every move counts.
  if (!d.started && (pos - d.from).manhattanLength() < QApplication::startDragDistance()) return;
  d.started = true;
  d.at = pos;
  const GanttLayout layout(QRectF(rect()), picture(), this);
  // The pointer's horizontal offset, turned into time, moves the task's centre: 30 pixels at 2
  // time units per pixel moves a task centred at 120 to 180.
  d.centre =
      (d.bar.task_start + d.bar.task_end) / 2.0 + (pos.x() - d.from.x()) * layout.time_per_pixel();
  // The vertical offset in rows is rounded to the nearest whole row, so the ghost snaps to rows
  // while time stays continuous.
  d.row =
      static_cast<int>(std::lround(d.bar.row + (pos.y() - d.from.y()) * layout.rows_per_pixel()));
  d.preview = planner_(d.bar, d.row, d.centre);
  setCursor(d.preview.allowed ? Qt::ClosedHandCursor : Qt::ForbiddenCursor);
  update();
}

GanttHit GanttChartWidget::hit(const QPoint& pos) const {
  const GanttPicture p = picture();
  const GanttLayout layout(QRectF(rect()), p, this);
  if (!layout.plot().contains(QPointF(pos))) return {};
  // The painted half height and two pixels of slack are turned into rows and time, the units
  // hit_chart works in; the + 0.5 below takes the pixel's centre.
  const double half = painted_half_height(p, layout) * layout.rows_per_pixel();
  const double slack = 2 * layout.time_per_pixel();
  return hit_chart(*p.current, *p.initial, layout.time_at(pos.x() + 0.5),
                   layout.row_at(pos.y() + 0.5), half, slack);
}

const GanttBar* GanttChartWidget::bar(const GanttHit& h) const {
  // Series 0 is the current series and 1 the initial one; any other series or an index out of
  // range gives null.
  const GanttSeries* s = h.series == 0 ? current_ : h.series == 1 ? initial_ : nullptr;
  if (s == nullptr || h.bar < 0 || static_cast<size_t>(h.bar) >= s->bars.size()) return nullptr;
  return &s->bars[static_cast<size_t>(h.bar)];
}

QPoint GanttChartWidget::bar_centre(const GanttHit& h) const {
  const GanttBar* b = bar(h);
  if (b == nullptr) return {};
  const GanttLayout layout(QRectF(rect()), picture(), this);
  return QPoint(static_cast<int>(std::floor(layout.x_of((b->start + b->end) / 2.0))),
                static_cast<int>(std::floor(layout.y_of(b->row))));
}

void GanttChartWidget::wheelEvent(QWheelEvent* event) {
  // angleDelta counts eighths of a degree, 120 to a standard notch; a purely horizontal wheel move
  // gives 0 and is ignored so a parent can take it.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) {
    event->ignore();
    return;
  }
  const GanttLayout layout(QRectF(rect()), picture(), this);
  const QPointF pos = event->position();
  // One notch forward gives 0.8, as "+" does, and one back gives 1.25, as "-" does.
  const double factor = std::pow(kZoomStep, notches);
  // Ctrl zooms rows about the row under the pointer, showing kMinRows at the least; Shift scrolls
  // rows by a tenth of the view, at least one row; a plain wheel zooms time about the time under
  // the pointer.
  if (event->modifiers() & Qt::ControlModifier) {
    apply(time_, zoom_range(rows_, layout.row_at(pos.y()), factor, kMinRows, fitted_.rows));
  } else if (event->modifiers() & Qt::ShiftModifier) {
    apply(time_, pan_range(rows_, -notches * std::max(1.0, rows_.span() / 10), fitted_.rows));
  } else {
    zoom_time(factor, layout.time_at(pos.x()));
  }
  event->accept();
}

void GanttChartWidget::mousePressEvent(QMouseEvent* event) {
  // With a planner set, a left press on a setup or processing bar of the current series with a job
  // above 0 starts a bar drag instead of a pan, and the event is not passed on.
  if (event->button() == Qt::LeftButton && planner_) {
    const GanttHit h = hit(event->position().toPoint());
    const GanttBar* b = h.series == 0 ? bar(h) : nullptr;
    if (b != nullptr && b->job > 0 &&
        (b->kind == BarKind::kSetup || b->kind == BarKind::kProcessing)) {
      bar_drag_ = BarDrag{};
      bar_drag_->bar = *b;
      bar_drag_->from = bar_drag_->at = event->position().toPoint();
      QToolTip::hideText();
      return;
    }
  }
  if (event->button() == Qt::LeftButton) {
    // A pan keeps the press point and the view of that moment, and each move is measured from
    // them, so rounding does not build up over many moves.
    drag_from_ = event->position().toPoint();
    drag_time_ = time_;
    drag_rows_ = rows_;
    setCursor(Qt::ClosedHandCursor);
  }
  QWidget::mousePressEvent(event);
}

void GanttChartWidget::mouseMoveEvent(QMouseEvent* event) {
  if (bar_drag_) {
    drag_bar_to(event->position().toPoint());
    return;
  }
  if (!drag_from_) return;
  const GanttLayout layout(QRectF(rect()), picture(), this);
  const QPoint d = event->position().toPoint() - *drag_from_;
  // The shifts have the opposite sign of the pointer's move, so the chart follows the pointer.
  apply(pan_range(drag_time_, -d.x() * layout.time_per_pixel(), fitted_.time),
        pan_range(drag_rows_, -d.y() * layout.rows_per_pixel(), fitted_.rows));
}

void GanttChartWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && bar_drag_) {
    const QPoint pos = event->position().toPoint();
    // The release point is applied first so the drop uses the final place; the drag is cleared
    // before bar_dropped, so a repaint from its handler shows no ghost.
    drag_bar_to(pos);
    const BarDrag d = *bar_drag_;
    bar_drag_.reset();
    unsetCursor();
    update();
    // A press and release within the drag distance is a click and does nothing more.
    if (!d.started) return;  // a click, no drag
    if (!d.preview.allowed) {
      // The bar snaps back and the reason stays a moment longer.
      drop_refusal_ = d.preview.reason;
      if (!drop_refusal_.isEmpty()) QToolTip::showText(mapToGlobal(pos), drop_refusal_, this);
      return;
    }
    drop_refusal_.clear();
    // An allowed drop that changes nothing emits nothing.
    if (d.preview.changes) emit bar_dropped(d.bar, d.row, d.centre);
    return;
  }
  if (event->button() == Qt::LeftButton && drag_from_) {
    drag_from_.reset();
    unsetCursor();
  }
  QWidget::mouseReleaseEvent(event);
}

void GanttChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) zoom_to_fit();
}

void GanttChartWidget::keyPressEvent(QKeyEvent* event) {
  // Escape ends a bar drag without emitting anything.
  if (bar_drag_ && event->key() == Qt::Key_Escape) {
    bar_drag_.reset();
    unsetCursor();
    update();
    return;
  }
  // Keys zoom about the middle of the visible time; "=" zooms in like "+". Arrows pan time by a
  // tenth of its span and rows by a tenth, at least one row.
  const double centre = (time_.lo + time_.hi) / 2;
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      zoom_time(kZoomStep, centre);
      return;
    case Qt::Key_Minus:
      zoom_time(1 / kZoomStep, centre);
      return;
    case Qt::Key_Home:
    case Qt::Key_0:
      zoom_to_fit();
      return;
    case Qt::Key_Left:
      apply(pan_range(time_, -time_.span() / 10, fitted_.time), rows_);
      return;
    case Qt::Key_Right:
      apply(pan_range(time_, time_.span() / 10, fitted_.time), rows_);
      return;
    case Qt::Key_Up:
      apply(time_, pan_range(rows_, -std::max(1.0, rows_.span() / 10), fitted_.rows));
      return;
    case Qt::Key_Down:
      apply(time_, pan_range(rows_, std::max(1.0, rows_.span() / 10), fitted_.rows));
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void GanttChartWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const GanttHit h = hit(event->pos());
  // Listeners add their items for the hit first; a separator follows only if they added any.
  emit context_menu_about_to_show(&menu, h);
  if (!menu.isEmpty()) menu.addSeparator();
  menu.addAction(QStringLiteral("Zoom to Fit"), this, &GanttChartWidget::zoom_to_fit);
  menu.addAction(QStringLiteral("Save Chart As..."), this, &GanttChartWidget::save_chart_requested);
  menu.addAction(QStringLiteral("Save Task Table..."), this,
                 &GanttChartWidget::save_tasks_requested);
  menu.exec(event->globalPos());
}

bool GanttChartWidget::event(QEvent* event) {
  // While a bar is dragged, tooltips are swallowed so they do not cover the ghost or the reason
  // box.
  if (event->type() == QEvent::ToolTip && bar_dragging()) return true;
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tooltip_at(help->pos());
    if (!text.isEmpty()) {
      QToolTip::showText(help->globalPos(), text, this);
    } else {
      QToolTip::hideText();
      // With no text, the tooltip is hidden and the event ignored, yet returning true still ends
      // its handling here.
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace vema
