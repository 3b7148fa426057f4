/*
 * Implements the twice-checked number edit. textChanged runs the typing check after every change.
 * A focus-out to another control runs the leaving check, which can reset the text and take the
 * focus back. The range helpers at the end build both checks from fixed bounds through
 * field_text_value and filtered_field_text.
 */
#include "common/windows/checked_field.h"

#include <QFocusEvent>
#include <utility>

#include "common/user_interface.h"

namespace vema {

CheckedField::CheckedField(TypingCheck typing, LeavingCheck leaving, UserInterface& ui,
                           QWidget* parent)
    : QLineEdit(parent), typing_(std::move(typing)), leaving_(std::move(leaving)), ui_(ui) {
  connect(this, &QLineEdit::textChanged, this, &CheckedField::check_on_change);
}

int CheckedField::value() const { return field_text_value(text().toStdString()); }

void CheckedField::check_on_change() {
  const std::string t = text().toStdString();
  // A text the check would alter is cleared, not replaced by the check's result. The clearing
  // changes the text, so this slot runs once more on the empty text.
  if (typing_ && typing_(t) != t) clear();
}

bool CheckedField::check_on_leave(bool tell) {
  if (!leaving_) return true;
  const std::optional<FieldRefusal> refusal = leaving_(text().toStdString());
  if (!refusal) return true;
  if (tell && !refusal->message.empty()) ui_.message(refusal->message);
  // setText also fires textChanged, so the text after a refusal passes through the typing check
  // too.
  setText(QString::fromStdString(refusal->text_after));
  return false;
}

void CheckedField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Leaving means moving to another control of the window, not switching
  // windows or opening a menu.
  if (checking_ || event->reason() == Qt::ActiveWindowFocusReason ||
      event->reason() == Qt::PopupFocusReason || !isEnabled() || !isVisible()) {
    return;
  }
  // checking_ blocks re-entry: the message box and setFocus move the focus again, which would call
  // this handler from inside itself.
  checking_ = true;
  if (!check_on_leave()) setFocus(Qt::OtherFocusReason);
  // left is emitted whether or not the value was refused.
  emit left();
  checking_ = false;
}

CheckedField::TypingCheck typing_range(int lo, int hi) {
  return [lo, hi](const std::string& text) { return filtered_field_text(text, lo, hi); };
}

CheckedField::LeavingCheck leaving_range(int lo, int hi, std::string message,
                                         std::string text_after) {
  return
      [range = IntRange{lo, hi}, refusal = FieldRefusal{std::move(message), std::move(text_after)}](
          const std::string& text) -> std::optional<FieldRefusal> {
        // Empty or non-numeric text reads as -1 here, so it is refused whenever lo is 0 or more.
        if (range.contains(field_text_value(text))) return std::nullopt;
        return refusal;
      };
}

}  // namespace vema
