// What the "Machines" and "Orders" tabs of the "Input data" window share:
// a category selector ("All" and the ten groups or types) over the selector
// of the category's items, and the "<-" buttons that give the shown record
// a new value.
#pragma once

#include <string>
#include <vector>

#include "problem/environment_edits.h"

class QComboBox;
class QLineEdit;

namespace vema {

// Refills a selector quietly (no change is signalled) with the entries and
// selects the first.
void refill_selector(QComboBox* box, const std::vector<std::string>& entries);
// The same with prefix + number for each number, each entry keeping its
// number; nothing is selected when there is none.
void refill_numbered_selector(QComboBox* box, const char* prefix, const std::vector<int>& numbers);
// The number the selected entry keeps; 0 when nothing is selected.
int selected_number(const QComboBox* box);
// Selects an entry without signalling the change.
void select_quietly(QComboBox* box, int index);

// Shows what became of a new value typed in `edit`: taken, the record's
// field shows `now`; out of range, the edit gets `now` back and the focus;
// refused, the edit gets the focus.
void show_edit_result(EditResult result, int now, QLineEdit* field, QLineEdit* edit);

}  // namespace vema
