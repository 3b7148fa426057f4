// The "Machine Groups" tab of the "Input data" window: a check list of the
// ten machine groups and a text listing the machines of the ticked ones.
#pragma once

#include <QWidget>
#include <functional>

class QListWidget;
class QPlainTextEdit;

namespace vema {

class Problem;

class MachineGroupsTab : public QWidget {
  Q_OBJECT

 public:
  // problem must outlive the tab. Every group starts ticked.
  MachineGroupsTab(const Problem& problem, QWidget* parent);

  // Writes the text for the ticked groups.
  void refresh();
  // Empties the text (the window closes).
  void clear_text();

 private:
  void tick(const std::function<bool(int)>& ticked);

  const Problem& problem_;
  QListWidget* groups_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace vema
