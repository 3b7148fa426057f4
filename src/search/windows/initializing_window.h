// The "Initializing" window: builds a starting schedule with one of the six
// constructive methods, shows it in the results window, and keeps or
// discards it when the planner saves or closes. The keep/discard rules are
// the core's InitializingSession, which lives while the window is shown.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QPushButton;

namespace vema {

class InitializingSession;
class Problem;
class ProcessState;
class Random;
class UserInterface;

class InitializingWindow : public QDialog {
  Q_OBJECT

 public:
  // Every argument must outlive the window.
  InitializingWindow(Problem& problem, ProcessState& state, UserInterface& ui, Random& rng,
                     QWidget* main_window);
  ~InitializingWindow() override;

  // Shows the window modally, centred on the desktop; returns when it closes.
  void exec_centred();
  // How the results window is shown modally after "Generate schedule"; the
  // application sets it. Without it nothing is shown.
  void set_show_results(std::function<void()> show_results) {
    show_results_ = std::move(show_results);
  }

  // For tests.
  QComboBox* method_list() const { return method_; }
  QPushButton* generate_button() const { return generate_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* close_button() const { return close_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void generate();
  void save_changes();

  Problem& problem_;
  ProcessState& state_;
  UserInterface& ui_;
  Random& rng_;
  std::function<void()> show_results_;
  std::unique_ptr<InitializingSession> session_;
  bool generating_ = false;

  QComboBox* method_ = nullptr;
  QPushButton* generate_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace vema
