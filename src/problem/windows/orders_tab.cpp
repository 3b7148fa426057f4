/*
 * Browses one order at a time, chosen through an exe-type selector and then an order selector. The
 * view shows nine fields, the feasible routes, and one machine list per group, laid out five to a
 * row. Control runs rebuild, then type_changed, then order_changed, then route_changed. The
 * current route enables and greys the group lists through groups_of_route. In modification mode,
 * edits for the constrained start and end times appear. A double click on the group-kGroups list
 * enlarges it over the row above and hides the other lists, and restore() undoes this. expanded_
 * records which state the list is in.
 */
#include "problem/windows/orders_tab.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "common/windows/controls.h"
#include "problem/environment_edits.h"
#include "problem/input_data_view.h"
#include "problem/problem.h"
#include "problem/windows/chooser.h"

namespace vema {

namespace {

// The fields, top to bottom.
enum Field { kExeType, kStartStep, kEndStep, kSetupType, kJobSize, kJobs, kFirstJob, kCst, kCet };
// kFieldLabels and kFieldNames are indexed by Field, so all three must keep the same order, and
// fields_ follows that order too.
constexpr const char* kFieldLabels[] = {"Exe type:",
                                        "Start Step:",
                                        "End Step:",
                                        "Setup Type:",
                                        "Job Size:",
                                        "Num. of Jobs:",
                                        "First Job:",
                                        "Constrained Start Time:",
                                        "Constrained End Time:"};
constexpr const char* kFieldNames[] = {"exe_type",
                                       "order_start_step",
                                       "order_end_step",
                                       "setup_type",
                                       "job_size",
                                       "jobs",
                                       "first_job",
                                       "cst",
                                       "cet"};

// Replaces the list's entries by prefix + number, each item keeping its number.
void fill_numbered_list(QListWidget* list, const char* prefix, const std::vector<int>& numbers) {
  list->clear();
  for (const int n : numbers) {
    auto* item = new QListWidgetItem(qtext(item_label(prefix, n)), list);
    // The number is stored under Qt::UserRole; route_changed reads it back from the routes list.
    item->setData(Qt::UserRole, n);
  }
}

}  // namespace

OrdersTab::OrdersTab(Problem& problem, UserInterface& ui, QWidget* parent)
    : QWidget(parent), problem_(problem), ui_(ui) {
  type_selector_ = new QComboBox(this);
  type_selector_->setObjectName(QStringLiteral("type_selector"));
  order_selector_ = new QComboBox(this);
  order_selector_->setObjectName(QStringLiteral("order_selector"));
  order_selector_->setMaxVisibleItems(20);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("order_status"));
  quick_edit_ = new FilteredEdit(
      1, [this] { return problem_.loaded() ? problem_.N_Order : 0; }, this);
  quick_edit_->setObjectName(QStringLiteral("quick_order"));
  quick_edit_->setFixedWidth(kNumberEditWidth);
  QPushButton* quick = make_button("Quick Show", "quick_order_show", this);
  for (size_t f = 0; f < fields_.size(); ++f) {
    // The loop bound is fields_.size(), so both arrays must have at least that many entries.
    fields_[f] = make_value_field(kFieldNames[f], this);
  }
  routes_ = new QListWidget(this);
  routes_->setObjectName(QStringLiteral("routes"));

  new_time_label_ = new QLabel(QStringLiteral("New Time"), this);
  new_start_ = new FilteredEdit(
      0, [] { return kMaxEnvironmentTime; }, this);
  new_start_->setObjectName(QStringLiteral("new_start"));
  new_end_ = new FilteredEdit(
      0, [] { return kMaxEnvironmentTime; }, this);
  new_end_->setObjectName(QStringLiteral("new_end"));
  set_start_ = make_button("<-", "set_start", this);
  set_end_ = make_button("<-", "set_end", this);
  set_start_->setToolTip(QStringLiteral("Give the order the new constrained start time"));
  set_end_->setToolTip(QStringLiteral("Give the order the new constrained end time"));
  for (QPushButton* b : {set_start_, set_end_}) b->setFixedWidth(36);
  for (FilteredEdit* e : {new_start_, new_end_}) e->setFixedWidth(kNumberEditWidth);

  // Left: choosing an order, its fields and routes.
  auto* left = new QGridLayout;
  int row = 0;
  left->addWidget(make_caption("Exe type", type_selector_, this), row++, 0, 1, 2);
  left->addWidget(type_selector_, row++, 0, 1, 2);
  left->addWidget(make_caption("Order", order_selector_, this), row++, 0, 1, 2);
  left->addWidget(order_selector_, row++, 0, 1, 2);
  left->addWidget(status_, row++, 0, 1, 4);
  auto* quick_row = new QHBoxLayout;
  quick_row->addWidget(make_caption("Order_", quick_edit_, this));
  quick_row->addWidget(quick_edit_);
  quick_row->addWidget(quick);
  quick_row->addStretch(1);
  left->addLayout(quick_row, row++, 0, 1, 4);
  left->setRowMinimumHeight(row++, 8);
  for (size_t f = 0; f < fields_.size(); ++f) {
    // The "New Time" label takes a row of its own, above the constrained start time, in the
    // new-time column.
    if (f == kCst) left->addWidget(new_time_label_, row++, 3);
    left->addWidget(make_caption(kFieldLabels[f], fields_[f], this), row, 0);
    left->addWidget(fields_[f], row, 1);
    if (f == kCst) {
      left->addWidget(set_start_, row, 2);
      left->addWidget(new_start_, row, 3);
    } else if (f == kCet) {
      left->addWidget(set_end_, row, 2);
      left->addWidget(new_end_, row, 3);
    }
    ++row;
  }
  left->addWidget(make_caption("Feasible Routes:", routes_, this), row++, 0, 1, 2);
  left->addWidget(routes_, row, 0, 1, 2);
  left->setRowStretch(row, 1);
  left->setColumnStretch(4, 1);
  for (QLineEdit* field : fields_) field->setFixedWidth(kValueFieldWidth);
  for (QComboBox* box : {type_selector_, order_selector_})
    box->setMinimumWidth(2 * kValueFieldWidth);

  // Right: the machines of each group, five groups to a row.
  groups_ = new QGridLayout;
  for (int g = 1; g <= kGroups; ++g) {
    lists_[g] = new QListWidget(this);
    lists_[g]->setObjectName(QStringLiteral("group_list_%1").arg(g));
    headings_[g] = make_caption(group_list_heading(g, 0).c_str(), lists_[g], this);
    headings_[g]->setObjectName(QStringLiteral("group_heading_%1").arg(g));
    // The other lists keep their places while the group-10 list is enlarged.
    for (QWidget* w : std::initializer_list<QWidget*>{lists_[g], headings_[g]}) {
      QSizePolicy policy = w->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      w->setSizePolicy(policy);
    }
    cells_[g] = new QVBoxLayout;
    cells_[g]->addWidget(headings_[g]);
    cells_[g]->addWidget(lists_[g], 1);
    cells_[g]->addStretch(0);
    // Group g goes to row (g-1)/5, column (g-1)%5. Group 7 lands at row 1, column 1, and group 10
    // at row 1, column 4.
    groups_->addLayout(cells_[g], (g - 1) / 5, (g - 1) % 5);
  }
  for (int c = 0; c < 5; ++c) groups_->setColumnStretch(c, 1);
  // The normal palette is copied before any change. The grey one differs only in its Base colour,
  // which marks disabled lists.
  normal_palette_ = lists_[1]->palette();
  grey_palette_ = normal_palette_;
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    grey_palette_.setColor(group, QPalette::Base, QColor(0xd4, 0xd0, 0xc8));
  }

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(groups_, 1);

  connect(type_selector_, &QComboBox::currentIndexChanged, this, &OrdersTab::type_changed);
  connect(order_selector_, &QComboBox::currentIndexChanged, this, &OrdersTab::order_changed);
  connect(routes_, &QListWidget::currentRowChanged, this, &OrdersTab::route_changed);
  connect(quick, &QPushButton::clicked, this, &OrdersTab::quick_show);
  connect(set_start_, &QPushButton::clicked, this, &OrdersTab::set_start);
  connect(set_end_, &QPushButton::clicked, this, &OrdersTab::set_end);
  // Double clicks arrive at the viewport and focus changes at the list itself, so both need the
  // filter.
  lists_[kGroups]->installEventFilter(this);
  lists_[kGroups]->viewport()->installEventFilter(this);
}

void OrdersTab::rebuild() {
  // restore() runs first, so a window reopened after the list was enlarged starts with the normal
  // layout.
  restore();
  refill_selector(type_selector_, selector_entries("Exe_"));
  type_changed();
}

void OrdersTab::type_changed() {
  refill_numbered_selector(order_selector_, "Order_",
                           orders_of_entry(problem_, type_selector_->currentIndex()));
  order_changed();
}

int OrdersTab::current_order() const { return selected_number(order_selector_); }

void OrdersTab::order_changed() {
  const std::string entry = type_selector_->currentText().toStdString();
  const int o = current_order();
  // Blocking routes_ stops clearing, refilling and setCurrentRow from each calling route_changed.
  // It is called once, explicitly, below.
  const QSignalBlocker quiet(routes_);
  if (o == 0) {
    status_->setText(qtext(orders_status(0, entry)));
    for (QLineEdit* field : fields_) field->clear();
    routes_->clear();
    for (int g = 1; g <= kGroups; ++g) {
      lists_[g]->clear();
      headings_[g]->setText(qtext(group_list_heading(g, 0)));
    }
  } else {
    const OrderView v = order_view(problem_, o);
    status_->setText(qtext(orders_status(order_selector_->count(), entry)));
    const std::string* texts[] = {&v.exe_type,   &v.start_step, &v.end_step,
                                  &v.setup_type, &v.job_size,   &v.jobs,
                                  &v.first_job,  &v.cst,        &v.cet};
    for (size_t f = 0; f < fields_.size(); ++f) fields_[f]->setText(qtext(*texts[f]));
    fill_numbered_list(routes_, "Route_", v.routes);
    // The first route becomes current, so its groups decide which lists are enabled.
    if (routes_->count() > 0) routes_->setCurrentRow(0);
    for (int g = 1; g <= kGroups; ++g) {
      fill_numbered_list(lists_[g], "Mach_", v.machines[g]);
      headings_[g]->setText(qtext(group_list_heading(g, static_cast<int>(v.machines[g].size()))));
    }
  }
  routes_->setEnabled(o != 0);
  // With no order, the routes list is disabled and greyed.
  routes_->setPalette(o != 0 ? normal_palette_ : grey_palette_);
  route_changed();

  new_start_->clear();
  new_end_->clear();
  for (QWidget* w : std::initializer_list<QWidget*>{new_time_label_, new_start_, new_end_,
                                                    set_start_, set_end_}) {
    w->setVisible(modifying_);
    // The controls are shown only in modification mode and are enabled only when an order is
    // selected.
    w->setEnabled(o != 0);
  }
}

void OrdersTab::route_changed() {
  QListWidgetItem* item = routes_->currentItem();
  // With no current route, 0 is passed to groups_of_route.
  const GroupFlags on = groups_of_route(item != nullptr ? item->data(Qt::UserRole).toInt() : 0);
  for (int g = 1; g <= kGroups; ++g) {
    // Selections are cleared so no stale machine stays highlighted after a route change.
    lists_[g]->clearSelection();
    lists_[g]->setEnabled(on[g]);
    lists_[g]->setPalette(on[g] ? normal_palette_ : grey_palette_);
  }
}

void OrdersTab::quick_show() {
  const std::optional<int> o = quick_edit_->value();
  if (!o || !problem_.loaded() || *o < 1 || *o > problem_.N_Order) return;
  // ExeType is used directly as the type selector's index. findData below yields -1 when the order
  // is not listed, which shows the empty view.
  select_quietly(type_selector_, problem_.Orders[*o].ExeType);
  type_changed();
  select_quietly(order_selector_, order_selector_->findData(*o));
  order_changed();
  quick_edit_->clear();
}

void OrdersTab::set_start() {
  const int o = current_order();
  if (o == 0) return;
  ORDER& order = problem_.Orders[o];
  const EditResult result = set_order_start(order, new_start_->value(), ui_);
  // order.CST is read after the edit, so the field shows the result whether or not the edit was
  // taken.
  show_edit_result(result, order.CST, fields_[kCst], new_start_);
}

void OrdersTab::set_end() {
  const int o = current_order();
  if (o == 0) return;
  ORDER& order = problem_.Orders[o];
  const EditResult result = set_order_end(order, new_end_->value(), ui_);
  show_edit_result(result, order.CET, fields_[kCet], new_end_);
}

// ----------------------------------------------------- the group-10 list

void OrdersTab::expand() {
  QListWidget* list = lists_[kGroups];
  // The font height is the floor, so an empty list or a small row hint still gives a usable item
  // height.
  const int item = std::max(list->sizeHintForRow(0), list->fontMetrics().height());
  // One spare row is added. Example: 12 machines with 18-pixel items want 234 pixels.
  const int wanted = (list->count() + 1) * item;
  // At most the tab's height less three items, and never past the tab's
  // margin below the list's heading.
  const QMargins margins = layout()->contentsMargins();
  const int below_heading = height() - margins.top() - margins.bottom() -
                            headings_[kGroups]->sizeHint().height() - cells_[kGroups]->spacing();
  // Example: a tab 600 pixels high with margins of 9 and 9, a 16-pixel heading and spacing of 6
  // gives below_heading 560. 600 minus 3 items of 18 pixels gives 546, so room is 546.
  const int room = std::min(height() - 3 * item, below_heading);
  const int normal = list->height();
  // A list that already shows all it holds, or could not grow, stays as it
  // is: hiding the others would only hide data.
  const int enlarged = std::min(wanted, room);
  if (enlarged <= normal) return;
  for (int g = 1; g < kGroups; ++g) {
    lists_[g]->hide();
    headings_[g]->hide();
  }
  // The list reaches up over the row above.
  groups_->removeItem(cells_[kGroups]);
  // The cell spans rows 0 and 1 of column 4, taking the place of group 5's hidden list.
  groups_->addLayout(cells_[kGroups], 0, 4, 2, 1);
  // A fixed height stops the layout from stretching the list beyond the computed size.
  list->setFixedHeight(enlarged);
  expanded_ = true;
}

void OrdersTab::restore() {
  QListWidget* list = lists_[kGroups];
  if (expanded_) {
    groups_->removeItem(cells_[kGroups]);
    // Only an enlarged cell is moved back to its own place at row 1, column 4.
    groups_->addLayout(cells_[kGroups], 1, 4);
  }
  // This undoes setFixedHeight, so the layout sizes the list again.
  list->setMinimumHeight(0);
  list->setMaximumHeight(QWIDGETSIZE_MAX);
  for (int g = 1; g < kGroups; ++g) {
    lists_[g]->show();
    headings_[g]->show();
  }
  expanded_ = false;
}

bool OrdersTab::eventFilter(QObject* watched, QEvent* event) {
  QListWidget* list = lists_[kGroups];
  if (watched == list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    if (expanded_) {
      restore();
    } else {
      expand();
    }
    // Returning true consumes the double click, so the list does not also handle it.
    return true;
  }
  if (watched == list && event->type() == QEvent::FocusOut && expanded_) {
    // Leaving the list for another control; not switching windows or menus.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Losing focus to another window or to a popup menu keeps the list enlarged.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) restore();
  }
  return QWidget::eventFilter(watched, event);
}

void OrdersTab::contextMenuEvent(QContextMenuEvent* event) {
  // A right click on the tab.
  if (expanded_) restore();
  QWidget::contextMenuEvent(event);
}

}  // namespace vema
