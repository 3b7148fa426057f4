// A small number edit field of the scheduler window: a checked field whose
// ranges run from 1 to a maximum that may follow another field. On every
// change a non-digit or a value outside the change range empties it; on
// leaving, a value outside the exit range shows the field's message, resets
// the text and takes the focus back. An empty field reads as -1.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "common/windows/checked_field.h"

namespace vema {

class NumberField : public CheckedField {
  Q_OBJECT

 public:
  struct Rules {
    int max_length = 0;                   // 0: no limit
    std::function<int()> change_max;      // range 1..change_max() on change
    std::function<int()> exit_max;        // range 1..exit_max() on leaving
    std::string message;                  // empty: no message on leaving
    std::function<QString()> reset_text;  // the text an invalid value gets
  };

  // ui must outlive the field.
  NumberField(Rules rules, UserInterface& ui, QWidget* parent = nullptr);
};

}  // namespace vema
