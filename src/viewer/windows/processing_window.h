// The "Processing" notice: a small window without border icons saying
// "Gantt data loading ..." while the results window redraws its charts.
#pragma once

#include <QDialog>

namespace vema {

class ProcessingWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ProcessingWindow(QWidget* parent);

  // Shows the notice centred over `over` and paints it at once.
  void show_over(const QWidget* over);
};

}  // namespace vema
