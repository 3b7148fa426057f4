/*
 * Shows a tick list of groups 1 to kGroups and a read-only text that machine_group_text builds
 * from the ticked set. List item g-1 holds group g, while GroupFlags is indexed by the group
 * number itself. The buttons set every tick through tick(), which silences itemChanged during its
 * loop and then refreshes once. A single tick changed by the user reaches refresh() through
 * itemChanged instead.
 */
#include "problem/windows/machine_groups_tab.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/windows/controls.h"
#include "problem/input_data_view.h"

namespace vema {

MachineGroupsTab::MachineGroupsTab(const Problem& problem, QWidget* parent)
    : QWidget(parent), problem_(problem) {
  groups_ = new QListWidget(this);
  groups_->setObjectName(QStringLiteral("group_checks"));
  for (int g = 1; g <= kGroups; ++g) {
    auto* item = new QListWidgetItem(qtext(item_label("MG_", g)), groups_);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Checked);
  }
  groups_->setFixedWidth(120);
  // The list is made tall enough for all kGroups rows without scrolling: the row height times the
  // count, plus the top and bottom frames, plus 4 pixels of slack.
  groups_->setFixedHeight(groups_->sizeHintForRow(0) * kGroups + 2 * groups_->frameWidth() + 4);

  QPushButton* all = make_button("Select All", "select_all", this);
  QPushButton* none = make_button("Unselect All", "unselect_all", this);
  QPushButton* not_empty = make_button("Sel. not empty", "select_not_empty", this);
  for (QPushButton* b : {all, none, not_empty}) b->setFixedWidth(120);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("group_text"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The machine numbers line up in columns only in a fixed-width font.
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* side = new QVBoxLayout;
  side->addWidget(groups_);
  side->addWidget(all);
  side->addWidget(none);
  side->addWidget(not_empty);
  side->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(side);
  layout->addWidget(text_, 1);

  connect(all, &QPushButton::clicked, this, [this] { tick([](int) { return true; }); });
  connect(none, &QPushButton::clicked, this, [this] { tick([](int) { return false; }); });
  connect(not_empty, &QPushButton::clicked, this, [this] {
    const GroupFlags flags = non_empty_groups(problem_);
    // flags is captured by reference, which holds because tick() calls the lambda before this
    // handler returns.
    tick([&flags](int g) { return flags[g]; });
  });
  // A tick changed by mouse or keyboard.
  connect(groups_, &QListWidget::itemChanged, this, [this] { refresh(); });
}

void MachineGroupsTab::tick(const std::function<bool(int)>& ticked) {
  {
    // Without the blocker, each setCheckState would emit itemChanged and rebuild the text up to
    // kGroups times.
    const QSignalBlocker quiet(groups_);
    for (int g = 1; g <= kGroups; ++g) {
      groups_->item(g - 1)->setCheckState(ticked(g) ? Qt::Checked : Qt::Unchecked);
    }
  }
  refresh();
}

void MachineGroupsTab::refresh() {
  // The flags are value-initialised, so index 0 and any unticked group read false. Only entries 1
  // to kGroups are set below.
  GroupFlags ticked{};
  for (int g = 1; g <= kGroups; ++g) {
    ticked[g] = groups_->item(g - 1)->checkState() == Qt::Checked;
  }
  QStringList lines;
  for (const std::string& line : machine_group_text(problem_, ticked)) lines << qtext(line);
  text_->setPlainText(lines.join(QLatin1Char('\n')));
}

void MachineGroupsTab::clear_text() { text_->clear(); }

}  // namespace vema
