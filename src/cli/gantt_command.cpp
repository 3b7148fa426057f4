// vema gantt: a schedule's Gantt or utilisation chart as a PNG, SVG or PDF
// file, drawn by the same painter as the results window, without a display.
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "viewer/gantt_chart.h"
#include "viewer/utilisation_chart.h"
#include "viewer/windows/painting/chart_file.h"
#include "viewer/windows/painting/gantt_painter.h"
#include "viewer/windows/painting/utilisation_painter.h"

namespace vema::cli {
namespace {

struct GanttOptions {
  std::string first;
  std::string second;
  std::string chart = "machine";
  std::string out;
  int width = 1600;
  int height = 900;
  std::string rows;
  bool details = false;
  bool no_marks = false;
  bool late = false;
};

constexpr int kMinSide = 200;
constexpr int kMaxSide = 8000;

// "A-B" or "A" as a range of objects within 1..count.
void parse_rows(const std::string& text, int count, const char* rows_name, int& first, int& last) {
  first = 1;
  last = count;
  if (text.empty()) return;
  const size_t dash = text.find('-');
  const std::optional<uint64_t> a = plain_decimal(text.substr(0, dash));
  const std::optional<uint64_t> b =
      dash == std::string::npos ? a : plain_decimal(text.substr(dash + 1));
  if (!a || !b) {
    throw UsageError{"--rows takes A or A-B with whole numbers written with the digits 0-9, not '" +
                     text + "'."};
  }
  if (*a < 1 || *b < *a) {
    throw UsageError{"--rows takes a range A-B with 1 <= A <= B, not '" + text + "'."};
  }
  // A range reaching past the end is cut to the rows there are; one that
  // starts past the end would only paint an empty chart.
  if (*a > static_cast<uint64_t>(count)) {
    throw UsageError{"--rows " + text + ": there are only " + std::to_string(count) + " " +
                     rows_name + " (rows 1-" + std::to_string(count) + ")."};
  }
  first = static_cast<int>(*a);
  last = static_cast<int>(std::min<uint64_t>(*b, static_cast<uint64_t>(count)));
}

// Qt's own notes about the environment (no runtime folder, no session) mean
// nothing to a command that only paints; errors still go to standard error.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << std::endl;
}

// A Qt GUI application on the offscreen platform for the painting, whatever
// the environment names.
std::unique_ptr<QGuiApplication> offscreen_application() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quiet_qt_messages);
  static int argc = 1;
  static char name[] = "vema";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

int run_gantt(const GanttOptions& o) {
  const bool released_only = o.second.empty();
  const std::string schedule_path = released_only ? o.first : o.second;
  if (released_only && !has_extension(o.first, ".rsf")) {
    throw UsageError{"gantt needs PROBLEM and SCHEDULE, or a released schedule file (.rsf)"};
  }
  const std::optional<ChartFileFormat> format = chart_format_of(o.out);
  if (!format) throw UsageError{"-o must name a .png, .svg or .pdf file"};
  check_outputs({{"PROBLEM", o.first}, {"SCHEDULE", o.second}}, {{"--out", o.out}});

  TerminalUi ui(std::cerr, false);
  Problem problem;
  if (const int status = load_problem(o.first, problem, ui); status != 0) return status;
  SCH schedule;
  if (const int status = import_schedule(schedule_path, problem, schedule); status != 0) {
    return status;
  }
  const OBJ_VALUE values = time_schedule(schedule, problem);
  const ChartRecords records{schedule, problem.Orders, problem.Jobs, problem.Machines};

  const std::unique_ptr<QGuiApplication> app = offscreen_application();
  ChartPainting paint;
  QString title;
  GanttSeries series;
  UtilisationChart utilisation;
  if (o.chart == "utilisation") {
    utilisation = utilisation_chart(schedule, problem.Machines, values.Completion_Time);
    UtilisationPicture picture;
    picture.chart = &utilisation;
    parse_rows(o.rows, utilisation.machines, "machines", picture.first, picture.last);
    title = QStringLiteral("Machine Utilization");
    paint = [picture](QPainter& p, const QRectF& area) { paint_utilisation(p, area, picture); };
  } else {
    const GanttKind kind = o.chart == "job"     ? GanttKind::kJob
                           : o.chart == "order" ? GanttKind::kOrder
                                                : GanttKind::kMachine;
    const int count = kind == GanttKind::kJob       ? schedule.n_jobs
                      : kind == GanttKind::kMachine ? schedule.n_machines
                                                    : schedule.n_orders;
    int first = 1, last = count;
    parse_rows(o.rows, count,
               kind == GanttKind::kJob       ? "jobs"
               : kind == GanttKind::kMachine ? "machines"
                                             : "orders",
               first, last);
    Selection ticked(static_cast<size_t>(count) + 1, 0);
    std::string notice;
    if (o.late) {
      // As "Select Late" and "Sel. Overloaded", within the rows asked for.
      const int found = kind == GanttKind::kJob       ? select_late_jobs(records, ticked)
                        : kind == GanttKind::kMachine ? select_overloaded_machines(records, ticked)
                                                      : select_late_orders(records, ticked);
      ticked.resize(static_cast<size_t>(count) + 1, 0);
      bool any = false;
      for (int k = 1; k <= count; ++k) {
        auto& tick = ticked[static_cast<size_t>(k)];
        if (k < first || k > last) tick = 0;
        any = any || tick != 0;
      }
      if (found == 0 || !any) notice = nothing_selected_notice(kind);
    } else {
      for (int k = first; k <= last; ++k) ticked[static_cast<size_t>(k)] = 1;
    }
    draw_chart(kind, records, ticked, 0, o.details, series);
    GanttExtent extent;
    extent.add(series);
    const GanttView view = fit_view(extent);
    GanttPicture picture;
    picture.kind = kind;
    picture.current = &series;
    picture.time = view.time;
    picture.rows = view.rows;
    picture.marks_visible = !o.no_marks;
    picture.notice = notice;
    title = QString::fromLatin1(gantt_title(kind));
    paint = [picture](QPainter& p, const QRectF& area) { paint_gantt(p, area, picture); };
  }
  if (const FileResult written =
          write_chart_file(o.out, *format, QSize(o.width, o.height), title, paint);
      !written) {
    std::cerr << "vema: " << cannot_write_message(o.out, written.reason) << std::endl;
    return 3;
  }
  std::cerr << title.toStdString() << " written to " << o.out << std::endl;
  return 0;
}

}  // namespace

void add_gantt_command(CLI::App& app) {
  auto o = std::make_shared<GanttOptions>();
  CLI::App* g = app.add_subcommand(
      "gantt",
      "Draw a schedule's job, machine or order Gantt chart or its machine utilisation as "
      "a PNG, SVG or PDF file (no display needed)");
  g->add_option("PROBLEM", o->first,
                "Scheduling input file, or a released schedule file (.rsf) alone")
      ->required();
  g->add_option("SCHEDULE", o->second, "Schedule file (.sch) or released schedule file (.rsf)");
  g->add_option("--chart", o->chart, "job, machine, order or utilisation")
      ->check(CLI::IsMember({"job", "machine", "order", "utilisation"}))
      ->capture_default_str();
  g->add_option("-o,--out", o->out, "Chart file to write: .png, .svg or .pdf")->required();
  add_number_option(*g, "--width", o->width, "Width in pixels [200 - 8000]", {kMinSide, kMaxSide})
      ->capture_default_str();
  add_number_option(*g, "--height", o->height, "Height in pixels [200 - 8000]",
                    {kMinSide, kMaxSide})
      ->capture_default_str();
  g->add_option("--rows", o->rows,
                "Draw only these jobs, machines or orders: A-B or A (default: all)");
  g->add_flag("--details", o->details, "Order chart: show each order's jobs");
  g->add_flag("--no-marks", o->no_marks, "Leave out the bars' labels");
  g->add_flag("--late", o->late,
              "Job and order charts: only the late jobs or orders; machine chart: only the "
              "overloaded machines (as \"Select Late\" and \"Sel. Overloaded\" in the results "
              "window)");
  g->callback([o] { throw CommandDone{run_gantt(*o)}; });
}

}  // namespace vema::cli
