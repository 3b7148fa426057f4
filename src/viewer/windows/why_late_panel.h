// "Why late?" in the results window: the entry on the context menu of any
// job's bar on the three Gantt charts, which marks the job's chain of waits
// on every chart (the rest dimmed, arrows from each task waited for to the
// task that waited) and shows the machine chart; and this panel under the
// charts with the chain's summary, the jobs that held each machine (each a
// link that shows the job) and the schedule's top three levers. Esc,
// "Clear" or "Why late?" on the same job again clears it. It also gives
// every task bar's tooltip the line of what its task waited for.
#pragma once

#include <QFrame>
#include <memory>
#include <optional>

#include "viewer/why_late.h"

class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace vema {

class GanttPage;
class Problem;
class ProcessState;
class ResultsWindow;

class WhyLatePanel : public QFrame {
  Q_OBJECT

 public:
  // Every argument must outlive the panel; the window's Gantt pages exist.
  WhyLatePanel(ResultsWindow& window, const Problem& problem, const ProcessState& state,
               QWidget* parent);
  ~WhyLatePanel() override;

  // The freeze time the shown schedule was timed with (a rescheduled plan,
  // timed freeze-aware), or none (timed by evaluate, as every edit is).
  void set_freeze_time(std::optional<int> freeze_time) { freeze_time_ = freeze_time; }
  // Explains the job: marks its chain on the charts, shows the machine
  // chart and fills the panel. Explaining 0, or the shown job again, clears.
  void explain(int job);
  void clear();
  // Marks the chain's bars of the job more strongly (at first the
  // explained job's own), shows its bar on the machine chart and selects
  // its line in the job list.
  void focus_job(int job);
  // The Gantt page was drawn anew: its marks follow.
  void page_redrawn(GanttPage& page);
  // Adds "Why late?" for the bar's job (job_to_explain) to a chart's
  // context menu; nothing for a bar without one.
  void fill_chart_menu(QMenu& menu, const GanttBar* bar);

  // For tests.
  int job() const { return why_.job; }
  int focused_job() const { return focus_; }
  const WhyLate& shown() const { return why_; }
  // The links of the jobs of a summary row (label as in summary_rows).
  QLabel* jobs_of_row(const QString& label) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The waits of the current schedule as it was timed.
  std::unique_ptr<ScheduleWaits> waits() const;
  void mark_charts();
  void fill();

  ResultsWindow& window_;
  const Problem& problem_;
  const ProcessState& state_;
  std::optional<int> freeze_time_;
  WhyLate why_;
  int focus_ = 0;

  QLabel* heading_ = nullptr;
  QLabel* levers_ = nullptr;
  QWidget* rows_box_ = nullptr;
  QGridLayout* rows_ = nullptr;
  QPushButton* clear_ = nullptr;
};

}  // namespace vema
