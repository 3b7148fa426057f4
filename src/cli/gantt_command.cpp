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

// The values of one gantt run as CLI11 fills them: first and second are PROBLEM and SCHEDULE, and
// chart is one of job, machine, order or utilisation, machine when not given. rows is the --rows
// text, empty for all rows, and width and height are the picture size in pixels.
struct GanttOptions {
  std::string first;
  std::string second;
  std::string chart = "machine";
  std::string out;
  std::string format;
  int width = 1600;
  int height = 900;
  std::string rows;
  bool details = false;
  bool no_marks = false;
  bool late = false;
};

// Bounds of --width and --height, handed to add_number_option. The help texts spell out the same
// 200 and 8000, so a change here must be made there too.
constexpr int kMinSide = 200;
constexpr int kMaxSide = 8000;

// "A-B", "A-" (A to the last) or "A" as a range of objects within 1..count;
// a number past the last object is refused, whichever end it is.
void parse_rows(const std::string& text, int count, const char* rows_name, int& first, int& last) {
  // The whole range comes first, so an empty --rows draws rows 1..count.
  first = 1;
  last = count;
  if (text.empty()) return;
  // Without a dash the single number is both ends: "4" gives A = B = 4. "4-" leaves B empty and
  // sets to_last, so B becomes count. "4-9" splits at the first dash.
  const size_t dash = text.find('-');
  const std::string a_text = text.substr(0, dash);
  const std::string b_text = dash == std::string::npos ? a_text : text.substr(dash + 1);
  const bool to_last = dash != std::string::npos && b_text.empty();
  if (!all_digits(a_text) || (!to_last && !all_digits(b_text))) {
    throw UsageError{
        "--rows takes A, A-B or A- with whole numbers written with the digits 0-9, not '" + text +
        "'."};
  }
  // Beyond 64 bits is past the last row as well.
  const uint64_t beyond = static_cast<uint64_t>(count) + 1;
  // With count 12, "5-20" gives a = 5 and b = 20, which fails the next check with "there are only
  // 12 ...". A number too large for plain_decimal becomes count + 1 and fails the same way.
  const uint64_t a = plain_decimal(a_text).value_or(beyond);
  const uint64_t b =
      to_last ? static_cast<uint64_t>(count) : plain_decimal(b_text).value_or(beyond);
  // The count check comes before the order check, so "20-3" with count 12 reports the count, not A
  // > B.
  if (a > static_cast<uint64_t>(count) || b > static_cast<uint64_t>(count)) {
    throw UsageError{"--rows " + text + ": there are only " + std::to_string(count) + " " +
                     rows_name + " (rows 1-" + std::to_string(count) + ")."};
  }
  // Being unsigned, only zero reaches here below 1: "0-3" fails on A, and "7-3" fails on B < A.
  if (a < 1 || b < a) {
    throw UsageError{"--rows takes a range A-B with 1 <= A <= B, not '" + text + "'."};
  }
  first = static_cast<int>(a);
  last = static_cast<int>(b);
}

// The format of the chart file: --format when given, else the extension of
// -o; a usage error when there is neither or they disagree.
ChartFileFormat chosen_format(const GanttOptions& o) {
  // The format that the -o name's extension stands for, or none when the name has no such
  // extension, as for "-".
  const std::optional<ChartFileFormat> named = chart_format_of(o.out);
  if (o.format.empty()) {
    if (!named) {
      throw UsageError{
          "-o must name a .png, .svg or .pdf file, or --format png|svg|pdf must say the format "
          "(as for -o -, standard output)"};
    }
    return *named;
  }
  // --format is limited by CLI11 to png, svg or pdf, and it is looked up as an extension so that
  // both sources go through the same mapping.
  const ChartFileFormat format = *chart_format_of("." + o.format);
  // Only a recognised extension can conflict: -o chart.svg --format png is refused, while -o -
  // --format png takes png.
  if (named && *named != format) {
    throw UsageError{"--format " + o.format + " does not match -o '" + o.out + "'"};
  }
  return format;
}

// Qt's own notes about the environment (no runtime folder, no session) mean
// nothing to a command that only paints; errors still go to standard error.
void quiet_qt_messages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << text.toStdString() << std::endl;
}

// A Qt GUI application on the offscreen platform for the painting, whatever
// the environment names.
std::unique_ptr<QGuiApplication> offscreen_application() {
  // This is set before the QGuiApplication is built, because the platform plugin is chosen when it
  // is constructed. It replaces any value already in the environment.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quiet_qt_messages);
  // These are static because QGuiApplication keeps references to argc and argv for its whole
  // lifetime, and locals would dangle once this function returns.
  static int argc = 1;
  static char name[] = "vema";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

// Checks the format, loads the problem and schedule, times the schedule, builds a paint callback
// for the chosen chart and renders it to bytes that go to -o. Returns the loader's nonzero status,
// 3 when drawing or writing fails, else 0.
int run_gantt(const GanttOptions& o) {
  // This comes first, so a bad -o or --format is a usage error before any file is read.
  const ChartFileFormat format = chosen_format(o);
  TerminalUi ui(std::cerr, false);
  Problem problem;
  SCH schedule;
  if (const int status = load_problem_and_schedule("gantt", o.first, o.second, {{"--out", o.out}},
                                                   ui, problem, schedule);
      status != 0) {
    return status;
  }
  // Of these values only Completion_Time is used, and only by the utilisation chart.
  const OBJ_VALUE values = time_schedule(schedule, problem);
  const ChartRecords records{schedule, problem.Orders, problem.Jobs, problem.Machines};

  // Built after loading and held until this function returns, so the application exists while
  // render_chart paints.
  const std::unique_ptr<QGuiApplication> app = offscreen_application();
  ChartPainting paint;
  QString title;
  // series and utilisation live at function scope because the pictures hold pointers to them and
  // the paint callbacks copy those pictures. Both must outlive render_chart.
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
    // CLI11 limits chart to four values, so any value other than job, order or utilisation here is
    // machine.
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
    // Indexed 1..count with slot 0 unused; a nonzero entry marks that row selected.
    Selection ticked(static_cast<size_t>(count) + 1, 0);
    std::string notice;
    if (o.late) {
      // As "Select Late" and "Sel. Overloaded", within the rows asked for.
      const int found = kind == GanttKind::kJob       ? select_late_jobs(records, ticked)
                        : kind == GanttKind::kMachine ? select_overloaded_machines(records, ticked)
                                                      : select_late_orders(records, ticked);
      // Resized back to count + 1 so the loop below can index every row, whatever size the
      // selector left.
      ticked.resize(static_cast<size_t>(count) + 1, 0);
      bool any = false;
      // Clears the ticks outside --rows and notes whether any remain: late jobs 2 and 9 with
      // --rows 5-10 leave only job 9.
      for (int k = 1; k <= count; ++k) {
        auto& tick = ticked[static_cast<size_t>(k)];
        if (k < first || k > last) tick = 0;
        any = any || tick != 0;
      }
      // When nothing is left, the chart is still drawn and carries the notice.
      if (found == 0 || !any) notice = nothing_selected_notice(kind);
    } else {
      for (int k = first; k <= last; ++k) ticked[static_cast<size_t>(k)] = 1;
    }
    draw_chart(kind, records, ticked, 0, o.details, series);
    GanttExtent extent;
    extent.add(series);
    // The time range and rows the view shows, fitted to everything in series.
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
  const QByteArray bytes = render_chart(format, QSize(o.width, o.height), title, paint);
  // An empty result becomes a failed FileResult, so a drawing failure shares the write-error
  // message and exit status 3.
  const FileResult written =
      bytes.isEmpty() ? FileResult::failed("the chart could not be drawn")
                      : write_output(o.out, std::string_view(bytes.constData(),
                                                             static_cast<size_t>(bytes.size())));
  if (!written) {
    std::cerr << "vema: " << cannot_write_output_message(o.out, written) << std::endl;
    return 3;
  }
  // The confirmation goes to standard error, so with -o - standard output carries only the chart
  // file.
  std::cerr << title.toStdString() << " written to " << output_name(o.out) << std::endl;
  return 0;
}

}  // namespace

void add_gantt_command(CLI::App& app) {
  // The options are shared so that they outlive this function: CLI11 fills them while parsing, and
  // the callback reads them afterwards.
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
  add_output_option(*g, "-o,--out", o->out,
                    "Chart file to write: .png, .svg or .pdf; - for standard output (with "
                    "--format)")
      ->required();
  g->add_option("--format", o->format,
                "png, svg or pdf: the chart's format when -o has no such extension (as -o -)")
      ->check(CLI::IsMember({"png", "svg", "pdf"}));
  add_number_option(*g, "--width", o->width, "Width in pixels [200 - 8000]", {kMinSide, kMaxSide})
      ->capture_default_str();
  add_number_option(*g, "--height", o->height, "Height in pixels [200 - 8000]",
                    {kMinSide, kMaxSide})
      ->capture_default_str();
  g->add_option("--rows", o->rows,
                "Draw only these jobs, machines or orders: A-B, A- (A to the last) or A "
                "(default: all)");
  g->add_flag("--details", o->details, "Order chart: show each order's jobs");
  g->add_flag("--no-marks", o->no_marks, "Leave out the bars' labels");
  g->add_flag("--late", o->late,
              "Job and order charts: only the late jobs or orders; machine chart: only the "
              "overloaded machines (as \"Select Late\" and \"Sel. Overloaded\" in the results "
              "window)");
  // The callback ends parsing by throwing CommandDone with the exit status, which main's handler
  // returns.
  g->callback([o] { throw CommandDone{run_gantt(*o)}; });
}

}  // namespace vema::cli
