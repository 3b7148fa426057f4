/*
 * Turns NumberField's Rules into the two checks CheckedField runs: one on each change of text and
 * one when the field is left. Each check holds its maximum as a function and calls it every time
 * it runs, so a bound taken from another field is read as that field stands at that moment.
 */
#include "search/windows/number_field.h"

#include <optional>
#include <utility>

namespace vema {

namespace {

CheckedField::TypingCheck typing_up_to(std::function<int()> max) {
  return [max = std::move(max)](const std::string& text) {
    // The lower bound is fixed at 1; with max() returning 50, the text is filtered against 1..50.
    return filtered_field_text(text, 1, max());
  };
}

CheckedField::LeavingCheck leaving_up_to(std::function<int()> max, std::string message,
                                         std::function<QString()> reset_text) {
  return [max = std::move(max), message = std::move(message), reset_text = std::move(reset_text)](
             const std::string& text) -> std::optional<FieldRefusal> {
    // With exit_max() returning 20, "7" passes and "25" is refused with the message and the text
    // reset_text() gives at that moment.
    if (IntRange{1, max()}.contains(field_text_value(text))) return std::nullopt;
    return FieldRefusal{message, reset_text().toStdString()};
  };
}

}  // namespace

NumberField::NumberField(Rules rules, UserInterface& ui, QWidget* parent)
    : CheckedField(typing_up_to(std::move(rules.change_max)),
                   leaving_up_to(std::move(rules.exit_max), std::move(rules.message),
                                 std::move(rules.reset_text)),
                   ui, parent) {
  // A max_length of 0 or below leaves the line edit's own length limit in place.
  if (rules.max_length > 0) setMaxLength(rules.max_length);
}

}  // namespace vema
