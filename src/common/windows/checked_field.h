// A number edit checked twice: after every change its typing check decides
// which text to keep (a refused text is emptied), and when the planner
// leaves it for another control of the window its leaving check may refuse
// the value; then the refusal's message is shown, the field gets the
// refusal's text and takes the focus back. The checks come from the core's
// rules of each field.
#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>
#include <string>

#include "common/field_text.h"

namespace vema {

class UserInterface;

class CheckedField : public QLineEdit {
  Q_OBJECT

 public:
  // The text to keep after a change.
  using TypingCheck = std::function<std::string(const std::string& text)>;
  // No value when the text is accepted on leaving.
  using LeavingCheck = std::function<std::optional<FieldRefusal>(const std::string& text)>;

  // ui must outlive the field.
  CheckedField(TypingCheck typing, LeavingCheck leaving, UserInterface& ui, QWidget* parent);

  // The text as a number; -1 when it is empty or not a number.
  int value() const;
  // The leaving check, also run before an action reads the value. Returns
  // false when the value was refused (and the text reset); the refusal's
  // message is shown only when `tell` is set.
  bool check_on_leave(bool tell = true);

 signals:
  // The planner left the field and its leaving check has run.
  void left();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void check_on_change();

  TypingCheck typing_;
  LeavingCheck leaving_;
  UserInterface& ui_;
  bool checking_ = false;
};

// Checks of a field with fixed ranges: a typed value outside lo..hi empties
// the text; a value outside lo..hi on leaving is refused with the message
// (none when it is empty) and the text after it.
CheckedField::TypingCheck typing_range(int lo, int hi);
CheckedField::LeavingCheck leaving_range(int lo, int hi, std::string message,
                                         std::string text_after);

}  // namespace vema
