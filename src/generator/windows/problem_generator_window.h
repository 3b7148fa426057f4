// The "Problem Generator" window: the generation parameters on the pages
// "Machine" and "Order", the generation type and the buttons that write a
// random problem on the page "Generate". The fields are checked with the
// core's rules of the generator parameters and keep the planner's values
// until the program ends.
#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <string>

#include "generator/generator.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vema {

class CheckedField;
class ProcessState;
class Random;
class UserInterface;

class ProblemGeneratorWindow : public QDialog {
  Q_OBJECT

 public:
  // The generation types in list order.
  enum Type { kBasicMethod = 0, kOneMachine };

  // Every argument must outlive the window; files are proposed in the
  // state's program folder.
  ProblemGeneratorWindow(const ProcessState& state, UserInterface& ui, Random& rng,
                         QWidget* main_window);

  // "Generate": the selected method writes a problem; "New data has been
  // generated." when it did. Returns the method's result, or nothing when a
  // field refused its value first.
  std::optional<int> generate();
  // "Generate and load": generates and, once the file is written, closes
  // the window; the file is then waiting to be loaded into the scheduler.
  void generate_and_load();
  // The file "Generate and load" wrote, once; nothing otherwise.
  std::optional<std::string> take_file_to_load();

  // The parameters the fields hold (an empty field reads as -1).
  GeneratorParameters parameters() const;

  // For tests.
  CheckedField* field(GeneratorField f) const { return fields_[static_cast<size_t>(f)]; }
  QTabWidget* pages() const { return pages_; }
  QComboBox* type_list() const { return type_; }
  QPushButton* generate_button() const { return generate_; }
  QPushButton* generate_and_load_button() const { return generate_and_load_; }
  QPushButton* close_button() const { return close_; }

 protected:
  // Every showing puts the window in the middle of the desktop.
  void showEvent(QShowEvent* event) override;

 private:
  // The checks, then the selected method; no value when a field refused.
  std::optional<int> run_method();
  // The leaving check of every field in window order; the first refused
  // field's page comes to the front with the focus in the field.
  bool fields_valid();
  QWidget* make_parameter_page(GeneratorField first, GeneratorField last);
  // What the selected generation type builds, under the list.
  void describe_type();

  const ProcessState& state_;
  UserInterface& ui_;
  Random& rng_;
  GenerationReport report_;
  std::optional<std::string> file_to_load_;

  QTabWidget* pages_ = nullptr;
  QComboBox* type_ = nullptr;
  QLabel* description_ = nullptr;
  QPushButton* generate_ = nullptr;
  QPushButton* generate_and_load_ = nullptr;
  QPushButton* close_ = nullptr;
  std::array<CheckedField*, kGeneratorFieldCount> fields_{};
};

}  // namespace vema
