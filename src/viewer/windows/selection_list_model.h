// The lines of a Gantt page's selection list: one per job, machine or order
// ("Job_1", "Mach_1", "Order_1", ...) with a check box; the ticks are the
// chart's Selection.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include "viewer/gantt_chart.h"

namespace vema {

class SelectionListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  SelectionListModel(const char* prefix, QObject* parent = nullptr);

  // `count` lines, the first 40 ticked; 0 empties the list.
  void fill(int count);
  // Replaces the ticks (slot k for line k).
  void set_ticks(const Selection& ticks);
  const Selection& ticks() const { return ticks_; }
  int count() const { return count_; }
  bool ticked(int k) const;
  void tick_all(bool on);
  void invert();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // A line was ticked or unticked by the planner.
  void ticks_edited();

 private:
  void all_changed();

  QString prefix_;
  int count_ = 0;
  Selection ticks_;
};

}  // namespace vema
