/*
 * Computes the EF flow figures of a timed schedule and renders them as text. ef_figures sums each
 * job's completion from the end of its last task. It sums each machine's busy time by walking that
 * machine's task chain, then turns these totals into the ratios. ef_formula_lines calls ef_figures
 * twice, without and then with setup, and formats every value through ef_number.
 */
#include "viewer/ef_formula.h"

#include <cstdint>
#include <cstdio>

namespace vema {

namespace {

// Returns 0 for a zero divisor, so each figure becomes 0 instead of infinity or NaN when Cmax, J,
// M or B is 0.
double ratio(double a, double b) { return b != 0 ? a / b : 0.0; }

}  // namespace

EfFigures ef_figures(const SCH& schedule, int completion_time, bool with_setup) {
  EfFigures f;
  // Without arrays every figure keeps its zero default.
  if (!schedule.has_arrays()) return f;
  const int jobs = schedule.n_jobs;
  const int machines = schedule.n_machines;
  double sum_completion = 0;
  for (int j = 1; j <= jobs; ++j) {
    if (const TASK* last = schedule.job_last[static_cast<size_t>(j)]) sum_completion += last->EndT;
  }
  double total_busy = 0;
  double load = 0;  // sum over machines of busy / Cmax
  for (int m = 1; m <= machines; ++m) {
    int64_t busy = 0;
    for (const TASK* t = schedule.machine_first[static_cast<size_t>(m)]; t != nullptr;
         t = t->next_on_machine) {
      // Accumulated in 64 bits, so long sequences cannot overflow int while summing.
      busy += with_setup ? static_cast<int64_t>(t->EndT) - t->StartT : t->ProcT;
    }
    total_busy += static_cast<double>(busy);
    load += ratio(static_cast<double>(busy), completion_time);
  }
  f.Na = ratio(sum_completion, completion_time);
  f.Ta = ratio(sum_completion, jobs);
  f.qa = ratio(static_cast<double>(jobs) * machines, total_busy);
  f.Ua = ratio(load, machines);
  f.product = f.Ua * f.qa * f.Ta;
  f.quotient = ratio(f.Na, f.product);
  return f;
}

std::string ef_number(double value) {
  // -0.0 compares equal to 0, so this assignment turns a negative zero into plain 0 before
  // printing.
  if (value == 0) value = 0;  // no "-0"
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

std::vector<std::string> ef_formula_lines(const SCH& schedule, int completion_time) {
  std::vector<std::string> lines;
  for (const bool with_setup : {false, true}) {
    const EfFigures f = ef_figures(schedule, completion_time, with_setup);
    lines.push_back(with_setup ? " Calculation with setup: " : " Calculation without setup: ");
    lines.push_back("________EF_________");
    lines.push_back("Na = " + ef_number(f.Na));
    lines.push_back("Ua = " + ef_number(f.Ua));
    lines.push_back("qa = " + ef_number(f.qa));
    lines.push_back("Ta = " + ef_number(f.Ta));
    lines.push_back("Ua*qa*Ta = " + ef_number(f.product));
    lines.push_back("Na/(Ua*qa*Ta) = " + ef_number(f.quotient));
    lines.push_back("___________________");
  }
  return lines;
}

}  // namespace vema
