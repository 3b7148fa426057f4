// The "Colors" dialog: five chart colours with their swatches, "Default",
// the named colour schemes ("Save As", "Delete") and "OK" / "Cancel". Shown
// modally by the results window's "Select colors"; it reads the colour file
// when shown and writes it when closed. Created once at start; changes the
// process-wide chart colours, which must outlive it.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "viewer/chart_colours.h"
#include "viewer/colour_schemes.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vema {

class ProcessState;
class UserInterface;

class ColorsDialog : public QDialog {
  Q_OBJECT

 public:
  // Asks for a colour, starting from `current`; no value when the planner
  // cancels. Colours are 0x00BBGGRR values.
  using ColourPicker = std::function<std::optional<int>(int current, const QString& title)>;

  ColorsDialog(ChartColours& colours, ProcessState& state, UserInterface& ui, QWidget* main_window);

  // Shows the dialog over the main window until it is closed: the colour
  // file is read first and written afterwards. Returns QDialog's result
  // (Accepted for "OK").
  int run();
  // Replaces the colour-choice dialog (tests script it).
  void set_colour_picker(ColourPicker picker) { picker_ = std::move(picker); }

  // For tests.
  QPushButton* button(const QString& text) const;
  QLabel* swatch(ChartColour c) const { return swatches_[static_cast<size_t>(c)]; }
  QComboBox* name_selector() const { return names_; }
  const ColourSchemes& schemes() const { return schemes_; }
  const ColourFilePlace& place() const { return place_; }

 private:
  void choose(ChartColour c, const QString& title);
  // Shows the schemes' state: swatches, names and the selected name.
  void sync();

  ChartColours& colours_;
  ProcessState& state_;
  UserInterface& ui_;
  QWidget* main_window_;
  ColourSchemes schemes_;
  ColourFilePlace place_;
  std::string announced_;  // the per-user file the planner was told about
  ColourPicker picker_;
  std::array<QLabel*, kChartColourCount> swatches_{};
  QComboBox* names_ = nullptr;
};

}  // namespace vema
