// Small shops for the input data view and window tests, as input text.
#pragma once

#include <string>

namespace vema::testing {

// Three setup types; machine groups 1, 2, 5 and 10 have machines, the
// others none.
//   Mach_1: MG_1, speed 10, calendar [0, 100]
//   Mach_2: MG_1, speed 20, calendar [0, 500]
//   Mach_3: MG_2, speed 5, calendar [0, 100] [200, 300]; setup 1->2 is 5, 3->2 is 7
//   Mach_4: MG_5, speed 3 (a file cannot give speed 0; tests set it to make
//           a virtual machine)
//   Mach_5..Mach_9: MG_10
//   Order_1: Exe_5, CST 100, CET 500, 2 jobs of 10, S_1; routes 17 (MG_1 MG_2)
//            and 18 (MG_5): MG_1 {1, 2}, MG_2 {3}, MG_5 {4}
//   Order_2: Exe_10, CST 0, CET 900, 1 job, S_2; route 8 (MG_10) on Mach_5..Mach_9
//   Order_3: Exe_1, CST 50, CET 300, 3 jobs, S_3; route 23 (MG_1) on Mach_1
inline const char* const kViewShop =
    "1|9|3|3\n"
    "100|0|10|0|0\n110|0|1\n120|0|0|100\n130|0|1\n140|0|0|1|1\n"
    "100|1|20|0|0\n110|1|1\n120|1|0|500\n130|1|1\n140|1|0|1|1\n"
    "100|2|5|1|1\n110|2|2\n120|2|0|100\n120|2|200|300\n130|2|2\n140|2|0|1|5\n140|2|2|1|7\n"
    "100|3|3|0|1\n110|3|1\n120|3|0|100\n130|3|1\n140|3|0|1|1\n"
    "100|4|10|0|3\n110|4|1\n120|4|0|1000\n130|4|1\n140|4|0|1|1\n"
    "100|5|10|0|3\n110|5|1\n120|5|0|1000\n130|5|1\n140|5|0|1|1\n"
    "100|6|10|0|3\n110|6|1\n120|6|0|1000\n130|6|1\n140|6|0|1|1\n"
    "100|7|10|0|3\n110|7|1\n120|7|0|1000\n130|7|1\n140|7|0|1|1\n"
    "100|8|10|0|3\n110|8|1\n120|8|0|1000\n130|8|1\n140|8|0|1|1\n"
    "200|0|500|100|2|10|0|1|0\n210|0|4\n220|0|0|0|0\n220|0|0|0|1\n220|0|1|1|2\n220|0|0|1|3\n"
    "200|1|900|0|1|10|0|3|1\n210|1|5\n220|1|0|3|4\n220|1|0|3|5\n220|1|0|3|6\n220|1|0|3|7\n"
    "220|1|0|3|8\n"
    "200|2|300|50|3|10|0|0|2\n210|2|1\n220|2|0|0|0\n";

// One setup type; only machine groups 1 (Mach_1..Mach_12) and 5 (Mach_13)
// have machines. One order of type 1 on Mach_1.
inline std::string groups_one_and_five_shop() {
  std::string text = "1|13|1|1\n";
  for (int m = 0; m < 13; ++m) {
    const std::string id = std::to_string(m);
    text += "100|" + id + "|10|0|" + (m == 12 ? "1" : "0") + "\n110|" + id + "|1\n120|" + id +
            "|0|100\n130|" + id + "|1\n140|" + id + "|0|0|0\n";
  }
  text += "200|0|300|0|1|10|0|0|0\n210|0|1\n220|0|0|0|0\n";
  return text;
}

// n machines, all in group 10, and one order of type 10 that may use them all.
inline std::string group_ten_shop(int n) {
  std::string text = "1|" + std::to_string(n) + "|1|1\n";
  for (int m = 0; m < n; ++m) {
    const std::string id = std::to_string(m);
    text += "100|" + id + "|10|0|3\n110|" + id + "|1\n120|" + id + "|0|100\n130|" + id +
            "|1\n140|" + id + "|0|0|0\n";
  }
  text += "200|0|300|0|1|10|0|3|0\n210|0|" + std::to_string(n) + "\n";
  for (int m = 0; m < n; ++m) text += "220|0|0|3|" + std::to_string(m) + "\n";
  return text;
}

}  // namespace vema::testing
