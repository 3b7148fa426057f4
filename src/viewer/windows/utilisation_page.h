// The "Machine Utilization" page: the utilisation chart with "Auto Scales",
// and paging with "Show Pages", its track bar (10, 20, 30 or 40 machines a
// page), "<<" and ">>". Without pages, machines too many for the chart's
// width at a readable size scroll under a scroll bar (and the wheel). The
// page owns the chart data the results window gives it.
#pragma once

#include <QWidget>

#include "viewer/utilisation_chart.h"
#include "viewer/windows/painting/utilisation_painter.h"

class QCheckBox;
class QPushButton;
class QScrollBar;
class QSlider;

namespace vema {

// The chart itself: paints the utilisation picture it is given.
class UtilisationChartWidget : public QWidget {
  Q_OBJECT

 public:
  // The colours must outlive the widget.
  UtilisationChartWidget(const ChartColours& colours, QWidget* parent = nullptr);
  void set_picture(const UtilisationPicture& picture);
  UtilisationPicture picture() const;
  void render(QPainter& painter, const QRectF& area) const;

 signals:
  void save_chart_requested();
  void resized();
  // The wheel turned by this many machines (negative: back).
  void wheel_turned(int machines);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  const ChartColours& colours_;
  UtilisationPicture picture_;
};

class UtilisationPage : public QWidget {
  Q_OBJECT

 public:
  UtilisationPage(const ChartColours& colours, QWidget* parent = nullptr);

  // New chart data; the page shown stays where it is as far as it exists.
  void set_chart(UtilisationChart chart);
  const UtilisationChart& data() const { return chart_; }
  // Paging off: all machines on one page, the track bar and both buttons hidden.
  void paging_off();
  void set_view_3d(bool on);

  UtilisationChartWidget* chart() const { return widget_; }
  QCheckBox* auto_scales_box() const { return auto_scales_; }
  QCheckBox* show_pages_box() const { return show_pages_; }
  QSlider* track_bar() const { return track_; }
  QPushButton* previous_button() const { return previous_; }
  QPushButton* next_button() const { return next_; }
  QScrollBar* scroll_bar() const { return scroll_; }
  int page() const { return page_; }
  int per_page() const;

 private:
  void show_pages_toggled(bool on);
  void step(int delta);
  void update_view();

  UtilisationChart chart_;
  UtilisationChartWidget* widget_ = nullptr;
  QCheckBox* auto_scales_ = nullptr;
  QCheckBox* show_pages_ = nullptr;
  QSlider* track_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  int page_ = 1;
  bool view_3d_ = false;
};

}  // namespace vema
