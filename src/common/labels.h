// Objects are shown to the planner as a prefix and their 1-based number
// ("Mach_3", "Job_12", "Route_4"); a chosen label is read back here.
#pragma once

#include <string>

namespace vema {

// An object's label: prefix and 1-based number ("Mach_" and 12 give "Mach_12").
std::string item_label(const char* prefix, int number);

// The number after the last '_' of a label ("Job_12" gives 12); a text
// without '_' is read whole. Anything but a complete decimal number in int
// range gives 0, which names no object.
int label_number(const std::string& text);

}  // namespace vema
