/*
 * Explains why a job is late: it computes the job's chain of waits from the current schedule and
 * shows it on the results window's three Gantt charts and in a summary panel. The constructor
 * hooks each Gantt chart: an event filter for Esc, a context-menu entry that calls explain, and a
 * bar note that gives each bar's tooltip its wait line. explain computes the chain into why_,
 * ticks the chain's machines on the machine page, then marks the charts and fills the panel from
 * why_ and focus_. page_redrawn recomputes the chain when a page is drawn anew, and clear empties
 * why_ and focus_ and removes the marks.
 */
#include "viewer/windows/why_late_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/labels.h"
#include "problem/problem.h"
#include "search/process_state.h"
#include "viewer/chart_axis.h"
#include "viewer/windows/gantt_chart_widget.h"
#include "viewer/windows/gantt_page.h"
#include "viewer/windows/results_window.h"
#include "viewer/windows/selection_list_model.h"

namespace vema {

namespace {

using ChartPage = ResultsWindow::ChartPage;

// Every loop over Gantt charts walks this list: the hooks in the constructor and the marks in
// mark_charts.
constexpr ChartPage kGanttPages[] = {ChartPage::kJob, ChartPage::kMachine, ChartPage::kOrder};
// The jobs a row links to, the latest first, on one line; the rest are
// counted (and all named in the row's tooltip).
constexpr size_t kLinkedJobs = 3;
constexpr int kPanelHeight = 170;

// Builds rich text for a row of jobs. Each link's href is the bare job number, which focus_job
// reads back with toInt. For example, jobs {7, 3, 9, 2, 5} give links for 7, 3 and 9, then " and 2
// more".
QString jobs_text(const std::vector<int>& jobs) {
  QStringList links;
  for (size_t k = 0; k < jobs.size() && k < kLinkedJobs; ++k) {
    const QString label = QString::fromStdString(item_label("Job_", jobs[k]));
    links << QStringLiteral("<a href=\"%1\">%2</a>").arg(jobs[k]).arg(label);
  }
  QString text = links.join(QStringLiteral(", "));
  if (jobs.size() > kLinkedJobs) {
    text += QStringLiteral(" and %1 more").arg(jobs.size() - kLinkedJobs);
  }
  return text;
}

QLabel* bold_label(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

WhyLatePanel::WhyLatePanel(ResultsWindow& window, const Problem& problem, const ProcessState& state,
                           QWidget* parent)
    : QFrame(parent), window_(window), problem_(problem), state_(state) {
  setObjectName(QStringLiteral("why_late_panel"));
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);

  heading_ = bold_label(QString(), this);
  heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Has no parent at creation; the scroll area takes it over through setWidget.
  rows_box_ = new QWidget;
  rows_ = new QGridLayout(rows_box_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setHorizontalSpacing(12);
  rows_->setVerticalSpacing(1);
  rows_->setAlignment(Qt::AlignTop);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(rows_box_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* chain = new QVBoxLayout;
  chain->setSpacing(3);
  chain->addWidget(heading_);
  chain->addWidget(scroll, 1);

  levers_ = new QLabel(this);
  levers_->setWordWrap(true);
  levers_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  clear_ = new QPushButton(QStringLiteral("Clear"), this);
  clear_->setToolTip(QStringLiteral("Esc"));
  auto* title = new QHBoxLayout;
  title->addWidget(bold_label(QStringLiteral("Where to look first"), this), 1);
  title->addWidget(clear_);
  auto* schedule = new QVBoxLayout;
  schedule->setSpacing(3);
  schedule->addLayout(title);
  schedule->addWidget(levers_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setSpacing(16);
  layout->addLayout(chain, 3);
  layout->addLayout(schedule, 2);
  // The height stays fixed, and the panel stays hidden until explain shows it.
  setFixedHeight(kPanelHeight);
  hide();

  connect(clear_, &QPushButton::clicked, this, &WhyLatePanel::clear);
  // A new showing (a new schedule, maybe of another problem) starts clear.
  connect(&window_, &ResultsWindow::editor_reset, this, &WhyLatePanel::clear);
  connect(&window_, &ResultsWindow::closed, this, &WhyLatePanel::clear);
  for (ChartPage p : kGanttPages) {
    GanttChartWidget* chart = window_.gantt_page(p)->chart();
    // explain gives the machine chart the keyboard focus, so Esc pressed on a chart reaches
    // eventFilter through this filter.
    chart->installEventFilter(this);
    connect(chart, &GanttChartWidget::context_menu_about_to_show, this,
            [this, chart](QMenu* menu, GanttHit hit) { fill_chart_menu(*menu, chart->bar(hit)); });
    chart->set_bar_note([this](const GanttBar& bar) -> std::optional<std::string> {
      // A schedule without arrays has no timing to explain, so its bars get no note.
      if (!state_.current_schedule.has_arrays()) return std::nullopt;
      // The waits are built anew for every note, so each note matches the schedule as it stands.
      return bar_wait_line(bar, *waits(), problem_.Jobs);
    });
  }
}

WhyLatePanel::~WhyLatePanel() = default;

std::unique_ptr<ScheduleWaits> WhyLatePanel::waits() const {
  const SCH& schedule = state_.current_schedule;
  // In scheduling mode the freeze time is ignored, and the schedule is timed as evaluate times it.
  const std::optional<int> freeze = window_.scheduling_mode() ? std::nullopt : freeze_time_;
  auto waits = std::make_unique<ScheduleWaits>(schedule, problem_, freeze);
  // Changed since without a word: timed by evaluate.
  if (freeze && !waits->all_rederived()) {
    waits = std::make_unique<ScheduleWaits>(schedule, problem_);
  }
  return waits;
}

void WhyLatePanel::fill_chart_menu(QMenu& menu, const GanttBar* bar) {
  // A null bar, or a bar whose job_to_explain is 0 or below, adds no entry.
  const int job = bar != nullptr ? job_to_explain(*bar, state_.current_schedule, problem_.Jobs) : 0;
  if (job <= 0) return;
  QAction* action = menu.addAction(QStringLiteral("Why late?"));
  action->setCheckable(true);
  // The entry is ticked for the job already shown; choosing it again calls explain with that same
  // job, which clears.
  action->setChecked(job == why_.job);
  action->setToolTip(QStringLiteral("What %1 waited for, on the machine chart")
                         .arg(QString::fromStdString(item_label("Job_", job))));
  connect(action, &QAction::triggered, this, [this, job] { explain(job); });
}

void WhyLatePanel::explain(int job) {
  // Explaining the shown job a second time turns the explanation off.
  if (job == 0 || job == why_.job) {
    clear();
    return;
  }
  why_ = why_late(*waits(), problem_.Orders, problem_.Jobs, job);
  // focus_ must be set before mark_charts reads it.
  focus_ = job;  // the job's own bars stand out from the others' at first
  if (why_.empty()) {
    clear();
    return;
  }
  // The machine chart, with every machine of the chain ticked.
  GanttPage& machines = *window_.gantt_page(ChartPage::kMachine);
  // The machines already ticked stay ticked; chain machines are only added to them.
  Selection ticks = machines.list()->ticks();
  bool more = false;
  for (const TaskRef& ref : why_.tasks) {
    const TASK* t = task_at(state_.current_schedule, ref);
    // Tasks that cannot be found, or that have no machine (number below 1), tick nothing.
    if (t == nullptr || t->machine < 1) continue;
    const auto m = static_cast<size_t>(t->machine);
    // Selection is indexed by machine number. Machine 12 on a selection of size 5 grows it to 13,
    // and the new entries are unticked.
    if (ticks.size() <= m) ticks.resize(m + 1, 0);
    // more becomes true only when some chain machine was unticked. Only then is show_only needed,
    // which redraws the page; otherwise the page is just switched to.
    more = more || ticks[m] == 0;
    ticks[m] = 1;
  }
  if (more) {
    window_.show_only(ChartPage::kMachine, ticks);  // redraws: page_redrawn marks it
  } else {
    window_.chart_pages()->setCurrentWidget(&machines);
  }
  mark_charts();
  fill();
  show();
  // The chain in view, the keyboard on the chart for Esc.
  GanttChartWidget* chart = machines.chart();
  // Scrolls or zooms the machine chart so that the marked chain is in view.
  chart->show_view(highlight_view(machines.current(), chart->highlight(), chart->fitted()));
  chart->setFocus(Qt::OtherFocusReason);
}

void WhyLatePanel::clear() {
  // Noted before the reset, so the charts are unmarked only when marks were shown.
  const bool shown = !why_.empty();
  why_ = WhyLate{};
  focus_ = 0;
  hide();
  if (shown) mark_charts();
}

void WhyLatePanel::focus_job(int job) {
  // Links can only be clicked while a chain is shown; without one, nothing happens.
  if (why_.empty()) return;
  focus_ = job;
  mark_charts();
  GanttPage& machines = *window_.gantt_page(ChartPage::kMachine);
  window_.chart_pages()->setCurrentWidget(&machines);
  for (const GanttBar& bar : machines.current().bars) {
    // Only the first processing bar of the job that belongs to the chain is revealed.
    if (bar.job == job && bar.kind == BarKind::kProcessing && why_.holds({bar.job, bar.step})) {
      machines.chart()->reveal(bar);
      break;
    }
  }
  window_.gantt_page(ChartPage::kJob)->select_line(job);
}

void WhyLatePanel::page_redrawn(GanttPage& page) {
  if (why_.empty()) return;
  // The schedule may have changed: the chain is found anew.
  const int job = why_.job;
  // The same job's chain is computed again. Only the page that was redrawn gets new marks; the
  // other pages keep theirs.
  why_ = why_late(*waits(), problem_.Orders, problem_.Jobs, job);
  if (why_.empty()) {
    clear();
    return;
  }
  page.chart()->set_highlight(chart_highlight(page.current(), why_, focus_));
  fill();
}

void WhyLatePanel::mark_charts() {
  for (ChartPage p : kGanttPages) {
    GanttPage& page = *window_.gantt_page(p);
    page.chart()->set_highlight(chart_highlight(page.current(), why_, focus_));
  }
}

void WhyLatePanel::fill() {
  heading_->setText(QString::fromStdString(why_.heading));
  // takeAt(0) returns null once the grid is empty. Each row widget is deleted along with its
  // layout item.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  int r = 0;
  for (const SummaryRow& row : why_.rows) {
    // The row labelled "total" is shown in bold, both its name and its time.
    const bool total = row.label == "total";
    const QString label = QString::fromStdString(row.label);
    const QString time = QString::fromStdString(format_grouped(row.time));
    QLabel* name = total ? bold_label(label, rows_box_) : new QLabel(label, rows_box_);
    QLabel* value = total ? bold_label(time, rows_box_) : new QLabel(time, rows_box_);
    value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rows_->addWidget(name, r, 0);
    rows_->addWidget(value, r, 1);
    if (!row.jobs.empty()) {
      auto* jobs = new QLabel(jobs_text(row.jobs), rows_box_);
      // The row's label becomes the object name, which jobs_of_row looks up.
      jobs->setObjectName(label);
      jobs->setTextFormat(Qt::RichText);
      jobs->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
      QStringList all;
      for (int j : row.jobs) all << QString::fromStdString(item_label("Job_", j));
      jobs->setToolTip(QStringLiteral("<p>Click a job to show it.</p><p>%1</p>")
                           .arg(all.join(QStringLiteral(", "))));
      connect(jobs, &QLabel::linkActivated, this,
              [this](const QString& link) { focus_job(link.toInt()); });
      rows_->addWidget(jobs, r, 2);
    }
    ++r;
  }
  // The job links take up any spare width.
  rows_->setColumnStretch(2, 1);
  QStringList levers;
  for (const std::string& line : why_.levers) levers << QString::fromStdString(line);
  // With no levers, the panel says that no job is late.
  levers_->setText(levers.isEmpty() ? QStringLiteral("No job is late.")
                                    : levers.join(QLatin1Char('\n')));
}

QLabel* WhyLatePanel::jobs_of_row(const QString& label) const {
  // Returns null for a row without jobs, and for a label that fill has not shown.
  return rows_box_->findChild<QLabel*>(label);
}

bool WhyLatePanel::eventFilter(QObject* watched, QEvent* event) {
  // Esc acts only while a chain is shown; otherwise it passes through.
  if (event->type() == QEvent::KeyPress && !why_.empty() &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    auto* chart = qobject_cast<GanttChartWidget*>(watched);
    // While a bar is being dragged, Esc goes on to the chart. Objects that are not Gantt charts
    // clear on Esc as well.
    if (chart == nullptr || !chart->bar_dragging()) {
      clear();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void WhyLatePanel::keyPressEvent(QKeyEvent* event) {
  // Handles Esc when the panel itself has the keyboard focus, not a chart.
  if (event->key() == Qt::Key_Escape && !why_.empty()) {
    clear();
    return;
  }
  QFrame::keyPressEvent(event);
}

}  // namespace vema
