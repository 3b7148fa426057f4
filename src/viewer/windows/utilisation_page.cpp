/*
 * Shows the machine utilisation chart with its controls. A painting widget draws a
 * UtilisationPicture that the page rebuilds in `update_view` whenever the chart, a check box, the
 * slider, a page button, the scroll bar or the widget's size changes. With "Show Pages" ticked,
 * machines are split into pages of 10 times the slider value and stepped through with "<<" and
 * ">>". Otherwise a range of machines fitting the plot width is drawn, moved by the horizontal
 * scroll bar or the mouse wheel.
 */
#include "viewer/windows/utilisation_page.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace vema {

UtilisationChartWidget::UtilisationChartWidget(const ChartColours& colours, QWidget* parent)
    : QWidget(parent), colours_(colours) {
  setObjectName(QStringLiteral("Machine Utilization"));
  setMinimumSize(240, 160);
  // Qt skips erasing the background, so each paint has to cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void UtilisationChartWidget::set_picture(const UtilisationPicture& picture) {
  picture_ = picture;
  update();
}

// Both screen painting and `render` use this copy with the widget's colours added, so the page
// never needs to supply colours.
UtilisationPicture UtilisationChartWidget::picture() const {
  UtilisationPicture p = picture_;
  p.colours = colours_;
  return p;
}

void UtilisationChartWidget::render(QPainter& painter, const QRectF& area) const {
  paint_utilisation(painter, area, picture());
}

void UtilisationChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_utilisation(painter, QRectF(rect()), picture());
}

void UtilisationChartWidget::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Save Chart As..."), this,
                 &UtilisationChartWidget::save_chart_requested);
  menu.exec(event->globalPos());
}

void UtilisationChartWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Lets the page recompute how many machines fit the new plot width.
  emit resized();
}

void UtilisationChartWidget::wheelEvent(QWheelEvent* event) {
  const QPoint turn = event->angleDelta();
  // Whichever axis turned more is used, so horizontal wheels also scroll.
  const int delta = std::abs(turn.x()) > std::abs(turn.y()) ? turn.x() : turn.y();
  // One notch (120) moves three machines, as a list scrolls three lines.
  const int machines = -delta * 3 / 120;
  if (machines != 0) emit wheel_turned(machines);
  event->accept();
}

UtilisationPage::UtilisationPage(const ChartColours& colours, QWidget* parent) : QWidget(parent) {
  widget_ = new UtilisationChartWidget(colours, this);
  auto_scales_ = new QCheckBox(QStringLiteral("Auto Scales"), this);
  auto_scales_->setChecked(true);
  show_pages_ = new QCheckBox(QStringLiteral("Show Pages"), this);
  track_ = new QSlider(Qt::Horizontal, this);
  track_->setRange(1, 4);
  track_->setPageStep(1);
  track_->setTickPosition(QSlider::TicksBelow);
  track_->setFixedWidth(110);
  previous_ = new QPushButton(QStringLiteral("<<"), this);
  next_ = new QPushButton(QStringLiteral(">>"), this);
  for (QPushButton* b : {previous_, next_}) {
    b->setAutoDefault(false);
    b->setFixedWidth(40);
  }

  auto* controls = new QHBoxLayout;
  controls->addWidget(auto_scales_);
  controls->addSpacing(12);
  controls->addWidget(show_pages_);
  controls->addWidget(track_);
  controls->addWidget(previous_);
  controls->addWidget(next_);
  controls->addStretch(1);
  scroll_ = new QScrollBar(Qt::Horizontal, this);
  scroll_->setObjectName(QStringLiteral("utilisation_scroll"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(controls);
  layout->addWidget(widget_, 1);
  layout->addWidget(scroll_);

  connect(auto_scales_, &QCheckBox::toggled, this, &UtilisationPage::update_view);
  connect(show_pages_, &QCheckBox::toggled, this, &UtilisationPage::show_pages_toggled);
  connect(track_, &QSlider::valueChanged, this, &UtilisationPage::update_view);
  connect(previous_, &QPushButton::clicked, this, [this] { step(-1); });
  connect(next_, &QPushButton::clicked, this, [this] { step(1); });
  connect(scroll_, &QScrollBar::valueChanged, this, &UtilisationPage::update_view);
  connect(widget_, &UtilisationChartWidget::resized, this, &UtilisationPage::update_view);
  connect(widget_, &UtilisationChartWidget::wheel_turned, this, [this](int machines) {
    // Only while the scroll bar is shown; `setValue` clamps to its range and its `valueChanged`
    // runs `update_view`.
    if (scroll_->isVisible()) scroll_->setValue(scroll_->value() + machines);
  });
  // The box starts unticked, so this only resets page and scroll position and draws once.
  paging_off();
}

int UtilisationPage::per_page() const {
  // 0 means no paging; slider values 1..4 give 10..40 machines per page.
  return show_pages_->isChecked() ? 10 * track_->value() : 0;
}

void UtilisationPage::set_chart(UtilisationChart chart) {
  chart_ = std::move(chart);
  update_view();
}

void UtilisationPage::paging_off() { show_pages_toggled(false); }

void UtilisationPage::set_view_3d(bool on) {
  view_3d_ = on;
  update_view();
}

void UtilisationPage::show_pages_toggled(bool on) {
  if (show_pages_->isChecked() != on) {
    show_pages_->setChecked(on);  // runs this again through the signal
    return;
  }
  page_ = 1;
  // Paging restarts at 10 per page; a changed slider value also runs `update_view` through its
  // signal.
  if (on) track_->setValue(1);
  {
    // Silenced so resetting the scroll position does not redraw before the final `update_view`.
    const QSignalBlocker quiet(scroll_);
    scroll_->setValue(1);
  }
  update_view();
}

void UtilisationPage::step(int delta) {
  // `page_` is not bounded here; `update_view` clamps it.
  page_ += delta;
  update_view();
}

void UtilisationPage::update_view() {
  const int n = chart_.machines;
  const int per = per_page();
  const int pages = utilisation_pages(n, per);
  // Keeps `step` and a shrinking chart from leaving `page_` outside 1..pages.
  page_ = std::clamp(page_, 1, pages);
  const bool paging = show_pages_->isChecked();
  track_->setVisible(paging);
  previous_->setVisible(paging && page_ > 1);
  next_->setVisible(paging && page_ < pages);
  UtilisationPicture p;
  p.chart = &chart_;
  p.auto_scale = auto_scales_->isChecked();
  p.view_3d = view_3d_;
  // Fills the paged range; it is replaced below when not paging.
  utilisation_page(n, per, page_, p.first, p.last);
  // All on one page: as many as keep a readable width, the rest scrolled to.
  const double width = utilisation_plot(QRectF(widget_->rect()), p, widget_).width();
  int first = 1, last = n;
  // Without paging, the scroll position picks which machines fit; with paging, 1..n is used only
  // to size the (hidden) scroll bar.
  if (!paging) utilisation_view(n, width, scroll_->value(), first, last);
  const int shown = last - first + 1;
  {
    const QSignalBlocker quiet(scroll_);
    // For 50 machines with 12 shown, the range is 1..39 and a page is 12. The blocker keeps these
    // adjustments from re-running `update_view`.
    scroll_->setRange(1, std::max(1, n - shown + 1));
    scroll_->setPageStep(std::max(1, shown));
    scroll_->setValue(first);
  }
  // Hidden while paging or when every machine already fits.
  scroll_->setVisible(!paging && shown < n);
  if (!paging) {
    p.first = first;
    p.last = last;
  }
  widget_->set_picture(p);
}

}  // namespace vema
