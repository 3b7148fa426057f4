// A row of settings and buttons that never wraps: while the row is too
// narrow for all of them, its overflowing buttons, from the last one back,
// leave the row and are offered in the menu of a "»" button at its end.
// The row owns nothing but that button; the controls belong to the row as
// Qt children.
#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QToolButton;

namespace vema {

class ToolRow : public QWidget {
  Q_OBJECT

 public:
  explicit ToolRow(QWidget* parent, int spacing = 10);

  // A control that always stays in the row (its owner may hide it).
  void add(QWidget* control);
  // A button that stays in the row while there is room for it.
  void add_overflowing(QAbstractButton* button);

  // The "»" button and its menu, and the buttons now in that menu.
  QToolButton* overflow_button() const { return more_; }
  QMenu* overflow_menu() const { return menu_; }
  QList<QAbstractButton*> overflowed() const;

  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;

 private:
  // Decides which overflowing buttons stay in the row.
  void arrange();
  void fill_menu();

  QHBoxLayout* layout_;
  QList<QWidget*> controls_;
  QList<QAbstractButton*> overflowing_;
  QToolButton* more_;
  QMenu* menu_;
  int kept_ = 0;  // overflowing buttons in the row
  bool arranging_ = false;
};

}  // namespace vema
