// Schedule files (.sch) and released schedule files (.rsf).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/user_interface.h"
#include "problem/problem.h"
#include "schedule/sch.h"

namespace vema {

// Results of the file operations: 1 done, 0 cancelled or bad format,
// -1 file cannot be opened or written.
inline constexpr int kFileDone = 1;
inline constexpr int kFileFormatError = 0;
inline constexpr int kFileCannotOpen = -1;

// The records the shop part of an input file is written from: slots
// 1..N_Machine of Machines and 1..N_Order of Orders (as far as they exist).
struct ShopRecords {
  int N_Machine;
  int N_Order;
  int N_SetupType;
  const std::vector<MACHINE>& Machines;
  const std::vector<ORDER>& Orders;
};

// Appends the shop in input-file form: the header "001", per machine its
// 100, 110, 120, 130 and 140 lines, per order its 200, 210 and 220 lines;
// machines, orders, steps and setup types 0-based, every line ended by '\n'.
// A machine's 140 lines give its times that are not 0, and pairs of time 0
// only as far as needed to keep the machine's N_Set lines (all pairs of a
// generated matrix).
void append_shop_text(std::string& out, const ShopRecords& shop);

// The schedule's lines (1, 2, 3, 4) as text.
std::string schedule_file_text(const SCH& schedule);
// Shop data in input-file form, the 's' line, then the schedule's lines.
std::string released_schedule_text(const SCH& schedule, const Problem& problem);

// Write with write_text_file (the target is replaced whole or not at all);
// 1, or -1 with *error (when given) saying why.
int write_schedule_file(const std::string& path, const SCH& schedule, std::string* error = nullptr);
int write_released_schedule_file(const std::string& path, const SCH& schedule,
                                 const Problem& problem, std::string* error = nullptr);

// Reads a .sch (or the schedule part of a .rsf, the lines after its 's'
// line) into target for the loaded problem. The lines are read as strictly as
// the input checker reads problem files: digits and '|' only, no empty field
// or line, exactly the fields of the line's kind, one 1-line first, nothing
// but 1-, 2-, 3- and 4-lines, none longer than 124 characters. 1 read; 0
// format error or a schedule inconsistent with the problem or the target
// (target unchanged, *error names the first fault and its line); -1 file not
// readable (*error: "cannot open '<path>': <reason>").
int import_sch(SCH& target, const std::string& path, const Problem& problem,
               std::string* error = nullptr);
// The same for a file already read into text (never -1).
int import_sch_text(SCH& target, std::string_view text, const Problem& problem,
                    std::string* error = nullptr);

// The name with everything from its last '.' cut and extension appended
// ("plan.txt" -> "plan.sch", "plan" -> "plan.sch").
std::string replace_extension(const std::string& name, const std::string& extension);

// "Export " and "Release Schedule": save dialog in program_folder, then
// write; *error (when given) says why a write failed.
int export_sch(const SCH& schedule, UserInterface& ui, const std::string& program_folder,
               std::string* error = nullptr);
int release(const SCH& schedule, const Problem& problem, UserInterface& ui,
            const std::string& program_folder, std::string* error = nullptr);

}  // namespace vema
