#include "viewer/windows/processing_window.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "common/windows/window_frame.h"

namespace vema {

ProcessingWindow::ProcessingWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Processing"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(false);
  // The window below keeps the keyboard (its shortcuts go on working).
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* label = new QLabel(QStringLiteral("Gantt data loading ..."), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 16);
  layout->addWidget(label);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ProcessingWindow::show_over(const QWidget* over) {
  adjustSize();
  show();
  centre_window(*this, over != nullptr && over->isVisible() ? over : nullptr);
  raise();
  // Only painting and window-system events: nothing the planner does can
  // run while the charts are half drawn.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  repaint();
}

}  // namespace vema
