/*
 * Implements the "Production Rescheduler" dialog: the constructor builds and lays out the controls
 * and connects each button to one action, and every action after it works through the owned
 * rescheduler and the shared ProcessState. A load that returns 1 enables the run controls. A run
 * checks the fields its method reads, copies them into the state, disables the controls while the
 * search runs, and on success stores the plan comparison and opens the results. The results,
 * chart, objectives, operators and input data windows come from the WindowSet and may be null, so
 * each use checks them first. comparison_ is cleared whenever the current schedule stops being the
 * result of the last run.
 */
#include "reschedule/windows/rescheduler_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/windows_ui.h"
#include "common/random.h"
#include "common/scope_exit.h"
#include "common/windows/checked_field.h"
#include "common/windows/controls.h"
#include "common/windows/window_frame.h"
#include "problem/problem.h"
#include "problem/windows/input_data_window.h"
#include "reschedule/reschedule_greedy.h"
#include "reschedule/reschedule_search.h"
#include "search/process_state.h"
#include "search/windows/objective_functions_window.h"
#include "search/windows/searching_operators_window.h"
#include "viewer/windows/result_chart_window.h"
#include "viewer/windows/results_window.h"
#include "viewer/windows/why_late_panel.h"

namespace vema {

namespace {

// The planner's text, like the tabu search method's name.
constexpr const char* kRescheduleMethod = "Tabu Search with _S class and do_pi to Reschedule";

// The results window shows its rescheduling view while entry 6 is 2.
constexpr int kReschedulingView = 2;

// Builds a right-aligned number field whose initial text is text. Typing is held to the typing
// range. When the field loses focus it is checked against the leaving range, and message and
// text_after go with that check.
CheckedField* make_field(const char* object_name, int max_length, IntRange typing, IntRange leaving,
                         const char* message, const char* text_after, const char* text,
                         UserInterface& ui, QWidget* parent) {
  auto* field =
      new CheckedField(typing_range(typing.min, typing.max),
                       leaving_range(leaving.min, leaving.max, message, text_after), ui, parent);
  field->setObjectName(QString::fromLatin1(object_name));
  field->setMaxLength(max_length);
  field->setText(QString::fromLatin1(text));
  field->setAlignment(Qt::AlignRight);
  field->setFixedWidth(kNumberEditWidth);
  return field;
}

}  // namespace

// The window flags keep only the title bar and the close button.
ReschedulerWindow::ReschedulerWindow(Problem& problem, ProcessState& state, WindowsUi& ui,
                                     Random& rng, const WindowSet& windows, QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      problem_(problem),
      state_(state),
      ui_(ui),
      rng_(rng),
      windows_(windows) {
  setObjectName(QStringLiteral("rescheduler_window"));
  setWindowTitle(QStringLiteral("Production Rescheduler"));

  load_ = make_button("Load shop data and released schedule", "load", this);
  generate_ = new QGroupBox(QStringLiteral("Generate New Schedule"), this);
  method_ = new QComboBox(generate_);
  method_->setObjectName(QStringLiteral("method"));
  method_->addItem(QString::fromLatin1(kRescheduleMethod));
  method_->addItem(QString::fromLatin1(kRescheduleGreedyMethod));
  // Index 0 is kTabu. The two items must be added in the order of the Method enum, because run()
  // and set_loaded_controls_enabled() compare the current index with kTabu and kGreedy.
  method_->setCurrentIndex(0);
  objectives_ = make_button("Objective functions", "objective_functions", generate_);
  operators_ = make_button("Search operators", "search_operators", generate_);
  shop_ = make_button("Shop env.", "shop_environment", generate_);

  // Steps accepts 1 to 9999 in four digits and starts at 2000.
  steps_ = make_field("steps", 4, {1, 9999}, {1, 9999},
                      " The value of the Num. of Steps field is out of the range! It must be in [1 "
                      "- 9999].",
                      "10", "2000", ui, generate_);
  // Typing allows up to 9999, but the three-character limit caps entry at 999, and the leaving
  // check also stops at 999.
  loops_ = make_field("loops", 3, {1, 9999}, {1, 999},
                      " The value of the Num. of Loops field is out of the range! It must be in [1 "
                      "- 999].",
                      "10", "100", ui, generate_);
  tabu_ = make_field("tabu_size", 4, {1, 9999}, {1, 9999},
                     " The value of the TabuList size field is out of the range! It must be in [1 "
                     "- 9999].",
                     "150", "150", ui, generate_);
  // The iterated greedy ends after this many seconds when its iterations
  // have not ended it before, as in the scheduler window.
  seconds_ = make_field("seconds", 4, {1, 9999}, {1, 9999},
                        " The value of the Seconds field is out of the range! It must be in [1 - "
                        "9999].",
                        "30", "30", ui, generate_);
  // This is the only field whose range starts at 0, so a freeze time of 0 passes the check.
  freeze_ = make_field("freeze_time", 4, {0, kMaxFreezeTime}, {0, kMaxFreezeTime},
                       kFreezeTimeMessage, "0", "0", ui, generate_);
  freeze_order_ = new QComboBox(generate_);
  freeze_order_->setObjectName(QStringLiteral("freeze_order"));
  for (const char* label : kFreezeOrderLabels) freeze_order_->addItem(QString::fromLatin1(label));
  // The list index is the FreezeOrder value, so the labels must follow the enum order;
  // freeze_order() relies on the same mapping.
  freeze_order_->setCurrentIndex(static_cast<int>(kDefaultFreezeOrder));
  run_ = make_button("Run", "run", generate_);
  initial_state_ = make_button("Show initial state", "show_initial_state", generate_);
  show_results_button_ = make_button("Show Results", "show_results", this);
  close_ = make_button("Close", "close", this);

  // Layout, top to bottom.
  auto* g = new QGridLayout(generate_);
  g->addWidget(make_caption("Method:", method_, generate_), 0, 0, 1, 4);
  g->addWidget(method_, 1, 0, 1, 4);
  auto* windows_row = new QHBoxLayout;
  windows_row->addWidget(objectives_);
  windows_row->addWidget(operators_);
  windows_row->addWidget(shop_);
  g->addLayout(windows_row, 2, 0, 1, 4);
  const auto add_field = [&](int row, const char* label, CheckedField* field) {
    g->addWidget(make_caption(label, field, generate_), row, 0);
    g->addWidget(field, row, 1);
  };
  add_field(3, "Num. of  steps:", steps_);
  // The caption is kept as a member so that it can be hidden together with the Seconds field.
  seconds_label_ = make_caption("Seconds:", seconds_, generate_);
  // Seconds shares row 3 with the steps field, in columns 2 and 3.
  g->addWidget(seconds_label_, 3, 2, Qt::AlignRight);
  g->addWidget(seconds_, 3, 3);
  add_field(4, "Num. of loops:", loops_);
  add_field(5, "TabuList size:", tabu_);
  add_field(6, "Freeze time:", freeze_);
  g->addWidget(freeze_order_, 6, 2, 1, 2);
  auto* run_row = new QHBoxLayout;
  run_row->addWidget(run_, 1);
  run_row->addWidget(initial_state_, 1);
  g->addLayout(run_row, 7, 0, 1, 4);
  g->setColumnStretch(3, 1);

  auto* results_row = new QHBoxLayout;
  results_row->addWidget(show_results_button_);
  results_row->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(load_);
  layout->addWidget(generate_);
  layout->addLayout(results_row);
  layout->addLayout(bottom);
  // The dialog takes the layout's size and cannot be resized, so showing or hiding the Seconds row
  // resizes it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  QWidget* const order[] = {
      load_,  method_, objectives_, operators_,    shop_, steps_,         seconds_,
      loops_, tabu_,   freeze_,     freeze_order_, run_,  initial_state_, show_results_button_,
      close_,
  };
  // Links each widget to the next in the list, giving the tab order from Load down to Close.
  for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  connect(load_, &QPushButton::clicked, this, &ReschedulerWindow::load);
  // The objectives window is looked up at click time, so it may be created after this one.
  connect(objectives_, &QPushButton::clicked, this, [this] {
    if (windows_.objectives != nullptr) windows_.objectives->exec_detached();
  });
  connect(operators_, &QPushButton::clicked, this, [this] {
    if (windows_.operators != nullptr) windows_.operators->exec_without_counters();
  });
  connect(shop_, &QPushButton::clicked, this, &ReschedulerWindow::modify_environment);
  connect(initial_state_, &QPushButton::clicked, this, &ReschedulerWindow::show_initial_state);
  connect(run_, &QPushButton::clicked, this, &ReschedulerWindow::run);
  connect(show_results_button_, &QPushButton::clicked, this, &ReschedulerWindow::show_results);
  connect(close_, &QPushButton::clicked, this, &ReschedulerWindow::reject);
  // The iterated greedy takes its iterations from "Num. of  steps:" and its
  // budget from "Seconds:", and has no loops or tabu list.
  connect(method_, &QComboBox::currentIndexChanged, this,
          [this] { set_loaded_controls_enabled(rescheduler_.loaded()); });

  // Nothing can run before a load.
  set_loaded_controls_enabled(false);
  // The results button is not among the loaded controls, so it is disabled on its own here; only a
  // successful run enables it.
  show_results_button_->setEnabled(false);
}

QPushButton* ReschedulerWindow::button(const QString& text) const {
  return child_with_text<QPushButton>(*this, text);
}

// Enables or disables every loaded control first, then the greedy method turns loops and tabu off
// again. Seconds and its caption are shown only for greedy, whether or not a load has happened.
// For example, with the greedy method loaded, Run and Steps are enabled, Loops and TabuList size
// are disabled, and Seconds is visible.
void ReschedulerWindow::set_loaded_controls_enabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{run_, shop_, initial_state_, steps_, loops_,
                                                    tabu_, seconds_, freeze_}) {
    w->setEnabled(enabled);
  }
  const bool greedy = method_->currentIndex() == kGreedy;
  if (greedy) {
    loops_->setEnabled(false);
    tabu_->setEnabled(false);
  }
  seconds_->setVisible(greedy);
  seconds_label_->setVisible(greedy);
}

// Checks the fields in the given order and stops at the first one that fails, giving it focus, so
// at most one out-of-range message appears per action.
bool ReschedulerWindow::fields_valid(std::initializer_list<CheckedField*> fields) {
  for (CheckedField* f : fields) {
    if (!f->check_on_leave()) {
      f->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  return true;
}

// Any index other than the freeze-then-modify entry, including -1 for an empty list, gives
// kModifyThenFreeze.
FreezeOrder ReschedulerWindow::freeze_order() const {
  return freeze_order_->currentIndex() == static_cast<int>(FreezeOrder::kFreezeThenModify)
             ? FreezeOrder::kFreezeThenModify
             : FreezeOrder::kModifyThenFreeze;
}

// Only a show made by the program, not one made by the window system, switches the results window
// to its rescheduling view and shows "More" in the objective functions window. Resizing and
// centring are skipped while a run is active.
void ReschedulerWindow::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    state_.operator_priority[6] = kReschedulingView;
    if (windows_.objectives != nullptr) windows_.objectives->set_more_visible(true);
    // A run hides the window and shows it again where the planner left it.
    if (!ui_.run_active()) {
      adjustSize();
      centre_window(*this, nullptr);
    }
  }
  QDialog::showEvent(event);
}

void ReschedulerWindow::load() { load_from(std::nullopt); }

void ReschedulerWindow::load_file(const std::string& path) { load_from(path); }

// The results window is closed and the comparison dropped before the load replaces the problem and
// the snapshots that window may show. A path loads that file directly; without one, the open
// dialog starts in the program folder.
void ReschedulerWindow::load_from(const std::optional<std::string>& path) {
  close_results();
  comparison_.reset();
  const int result = path ? rescheduler_.load_file(problem_, state_, ui_, *path)
                          : rescheduler_.load(problem_, state_, ui_, state_.program_folder);
  // Only a result of 1 counts as loaded. Any other result leaves the run controls and the results
  // button disabled.
  if (result == 1) {
    set_loaded_controls_enabled(true);
    problem_.first_run = true;
  } else {
    set_loaded_controls_enabled(false);
    show_results_button_->setEnabled(false);
  }
}

// Does nothing until a load has happened and the input data window exists. The results' snapshot
// and freeze time are cleared before the modify step replaces them.
void ReschedulerWindow::modify_environment() {
  if (!rescheduler_.loaded() || windows_.input_data == nullptr) return;
  ResultsWindow* results = windows_.results;
  // The modified snapshot the results may draw is replaced.
  if (results != nullptr) results->set_initial_state(nullptr);
  if (results != nullptr) results->why_late()->set_freeze_time(std::nullopt);
  rescheduler_.modify_environment(problem_, state_,
                                  [this](Problem&) { windows_.input_data->exec_modifying(); });
  // The current schedule is timed anew: it is no longer the run's result.
  comparison_.reset();
  // Results are reopened only if they were on screen, now over the modified snapshot and without a
  // comparison.
  if (results != nullptr && results->isVisible()) open_results(rescheduler_.snapshot_to_draw());
}

// Reads only the freeze field. The results then show the released schedule frozen at that time,
// with no comparison.
void ReschedulerWindow::show_initial_state() {
  if (!rescheduler_.loaded() || !fields_valid({freeze_})) return;
  const SHOP& released =
      rescheduler_.show_initial_state(problem_, state_, freeze_order(), freeze_->value());
  comparison_.reset();
  if (windows_.results != nullptr) windows_.results->why_late()->set_freeze_time(freeze_->value());
  open_results(&released);
}

// The fields checked depend on the method: greedy skips loops and tabu, which are disabled for it,
// and checks Seconds instead.
void ReschedulerWindow::run() {
  const bool greedy = method_->currentIndex() == kGreedy;
  if (!(greedy ? fields_valid({steps_, seconds_, freeze_})
               : fields_valid({steps_, loops_, tabu_, freeze_}))) {
    return;
  }
  if (windows_.chart != nullptr) windows_.chart->reset();
  show_results_button_->setEnabled(false);
  state_.stop_requested = false;
  // A method that is neither entry, or a missing load, ends here after the chart, the results
  // button and the stop request have been reset.
  if ((method_->currentIndex() != kTabu && !greedy) || !rescheduler_.loaded()) return;
  // Loops and tabu size are stored even for greedy. Seconds is stored as 0 for tabu.
  state_.run.steps = steps_->value();
  state_.run.loops_per_step = loops_->value();
  state_.run.tabu_size = tabu_->value();
  // The iterated greedy on every hardware thread, ended by its iterations,
  // its budget or the progress window's "Max scheduling time".
  state_.greedy.threads = 0;
  state_.greedy.seconds = greedy ? seconds_->value() : 0;
  comparison_.reset();

  // The edit fields are not in this list, so they stay as they were during the run.
  const std::initializer_list<QWidget*> controls = {load_,  method_, objectives_, operators_,
                                                    close_, run_,    shop_,       initial_state_};
  for (QWidget* w : controls) w->setEnabled(false);
  ui_.set_run_owner(this);
  int result = 0;
  {
    // Whatever happens, the windows and the controls come back.
    const ScopeExit restore([&] {
      // The block scope makes this run as soon as the search returns or throws, before the result
      // is looked at, so the controls come back even after a failed run.
      ui_.abandon_run();
      for (QWidget* w : controls) w->setEnabled(true);
    });
    result = greedy ? run_reschedule_greedy(problem_, state_, rescheduler_, ui_, rng_,
                                            freeze_order(), freeze_->value())
                    : run_reschedule(problem_, state_, rescheduler_, ui_, rng_, freeze_order(),
                                     freeze_->value());
  }
  // A result other than 1 leaves the results button disabled and the comparison empty.
  if (result != 1) return;
  if (windows_.results != nullptr) windows_.results->why_late()->set_freeze_time(freeze_->value());
  // The comparison is between the initial and best objective values recorded by the run.
  comparison_ = plan_comparison(state_.status.initial_values, state_.status.best_values);
  show_results_button_->setEnabled(true);
  show_results();
}

// The chart is shown together with the results window.
void ReschedulerWindow::show_results() {
  open_results(rescheduler_.snapshot_to_draw());
  if (windows_.chart != nullptr) windows_.chart->show_current(windows_.results);
}

// initial_state may be null, which shows no snapshot. Without a stored comparison, an empty table
// is passed.
void ReschedulerWindow::open_results(const SHOP* initial_state) {
  ResultsWindow* results = windows_.results;
  if (results == nullptr) return;
  results->set_initial_state(initial_state);
  results->set_plan_comparison(comparison_ ? *comparison_ : std::vector<PlanComparisonRow>{});
  results->show_results();
}

// The snapshot, freeze time and comparison are cleared even when the window was hidden, so it
// holds nothing that the rescheduler is about to release.
void ReschedulerWindow::close_results() {
  ResultsWindow* results = windows_.results;
  if (results == nullptr) return;
  if (results->isVisible()) results->close();
  results->set_initial_state(nullptr);
  results->why_late()->set_freeze_time(std::nullopt);
  results->set_plan_comparison({});
}

// Releases the problem through the rescheduler and returns the window to its state before a load;
// "More" is hidden again in the objectives window.
void ReschedulerWindow::close_window() {
  close_results();
  rescheduler_.close(problem_);
  comparison_.reset();
  set_loaded_controls_enabled(false);
  show_results_button_->setEnabled(false);
  if (windows_.objectives != nullptr) windows_.objectives->set_more_visible(false);
}

// Escape and the Close button both end up here.
void ReschedulerWindow::reject() {
  // A run hides the window; it cannot be closed before the run has ended.
  if (ui_.run_active()) return;
  close_window();
  QDialog::reject();
}

}  // namespace vema
