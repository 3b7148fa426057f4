/*
 * Browses one machine at a time, chosen in two steps. The group selector's index picks the list
 * that machines_of_entry returns, and the machine selector then picks the machine whose
 * MachineView fills the fields and lists. Control runs rebuild, then group_changed, then
 * machine_changed. The selectors are refilled silently, so each step calls the next one directly.
 * In modification mode, a machine that is not virtual also shows the speed and calendar controls.
 * Edits go through the environment_edits functions with ui_, and a calendar edit that succeeds
 * redraws the whole view.
 */
#include "problem/windows/machines_tab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/windows/controls.h"
#include "problem/environment_edits.h"
#include "problem/input_data_view.h"
#include "problem/problem.h"
#include "problem/windows/chooser.h"

namespace vema {

namespace {

// The same text appears when the calendar selection is empty and whenever the view is reset.
constexpr const char* kNoItemSelected = "No item selected!";

}  // namespace

MachinesTab::MachinesTab(Problem& problem, UserInterface& ui, QWidget* parent)
    : QWidget(parent), problem_(problem), ui_(ui) {
  group_selector_ = new QComboBox(this);
  group_selector_->setObjectName(QStringLiteral("machine_group_selector"));
  machine_selector_ = new QComboBox(this);
  machine_selector_->setObjectName(QStringLiteral("machine_selector"));
  machine_selector_->setMaxVisibleItems(20);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("machine_status"));
  quick_edit_ = new FilteredEdit(
      1, [this] { return problem_.loaded() ? problem_.N_Machine : 0; }, this);
  quick_edit_->setObjectName(QStringLiteral("quick_machine"));
  quick_edit_->setFixedWidth(kNumberEditWidth);
  QPushButton* quick = make_button("Quick Show", "quick_machine_show", this);

  group_ = make_value_field("machine_group", this);
  start_step_ = make_value_field("start_step", this);
  end_step_ = make_value_field("end_step", this);
  speed_ = make_value_field("speed", this);
  engaged_ = make_value_field("engaged", this);
  setup_types_ = make_value_field("setup_types", this);

  new_speed_label_ = new QLabel(QStringLiteral("New speed"), this);
  new_speed_ = new FilteredEdit(
      kMinSpeed, [] { return kMaxSpeed; }, this);
  new_speed_->setObjectName(QStringLiteral("new_speed"));
  new_speed_label_->setBuddy(new_speed_);
  set_speed_ = make_button("<-", "set_speed", this);
  set_speed_->setToolTip(QStringLiteral("Give the machine the new speed"));

  calendar_ = new QListWidget(this);
  calendar_->setObjectName(QStringLiteral("calendar"));
  setups_ = new QListWidget(this);
  setups_->setObjectName(QStringLiteral("setups"));

  modify_calendar_ = new QGroupBox(QStringLiteral("Modify Calandar"), this);
  modify_calendar_->setObjectName(QStringLiteral("modify_calendar"));
  interval_start_ = new FilteredEdit(
      0, [] { return kMaxEnvironmentTime; }, modify_calendar_);
  interval_start_->setObjectName(QStringLiteral("interval_start"));
  interval_end_ = new FilteredEdit(
      kMinIntervalEnd, [] { return kMaxEnvironmentTime; }, modify_calendar_);
  interval_end_->setObjectName(QStringLiteral("interval_end"));
  interval_start_->setToolTip(QStringLiteral("Start of the new interval"));
  interval_end_->setToolTip(QStringLiteral("End of the new interval"));
  QPushButton* add = make_button("Add", "add_interval", modify_calendar_);
  QPushButton* del = make_button("Delete", "delete_interval", modify_calendar_);
  selected_interval_ = new QLabel(QString::fromLatin1(kNoItemSelected), modify_calendar_);
  selected_interval_->setObjectName(QStringLiteral("selected_interval"));
  {
    auto* g = new QGridLayout(modify_calendar_);
    g->addWidget(new QLabel(QStringLiteral("New availability interval:"), modify_calendar_), 0, 0,
                 1, 2);
    g->addWidget(interval_start_, 1, 0);
    g->addWidget(interval_end_, 1, 1);
    g->addWidget(add, 2, 0);
    g->addWidget(del, 2, 1);
    g->addWidget(selected_interval_, 3, 0, 1, 2);
  }

  // Left: choosing a machine and its fields.
  auto* left = new QGridLayout;
  // row advances as widgets are placed, so inserting a line shifts everything below it.
  int row = 0;
  left->addWidget(make_caption("Machine Group", group_selector_, this), row++, 0, 1, 2);
  left->addWidget(group_selector_, row++, 0, 1, 2);
  left->addWidget(make_caption("Machine", machine_selector_, this), row++, 0, 1, 2);
  left->addWidget(machine_selector_, row++, 0, 1, 2);
  left->addWidget(status_, row++, 0, 1, 4);
  auto* quick_row = new QHBoxLayout;
  quick_row->addWidget(make_caption("Mach_", quick_edit_, this));
  quick_row->addWidget(quick_edit_);
  quick_row->addWidget(quick);
  quick_row->addStretch(1);
  left->addLayout(quick_row, row++, 0, 1, 4);
  // An 8-pixel empty row separates the choosing controls from the fields.
  left->setRowMinimumHeight(row++, 8);
  // Returns the row it used, so a caller can place more widgets on the same row.
  const auto field_row = [&](const char* label, QLineEdit* field) {
    left->addWidget(make_caption(label, field, this), row, 0);
    left->addWidget(field, row, 1);
    return row++;
  };
  field_row("Machine Group:", group_);
  field_row("Start Step:", start_step_);
  field_row("End Step:", end_step_);
  // The "New speed" label sits in column 3 one row above the speed row, over the new-speed edit.
  left->addWidget(new_speed_label_, row, 3);
  ++row;
  const int speed_row = field_row("Speed:", speed_);
  left->addWidget(set_speed_, speed_row, 2);
  left->addWidget(new_speed_, speed_row, 3);
  field_row("Engaged up to:", engaged_);
  field_row("Setup types:", setup_types_);
  left->setRowStretch(row, 1);
  left->setColumnStretch(4, 1);
  set_speed_->setFixedWidth(36);
  new_speed_->setFixedWidth(kNumberEditWidth);
  for (QLineEdit* field : {group_, start_step_, end_step_, speed_, engaged_, setup_types_}) {
    field->setFixedWidth(kValueFieldWidth);
  }
  for (QComboBox* box : {group_selector_, machine_selector_})
    box->setMinimumWidth(2 * kValueFieldWidth);

  auto* middle = new QVBoxLayout;
  middle->addWidget(make_caption("Calendar:", calendar_, this));
  middle->addWidget(calendar_, 1);
  middle->addWidget(modify_calendar_);
  auto* right = new QVBoxLayout;
  right->addWidget(make_caption("Setup:", setups_, this));
  right->addWidget(setups_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(middle, 1);
  layout->addLayout(right, 1);

  connect(group_selector_, &QComboBox::currentIndexChanged, this, &MachinesTab::group_changed);
  connect(machine_selector_, &QComboBox::currentIndexChanged, this, &MachinesTab::machine_changed);
  connect(quick, &QPushButton::clicked, this, &MachinesTab::quick_show);
  connect(set_speed_, &QPushButton::clicked, this, &MachinesTab::set_speed);
  connect(add, &QPushButton::clicked, this, &MachinesTab::add_interval);
  connect(del, &QPushButton::clicked, this, &MachinesTab::delete_interval);
  // The group box repeats the text of the first selected interval, or kNoItemSelected when none is
  // selected.
  connect(calendar_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = calendar_->selectedItems();
    selected_interval_->setText(selected.isEmpty() ? QString::fromLatin1(kNoItemSelected)
                                                   : selected.first()->text());
  });
}

void MachinesTab::rebuild() {
  refill_selector(group_selector_, selector_entries("MG_"));
  group_changed();
}

void MachinesTab::group_changed() {
  refill_numbered_selector(machine_selector_, "Mach_",
                           machines_of_entry(problem_, group_selector_->currentIndex()));
  machine_changed();
}

int MachinesTab::current_machine() const { return selected_number(machine_selector_); }

void MachinesTab::clear_view() {
  for (QLineEdit* field : {group_, start_step_, end_step_, speed_, engaged_, setup_types_}) {
    field->clear();
  }
  calendar_->clear();
  setups_->clear();
}

void MachinesTab::machine_changed() {
  const QString entry = group_selector_->currentText();
  const int m = current_machine();
  bool modifiable = false;
  // 0 means the machine selector is empty or has no selection.
  if (m == 0) {
    clear_view();
    status_->setText(qtext(machines_status(0, entry.toStdString())));
  } else {
    const MachineView v = machine_view(problem_, m);
    // The count shown is the number of machines in the selector for the current entry.
    status_->setText(qtext(machines_status(machine_selector_->count(), entry.toStdString())));
    group_->setText(qtext(v.group));
    start_step_->setText(qtext(v.start_step));
    end_step_->setText(qtext(v.end_step));
    speed_->setText(qtext(v.speed));
    engaged_->setText(qtext(v.engaged));
    setup_types_->setText(qtext(v.setup_types));
    fill_list(calendar_, v.calendar);
    fill_list(setups_, v.setups);
    // Virtual machines never offer the modification controls, even in modification mode.
    modifiable = !v.virtual_machine;
  }
  const bool show_modification = modifying_ && modifiable;
  // The inputs are emptied on every view, so a value typed for one machine is never applied to
  // another.
  new_speed_->clear();
  interval_start_->clear();
  interval_end_->clear();
  selected_interval_->setText(QString::fromLatin1(kNoItemSelected));
  // The controls are shown only when modification mode is on and the shown machine can be
  // modified.
  for (QWidget* w : std::initializer_list<QWidget*>{new_speed_label_, new_speed_, set_speed_,
                                                    modify_calendar_}) {
    w->setVisible(show_modification);
  }
}

void MachinesTab::quick_show() {
  const std::optional<int> m = quick_edit_->value();
  // Nothing happens when the text does not parse, nothing is loaded, or the number is outside 1 to
  // N_Machine.
  if (!m || !problem_.loaded() || *m < 1 || *m > problem_.N_Machine) return;
  // The machine's group number is used as the group selector's index. Each selector is set
  // silently and its update method is called once directly, which avoids a repeated refill.
  select_quietly(group_selector_, problem_.Machines[*m].group);
  group_changed();
  // findData returns -1 when no entry holds the number. That clears the selection, and
  // machine_changed then shows the empty view.
  select_quietly(machine_selector_, machine_selector_->findData(*m));
  machine_changed();
  quick_edit_->clear();
}

void MachinesTab::set_speed() {
  const int m = current_machine();
  if (m == 0) return;
  MACHINE& machine = problem_.Machines[m];
  const EditResult result = set_machine_speed(machine, new_speed_->value(), ui_);
  // machine.Speed is read after the edit, so the field shows the new speed when the edit is done
  // and the old speed otherwise.
  show_edit_result(result, machine.Speed, speed_, new_speed_);
}

void MachinesTab::add_interval() {
  const int m = current_machine();
  if (m == 0) return;
  const EditResult r = add_calendar_interval(problem_.Machines[m], interval_start_->value(),
                                             interval_end_->value(), ui_);
  // On success the full redraw refreshes the calendar and empties the inputs. Otherwise focus
  // returns to the start so the values can be corrected.
  if (r == EditResult::kDone) {
    machine_changed();
  } else {
    interval_start_->setFocus(Qt::OtherFocusReason);
  }
}

void MachinesTab::delete_interval() {
  const int m = current_machine();
  if (m == 0) return;
  const QList<QListWidgetItem*> selected = calendar_->selectedItems();
  const std::optional<int> k =
      selected.isEmpty() ? std::nullopt : std::optional<int>(calendar_->row(selected.first()) + 1);
  if (delete_calendar_interval(problem_.Machines[m], k, ui_) == EditResult::kDone) {
    // After a failed delete the selection stays as it was, so the same interval can be picked
    // again.
    machine_changed();
  }
}

}  // namespace vema
