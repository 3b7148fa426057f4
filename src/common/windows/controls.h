// Small controls the windows share: the number edit with its filter,
// read-only value fields, captions, buttons and list filling.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace vema {

// A number edit filtered on every change of its text: a text holding
// anything but digits, or a value outside lo..hi(), is emptied. The upper
// bound is asked each time, so it can follow the loaded problem.
class FilteredEdit : public QLineEdit {
  Q_OBJECT

 public:
  FilteredEdit(int lo, std::function<int()> hi, QWidget* parent);

  // The value, or none when the edit is empty.
  std::optional<int> value() const;

 private:
  void filter();

  int lo_;
  std::function<int()> hi_;
};

// Widths of a value field and of a number edit beside it.
inline constexpr int kValueFieldWidth = 120;
inline constexpr int kNumberEditWidth = 80;

// A read-only field that shows one value.
QLineEdit* make_value_field(const char* object_name, QWidget* parent);

// A label naming the control beside or below it.
QLabel* make_caption(const char* text, QWidget* buddy, QWidget* parent);

// A button that Enter in an edit does not press.
QPushButton* make_button(const char* text, const char* object_name, QWidget* parent);
QPushButton* make_button(const char* text, QWidget* parent);

inline QString qtext(const std::string& text) { return QString::fromStdString(text); }

// The first child of the parent of type W showing the text, or nullptr.
template <class W>
W* child_with_text(const QObject& parent, const QString& text) {
  for (W* w : parent.findChildren<W*>()) {
    if (w->text() == text) return w;
  }
  return nullptr;
}

// Replaces the list's entries by the texts.
void fill_list(QListWidget* list, const std::vector<std::string>& entries);

}  // namespace vema
