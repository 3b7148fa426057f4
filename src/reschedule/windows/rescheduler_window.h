// The "Production Rescheduler" window: loads shop data with a released
// schedule, lets the planner change the shop, set the search parameters,
// the freeze time and the freeze order, look at the frozen initial state,
// run the rescheduling search and open its results. It owns the rescheduler
// (the released and modified snapshots); closing it releases the problem.
// Created once; its fields keep their values between showings.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "app/window_set.h"
#include "reschedule/plan_comparison.h"
#include "reschedule/rescheduler.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vema {

class CheckedField;
class Problem;
class ProcessState;
class Random;
class WindowsUi;

class ReschedulerWindow : public QDialog {
  Q_OBJECT

 public:
  // Every argument must outlive the window; the windows of the set are
  // looked up when used, so they may be created after this one.
  ReschedulerWindow(Problem& problem, ProcessState& state, WindowsUi& ui, Random& rng,
                    const WindowSet& windows, QWidget* main_window);

  // The buttons' actions.
  void load();
  // Loads the file as "Load shop data and released schedule" does after its
  // dialog.
  void load_file(const std::string& path);
  void modify_environment();
  void show_initial_state();
  void run();
  void show_results();

  // The methods in the order of the "Method:" list.
  enum Method { kTabu = 0, kGreedy };

  const Rescheduler& rescheduler() const { return rescheduler_; }
  // The comparison of the last run while the current schedule is its result.
  const std::optional<std::vector<PlanComparisonRow>>& comparison() const { return comparison_; }

  // For tests.
  CheckedField* steps_field() const { return steps_; }
  CheckedField* loops_field() const { return loops_; }
  CheckedField* tabu_field() const { return tabu_; }
  CheckedField* seconds_field() const { return seconds_; }
  CheckedField* freeze_field() const { return freeze_; }
  QComboBox* method_list() const { return method_; }
  QComboBox* freeze_order_list() const { return freeze_order_; }
  QPushButton* button(const QString& text) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  // The actions that need a loaded rescheduler, and the four edits.
  void set_loaded_controls_enabled(bool enabled);
  // Loading from the given file, or through the open dialog.
  void load_from(const std::optional<std::string>& path);
  // The leaving checks of the fields an action reads; false when one of
  // them reset a value.
  bool fields_valid(std::initializer_list<CheckedField*> fields);
  FreezeOrder freeze_order() const;
  void close_window();
  // The results window goes (asking about unsaved changes) before the
  // problem or the snapshots it shows are replaced or released.
  void close_results();
  // The results window over the current schedule, with the snapshot drawn
  // beside it and the comparison of the plans when there is one.
  void open_results(const SHOP* initial_state);

  Problem& problem_;
  ProcessState& state_;
  WindowsUi& ui_;
  Random& rng_;
  const WindowSet& windows_;
  Rescheduler rescheduler_;
  std::optional<std::vector<PlanComparisonRow>> comparison_;

  QPushButton* load_ = nullptr;
  QGroupBox* generate_ = nullptr;
  QComboBox* method_ = nullptr;
  QPushButton* objectives_ = nullptr;
  QPushButton* operators_ = nullptr;
  QPushButton* shop_ = nullptr;
  CheckedField* steps_ = nullptr;
  CheckedField* loops_ = nullptr;
  CheckedField* tabu_ = nullptr;
  CheckedField* seconds_ = nullptr;
  QLabel* seconds_label_ = nullptr;
  CheckedField* freeze_ = nullptr;
  QComboBox* freeze_order_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* initial_state_ = nullptr;
  QPushButton* show_results_button_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace vema
