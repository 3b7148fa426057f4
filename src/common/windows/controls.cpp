/*
 * Builds the small controls the windows share. FilteredEdit clears its text after any change that
 * filtered_field_text would alter, and asks for the upper bound anew on each change. The make_
 * helpers create widgets owned by their parent, each with the settings its kind needs.
 */
#include "common/windows/controls.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/field_text.h"

namespace vema {

FilteredEdit::FilteredEdit(int lo, std::function<int()> hi, QWidget* parent)
    : QLineEdit(parent), lo_(lo), hi_(std::move(hi)) {
  connect(this, &QLineEdit::textChanged, this, &FilteredEdit::filter);
}

std::optional<int> FilteredEdit::value() const {
  const int v = field_text_value(text().toStdString());
  // field_text_value reports an empty or non-numeric text as a negative number, which becomes no
  // value.
  return v < 0 ? std::nullopt : std::optional<int>(v);
}

void FilteredEdit::filter() {
  const std::string t = text().toStdString();
  // Like CheckedField, a refused text is cleared, not replaced by the filtered text.
  if (filtered_field_text(t, lo_, hi_()) != t) clear();
}

QLineEdit* make_value_field(const char* object_name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(object_name));
  field->setReadOnly(true);
  // ClickFocus keeps the read-only field out of the Tab order, while a click can still focus it.
  field->setFocusPolicy(Qt::ClickFocus);
  return field;
}

QLabel* make_caption(const char* text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  // With a buddy, a mnemonic in the caption's text moves the focus to that control.
  label->setBuddy(buddy);
  return label;
}

QPushButton* make_button(const char* text, QWidget* parent) {
  auto* b = new QPushButton(QString::fromLatin1(text), parent);
  // Without this, Enter in an edit of a dialog could press the button as the dialog's default.
  b->setAutoDefault(false);
  return b;
}

QPushButton* make_button(const char* text, const char* object_name, QWidget* parent) {
  QPushButton* b = make_button(text, parent);
  b->setObjectName(QString::fromLatin1(object_name));
  return b;
}

void fill_list(QListWidget* list, const std::vector<std::string>& entries) {
  list->clear();
  for (const std::string& entry : entries) list->addItem(qtext(entry));
}

}  // namespace vema
