/*
 * Keeps a check-box list model of `count_` numbered lines whose ticks live in a Selection indexed
 * from 1, with slot 0 unused, so line k's tick sits at `ticks_[k]` and view row r shows line r+1.
 * `fill` resets the whole model. `set_ticks`, `tick_all` and `invert` rewrite ticks and report
 * only a check-state change over every row. `setData`, the path the view takes when the planner
 * clicks a box, also emits `ticks_edited`, so owners can tell a planner's edit from a programmatic
 * one.
 */
#include "viewer/windows/selection_list_model.h"

namespace vema {

SelectionListModel::SelectionListModel(const char* prefix, QObject* parent)
    : QAbstractListModel(parent), prefix_(QString::fromLatin1(prefix)), ticks_(1, 0) {}

void SelectionListModel::fill(int count) {
  beginResetModel();
  count_ = std::max(count, 0);
  ticks_ = default_selection(count_);
  endResetModel();
}

void SelectionListModel::set_ticks(const Selection& ticks) {
  // Input shorter than `count_` + 1 leaves the remaining lines unticked, and any nonzero entry
  // becomes 1, which `invert`'s XOR relies on.
  ticks_.assign(static_cast<size_t>(count_) + 1, 0);
  for (int k = 1; k <= count_ && static_cast<size_t>(k) < ticks.size(); ++k) {
    ticks_[static_cast<size_t>(k)] = ticks[static_cast<size_t>(k)] != 0 ? 1 : 0;
  }
  all_changed();
}

bool SelectionListModel::ticked(int k) const {
  return k >= 1 && k <= count_ && ticks_[static_cast<size_t>(k)] != 0;
}

void SelectionListModel::tick_all(bool on) {
  for (int k = 1; k <= count_; ++k) ticks_[static_cast<size_t>(k)] = on ? 1 : 0;
  all_changed();
}

void SelectionListModel::invert() {
  for (int k = 1; k <= count_; ++k) ticks_[static_cast<size_t>(k)] ^= 1;
  all_changed();
}

void SelectionListModel::all_changed() {
  // With no lines there is nothing to report; `index(-1)` would be invalid.
  if (count_ > 0) emit dataChanged(index(0), index(count_ - 1), {Qt::CheckStateRole});
}

int SelectionListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

QVariant SelectionListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  const int k = index.row() + 1;
  // With prefix "Job_", row 0 shows "Job_1".
  if (role == Qt::DisplayRole) return prefix_ + QString::number(k);
  if (role == Qt::CheckStateRole) return ticked(k) ? Qt::Checked : Qt::Unchecked;
  return {};
}

bool SelectionListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= count_ || role != Qt::CheckStateRole) return false;
  const int k = index.row() + 1;
  const uint8_t on = value.toInt() == Qt::Checked ? 1 : 0;
  // An unchanged tick still counts as accepted but sends no signals.
  if (ticks_[static_cast<size_t>(k)] == on) return true;
  ticks_[static_cast<size_t>(k)] = on;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  emit ticks_edited();
  return true;
}

Qt::ItemFlags SelectionListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

}  // namespace vema
