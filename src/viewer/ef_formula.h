// The "EF Formula" page: flow figures of a timed schedule, once with the
// processing time as busy time and once with end minus start (setups
// included). With J jobs, M machines, C_j the completion of job j (the end
// of its last task, 0 for a job without tasks) and Cmax the completion time:
//   Na = sum C_j / Cmax, Ta = sum C_j / J, qa = J * M / B (B the total busy
//   time), Ua = (sum over machines of busy time / Cmax) / M,
// and the check Na / (Ua * qa * Ta), which is 1 whenever nothing divides by
// zero. Every division by zero gives 0 (as qa does for B = 0): with Cmax = 0
// Na and Ua are 0, and a product of 0 makes the check 0.
#pragma once

#include <string>
#include <vector>

#include "schedule/sch.h"

namespace vema {

struct EfFigures {
  double Na = 0;
  double Ua = 0;
  double qa = 0;
  double Ta = 0;
  double product = 0;   // Ua * qa * Ta
  double quotient = 0;  // Na / product
};

// The figures with busy time ProcT (with_setup false) or EndT - StartT.
EfFigures ef_figures(const SCH& schedule, int completion_time, bool with_setup);

// The page's lines: " Calculation without setup: " and its block, then
// " Calculation with setup: " and its block.
std::vector<std::string> ef_formula_lines(const SCH& schedule, int completion_time);

// A value in the shortest general form with up to 15 significant digits.
std::string ef_number(double value);

}  // namespace vema
