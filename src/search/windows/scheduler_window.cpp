/*
 * Implements the scheduler dialog: a row for loading input data, the "Generate Schedule" group
 * with the objective list, the method list and the number fields, and a bottom row for results and
 * closing. Loading and closing decide what is enabled: without loaded data the run controls are
 * off, while loading, closing and the detail windows stay reachable. method_changed and
 * perf_test_toggled decide which fields show and can be edited. An action then runs fields_valid
 * over just the fields it reads, read_parameters copies them into the shared ProcessState, and run
 * dispatches on the method index. Helper windows come from the WindowSet when clicked, and are
 * skipped when absent.
 */
#include "search/windows/scheduler_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/windows_ui.h"
#include "common/random.h"
#include "common/scope_exit.h"
#include "common/windows/controls.h"
#include "perftest/perf_test.h"
#include "problem/input_reader.h"
#include "problem/problem.h"
#include "problem/windows/input_data_window.h"
#include "search/enumeration.h"
#include "search/iterated_greedy.h"
#include "search/process_state.h"
#include "search/tabu_search.h"
#include "search/windows/initializing_window.h"
#include "search/windows/number_field.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/result_chart_window.h"
#include "viewer/windows/results_window.h"

namespace vema {

namespace {

// The status texts also carry state: load_from compares the remembered status with kLoaded to tell
// whether a cancelled load still leaves usable data.
constexpr const char* kNoData = "No input data loaded.";
constexpr const char* kLoaded = "Input data loaded.";

// The text an invalid "Min. loop:" gets: a quarter of the loops when there
// are more than 39 of them, else 10, and never more than the loops, which
// would leave the field as invalid as before.
int min_loop_reset(int loops) {
  // For 100 loops this gives 25. For 20 loops it gives 10. For 5 loops the 10 is cut to 5 on the
  // next line. Below 1 loop the 10 comes back uncut.
  const int reset = loops > 39 ? loops / 4 : 10;
  return loops >= 1 ? std::min(reset, loops) : reset;
}

}  // namespace

// Builds the widgets, lays them out, chains the tab order and connects the actions. Each number
// field gets its bounds and reset text as callables, so a bound can follow another field's current
// value.
SchedulerWindow::SchedulerWindow(Problem& problem, ProcessState& state, WindowsUi& ui, Random& rng,
                                 const WindowSet& windows, QWidget* main_window)
    : QDialog(main_window),
      problem_(problem),
      state_(state),
      ui_(ui),
      rng_(rng),
      windows_(windows) {
  setObjectName(QStringLiteral("scheduler_window"));
  setWindowTitle(QStringLiteral("Production Scheduler"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  load_ = make_button("Load  Input data from file", this);
  create_ = make_button("Create Starting  Schedule", this);
  status_ = new QLabel(QString::fromLatin1(kNoData), this);
  status_->setObjectName(QStringLiteral("status"));
  status_->setFrameShape(QFrame::StyledPanel);
  status_->setMinimumWidth(180);
  input_data_ = make_button("Input data", this);

  generate_ = new QGroupBox(QStringLiteral("Generate Schedule"), this);
  objective_ = new QComboBox(generate_);
  objective_->addItems({QStringLiteral("Number of Late Jobs"), QStringLiteral("Sum of Tardiness"),
                        QStringLiteral("Sum of AbsLateness"), QStringLiteral("Number of Setup"),
                        QStringLiteral("Completion Time"), QStringLiteral("Number of Late Orders"),
                        QStringLiteral("Max Tardiness")});
  details_ = make_button("Detailes", generate_);
  method_ = new QComboBox(generate_);
  method_->addItems({QString::fromLatin1(kTabuSearchMethod),
                     QStringLiteral("Tabu Search with  AUTOSTOP"),
                     QStringLiteral("Tabu Search in Batch mode"),
                     QStringLiteral("Enumaration for small size problems"),
                     QString::fromLatin1(kIteratedGreedyMethod)});

  // fixed turns a constant into a reset-text callable whose QString is made once; limit turns a
  // constant into a bound callable. Both capture by value, so they stay valid after the
  // constructor returns.
  auto fixed = [](const char* t) { return [text = QString::fromLatin1(t)] { return text; }; };
  auto limit = [](int v) { return [v] { return v; }; };
  steps_ = new NumberField({4, limit(9999), limit(9999),
                            " The value of the Num. of Steps field is out of the range! It must be "
                            "in [1 - 9999].",
                            fixed("10")},
                           ui, generate_);
  loops_ = new NumberField({3, limit(9999), limit(999),
                            " The value of the Num. of Loops field is out of the range! It must be "
                            "in [1 - 999].",
                            fixed("10")},
                           ui, generate_);
  tabu_ = new NumberField({4, limit(9999), limit(9999),
                           " The value of the TabuList size field is out of the range! It must be "
                           "in [1 - 9999].",
                           fixed("150")},
                          ui, generate_);
  iterations_ = new NumberField({5, limit(99999), limit(99999), "", fixed("10")}, ui, generate_);
  max_steps_ = new NumberField({0, limit(9999), limit(9999),
                                " The value of the AutoStop field is out of the range! It must be "
                                "in [1 - 9999].",
                                fixed("30")},
                               ui, generate_);
  // The bounds of "Min. loop:" read "Num. of loops:" each time they are checked, so its range
  // follows that field; this is why leaving the loops field rechecks it.
  auto loops_value = [this] { return loops_->value(); };
  min_loop_ = new NumberField({0, loops_value, loops_value,
                               " The value of the AutoStop field is out of the range! It must be "
                               "in [1 - Num. of loops].",
                               [this] { return QString::number(min_loop_reset(loops_->value())); }},
                              ui, generate_);
  // The iterated greedy ends after this many seconds (building its start
  // included) when its iterations have not ended it before.
  seconds_ = new NumberField({4, limit(9999), limit(9999),
                              " The value of the Seconds field is out of the range! It must be "
                              "in [1 - 9999].",
                              fixed("30")},
                             ui, generate_);
  // The starting texts are not the reset texts: the form opens with 2000 steps and 100 loops,
  // while an invalid entry in either falls back to 10.
  seconds_->setText(QStringLiteral("30"));
  seconds_->setObjectName(QStringLiteral("seconds"));
  steps_->setText(QStringLiteral("2000"));
  loops_->setText(QStringLiteral("100"));
  tabu_->setText(QStringLiteral("150"));
  iterations_->setText(QStringLiteral("10"));
  max_steps_->setText(QStringLiteral("20"));
  min_loop_->setText(QStringLiteral("10"));
  for (NumberField* f : {steps_, loops_, tabu_, iterations_, max_steps_, min_loop_, seconds_}) {
    f->setMaximumWidth(64);
    f->setAlignment(Qt::AlignRight);
  }
  steps_->setObjectName(QStringLiteral("steps"));
  loops_->setObjectName(QStringLiteral("loops"));
  tabu_->setObjectName(QStringLiteral("tabu_size"));
  iterations_->setObjectName(QStringLiteral("iterations"));
  max_steps_->setObjectName(QStringLiteral("max_steps_without_improvement"));
  min_loop_->setObjectName(QStringLiteral("min_loop"));

  operators_ = make_button("Search operators", generate_);
  perf_test_ = new QCheckBox(QStringLiteral("Perf. test "), generate_);
  test_ = make_button("Test", generate_);
  run_ = make_button("Run", generate_);
  show_results_ = make_button("Show Results", this);
  close_ = make_button("Close", this);

  // Layout, top to bottom.
  auto* top = new QGridLayout;
  top->addWidget(load_, 0, 0);
  top->addWidget(create_, 0, 1);
  top->addWidget(status_, 1, 0);
  top->addWidget(input_data_, 1, 1);

  auto* g = new QGridLayout(generate_);
  auto* objective_label = new QLabel(QStringLiteral("Objective function:"), generate_);
  objective_label->setBuddy(objective_);
  g->addWidget(objective_label, 0, 0, 1, 2);
  g->addWidget(objective_, 1, 0, 1, 3);
  g->addWidget(details_, 1, 3);
  auto* method_label = new QLabel(QStringLiteral(" Method:"), generate_);
  method_label->setBuddy(method_);
  g->addWidget(method_label, 2, 0, 1, 2);
  g->addWidget(method_, 3, 0, 1, 4);
  max_steps_label_ = new QLabel(QStringLiteral("Max. steps imp.less:"), generate_);
  min_loop_label_ = new QLabel(QStringLiteral("Min. loop:"), generate_);
  max_steps_label_->setBuddy(max_steps_);
  min_loop_label_->setBuddy(min_loop_);
  auto add_field = [&](int row, int column, QLabel* label, NumberField* field) {
    label->setBuddy(field);
    g->addWidget(label, row, column, Qt::AlignRight);
    g->addWidget(field, row, column + 1);
  };
  add_field(4, 0, max_steps_label_, max_steps_);
  add_field(5, 0, min_loop_label_, min_loop_);
  // Shown instead of the auto-stop fields, which the iterated greedy has not.
  seconds_label_ = new QLabel(QStringLiteral("Seconds:"), generate_);
  // "Seconds:" shares cell (4,0) with "Max. steps imp.less:"; method_changed and perf_test_toggled
  // leave at most one of the two visible.
  add_field(4, 0, seconds_label_, seconds_);
  add_field(4, 2, new QLabel(QStringLiteral("Num. of steps:"), generate_), steps_);
  add_field(5, 2, new QLabel(QStringLiteral("Num. of loops:"), generate_), loops_);
  add_field(6, 2, new QLabel(QStringLiteral("TabuList size:"), generate_), tabu_);
  add_field(7, 2, new QLabel(QStringLiteral("Num. of iterations:"), generate_), iterations_);
  g->addWidget(operators_, 6, 0, 1, 2);
  auto* test_row = new QHBoxLayout;
  test_row->addWidget(perf_test_);
  test_row->addWidget(test_);
  g->addLayout(test_row, 7, 0, 1, 2);
  g->addWidget(run_, 8, 0, 1, 4);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(show_results_);
  bottom->addStretch(1);
  bottom->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(generate_);
  layout->addLayout(bottom);
  // With a fixed size constraint the dialog takes its layout's size hint, so it grows and shrinks
  // as fields are shown or hidden.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Tab order follows the layout: loading, the run group, then the bottom row.
  QWidget* const order[] = {load_,   create_,    input_data_,   objective_, details_,
                            method_, max_steps_, min_loop_,     seconds_,   steps_,
                            loops_,  tabu_,      iterations_,   operators_, perf_test_,
                            test_,   run_,       show_results_, close_};
  // Each step links one widget to the next, so Tab walks the array in order.
  for (size_t i = 1; i < std::size(order); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }

  connect(load_, &QPushButton::clicked, this, &SchedulerWindow::load);
  connect(run_, &QPushButton::clicked, this, &SchedulerWindow::run);
  connect(test_, &QPushButton::clicked, this, &SchedulerWindow::run_test);
  connect(show_results_, &QPushButton::clicked, this, &SchedulerWindow::show_results);
  // Close goes through reject, as Escape does, so both are refused during a run and both release
  // the problem.
  connect(close_, &QPushButton::clicked, this, &SchedulerWindow::reject);
  connect(create_, &QPushButton::clicked, this, &SchedulerWindow::create_starting_schedule);
  // The helper windows are looked up in the set at click time and skipped when not there.
  connect(input_data_, &QPushButton::clicked, this, [this] {
    if (windows_.input_data != nullptr) windows_.input_data->exec_browsing();
  });
  connect(details_, &QPushButton::clicked, this, [this] {
    if (windows_.objectives != nullptr) windows_.objectives->exec_detached();
  });
  connect(operators_, &QPushButton::clicked, this, [this] {
    if (windows_.operators != nullptr) windows_.operators->exec_without_counters();
  });
  // Leaving "Num. of loops:" rechecks "Min. loop:", whose range depends on it.
  connect(loops_, &NumberField::left, this, &SchedulerWindow::recheck_min_loop);
  connect(method_, &QComboBox::currentIndexChanged, this, &SchedulerWindow::method_changed);
  connect(perf_test_, &QCheckBox::toggled, this, &SchedulerWindow::perf_test_toggled);

  // Creation: the auto-stop fields start hidden, the lists on their first
  // items; nothing can run before a problem is loaded.
  objective_->setCurrentIndex(0);
  // After addItems the list already stands at index 0, so this emits no change; method_changed is
  // called directly to hide the auto-stop and "Seconds:" fields.
  method_->setCurrentIndex(0);
  method_changed();
  // Everything that needs a problem stays off until a load succeeds, while Load, Close, "Detailes"
  // and "Search operators" stay usable; close_window turns off this same set.
  set_buttons_enabled({create_, input_data_, run_, show_results_, test_, perf_test_, objective_,
                       method_, steps_, loops_, tabu_, iterations_, seconds_},
                      false);
}

// Looks up a push button among this window's children by its text.
QPushButton* SchedulerWindow::button(const QString& text) const {
  return child_with_text<QPushButton>(*this, text);
}

void SchedulerWindow::set_buttons_enabled(std::initializer_list<QWidget*> widgets, bool enabled) {
  for (QWidget* w : widgets) w->setEnabled(enabled);
}

void SchedulerWindow::set_auto_stop_visible(bool visible) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{max_steps_, min_loop_, max_steps_label_, min_loop_label_}) {
    w->setVisible(visible);
  }
}

// Each change starts from the parameter fields enabled and "Num. of iterations:" off, since only
// the performance test reads it. It then hides or disables what the chosen method does not read.
void SchedulerWindow::method_changed() {
  set_buttons_enabled({steps_, loops_, tabu_, seconds_}, true);
  iterations_->setEnabled(false);
  const int m = method_->currentIndex();
  set_auto_stop_visible(m == kAutostop || m == kBatch);
  // The iterated greedy takes its iterations from "Num. of steps:", its
  // time budget from "Seconds:", and has no loops or tabu list.
  seconds_->setVisible(m == kIteratedGreedy);
  seconds_label_->setVisible(m == kIteratedGreedy);
  if (m == kIteratedGreedy) set_buttons_enabled({loops_, tabu_}, false);
}

// The test reads steps, loops, tabu size, iterations and both auto-stop fields, so checking the
// box shows and enables them whatever the method, and hides "Seconds:". Unchecking hands the form
// back to method_changed.
void SchedulerWindow::perf_test_toggled(bool checked) {
  if (checked) {
    set_buttons_enabled({iterations_, loops_, tabu_}, true);
    seconds_->setVisible(false);
    seconds_label_->setVisible(false);
    set_auto_stop_visible(true);
  } else {
    method_changed();
  }
}

// "Min. loop:" is checked again once the loops are set: a min. loop above
// the new number of loops gets its reset text, with the field's message when
// the field is shown.
void SchedulerWindow::recheck_min_loop() { min_loop_->check_on_leave(min_loop_->isVisible()); }

void SchedulerWindow::showEvent(QShowEvent* event) {
  // The results window reads entry 6 as its mode: 1 = scheduling with editing.
  state_.operator_priority[6] = 1;
  QDialog::showEvent(event);
}

void SchedulerWindow::load() { load_from(std::nullopt); }

void SchedulerWindow::load_file(const std::string& path) { load_from(path); }

// Closes the results first, then disables the form and shows "Running" while loading. A given path
// is read directly; otherwise the open dialog starts in the program folder with the input filter.
void SchedulerWindow::load_from(const std::optional<std::string>& path) {
  close_results();
  const QString remembered = status_->text();
  set_buttons_enabled(
      {objective_, method_, input_data_, test_, run_, load_, create_, close_, show_results_},
      false);
  status_->setText(QStringLiteral("Running"));

  FileDialogRequest dialog;
  dialog.initial_folder = state_.program_folder;
  dialog.filter = kInputFileFilter;
  int result =
      path ? load_input_file(problem_, ui_, *path) : load_input(problem_, ui_, dialog, nullptr);
  // A cancelled load keeps what was there. With "Input data loaded." remembered it counts as done
  // and the controls return; with nothing loaded it counts as refused.
  if (result == kLoadCancelled) {
    result = remembered == QLatin1String(kLoaded) ? kLoadDone : kLoadRefused;
  }
  if (result == kLoadDone) {
    status_->setText(QString::fromLatin1(kLoaded));
    set_buttons_enabled(
        {run_, load_, create_, close_, method_, objective_, input_data_, test_, perf_test_}, true);
    // Re-enables the number fields the method reads, which the constructor or close_window left
    // off.
    method_changed();
  } else {
    // After a refused or failed load, Load and Close are turned on again and the status falls back
    // to "No input data loaded.".
    set_buttons_enabled({close_, load_}, true);
    status_->setText(QString::fromLatin1(kNoData));
  }
}

bool SchedulerWindow::fields_valid(bool for_test) {
  // Only the fields the action reads; loops before "Min. loop:", whose range
  // depends on it.
  const int m = method_->currentIndex();
  // The iterated greedy checks steps, loops, tabu and "Seconds:". AUTOSTOP and Batch check steps,
  // loops, tabu, "Max. steps imp.less:" and "Min. loop:". The test checks steps, loops, tabu,
  // iterations and both auto-stop fields.
  const bool auto_stop = for_test || m == kAutostop || m == kBatch;
  std::vector<NumberField*> fields = {steps_, loops_, tabu_};
  if (for_test) fields.push_back(iterations_);
  if (!for_test && m == kIteratedGreedy) fields.push_back(seconds_);
  if (auto_stop) {
    fields.push_back(max_steps_);
    fields.push_back(min_loop_);
  }
  // The first failing field takes focus, and the fields after it go unchecked on this attempt.
  for (NumberField* f : fields) {
    if (!f->check_on_leave()) {
      f->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  return true;
}

// Copies every field whatever the method, so the shared state holds the form's current values;
// each search takes the ones it uses.
void SchedulerWindow::read_parameters() {
  RunParameters& p = state_.run;
  p.steps = steps_->value();
  p.loops_per_step = loops_->value();
  p.tabu_size = tabu_->value();
  p.max_steps_without_improvement = max_steps_->value();
  p.min_loop = min_loop_->value();
  // The iterated greedy uses every hardware thread.
  state_.greedy.seconds = seconds_->value();
  state_.greedy.threads = 0;
}

// Validates the method's fields, resets the chart, disables the form and hands control to the
// chosen search.
void SchedulerWindow::run() {
  if (!fields_valid(false)) return;
  if (windows_.chart != nullptr) windows_.chart->reset();
  const std::initializer_list<QWidget*> controls = {
      objective_, method_, run_, load_, create_, close_, show_results_, input_data_, test_};
  set_buttons_enabled(controls, false);
  // Cleared before starting so a stop request left from an earlier run does not end this one at
  // once.
  state_.stop_requested = false;
  read_parameters();
  // Makes this window the run's owner; the scope guard below calls abandon_run when run leaves, by
  // any path.
  ui_.set_run_owner(this);

  // Whatever happens, the windows and the controls come back.
  const ScopeExit restore([&] {
    ui_.abandon_run();
    set_buttons_enabled(controls, true);
  });
  int result = 0;
  switch (method_->currentIndex()) {
    case kTabuSearch:
      result = run_tabu_search(problem_, state_, ui_, rng_);
      break;
    case kAutostop:
      result = run_autostop(problem_, state_, ui_, rng_);
      break;
    case kBatch:
      result = run_batch(problem_, state_, ui_, rng_);
      break;
    case kEnumeration:
      // Enumeration first asks whether the problem size is acceptable. A refusal leaves result at
      // 0, so no results open.
      if (enumeration_size_accepted(problem_, ui_)) {
        result = run_enumeration(problem_, state_, ui_, rng_, nullptr);
      }
      break;
    case kIteratedGreedy:
      result = run_iterated_greedy(problem_, state_, ui_, rng_);
      break;
    default:
      break;
  }
  // Only a result of 1 opens the results. This happens before the guard runs at the end of the
  // function, so the form is still disabled while they open.
  if (result == 1) show_results();
}

// Unlike run, the test leaves the form enabled. The inner block gives up the run ownership before
// the check box is reset.
void SchedulerWindow::run_test() {
  if (!fields_valid(true)) return;
  state_.stop_requested = false;
  read_parameters();
  ui_.set_run_owner(this);
  {
    const ScopeExit restore([this] { ui_.abandon_run(); });
    run_performance_test(iterations_->value(), 1, problem_, state_, ui_, rng_);
  }
  // If the box was already unchecked, setChecked emits nothing, so method_changed is called again
  // to restore the method's fields.
  perf_test_->setChecked(false);
  method_changed();
}

void SchedulerWindow::create_starting_schedule() {
  // Without an "Initializing" window nothing happens, not even closing the results.
  if (windows_.initializing == nullptr) return;
  // The results of a run would stand behind the modal "Initializing" window,
  // out of reach, while it replaces their schedule.
  close_results();
  hide();
  // The guard shows this window again on any exit from exec_centred, an exception included.
  const ScopeExit back([this] { show(); });
  windows_.initializing->exec_centred();
}

void SchedulerWindow::show_results() {
  // The chart window beside the results, above them.
  if (windows_.results != nullptr) windows_.results->show_results();
  // The chart receives the results window, null when the set has none.
  if (windows_.chart != nullptr) windows_.chart->show_current(windows_.results);
}

void SchedulerWindow::close_results() {
  // The results show the loaded problem: they go (asking about unsaved
  // changes) before that problem is replaced or released.
  if (windows_.results != nullptr && windows_.results->isVisible()) windows_.results->close();
}

// Drops the loaded problem and returns the form to the state it has after construction.
void SchedulerWindow::close_window() {
  close_results();
  problem_.release_problem();
  status_->setText(QString::fromLatin1(kNoData));
  // Without data nothing may run: "Test" and "Perf. test " go off as well.
  set_buttons_enabled({run_, create_, show_results_, input_data_, objective_, method_, steps_,
                       loops_, tabu_, iterations_, seconds_, test_, perf_test_},
                      false);
}

void SchedulerWindow::reject() {
  // A run hides the window; it cannot be closed before the run has ended.
  if (ui_.run_active()) return;
  close_window();
  QDialog::reject();
}

}  // namespace vema
