/*
 * A modal dialog that shows the checker's error and warning lists beside an editable copy of the
 * checked file. review() binds a session, fills the lists and the editor, and blocks in exec_owned
 * until the window closes. It then empties everything and closes the session. session_ is non-null
 * only during that call, and show_lists and save_and_check do nothing outside it. Clicking or
 * activating a message moves the editor to the line number taken from the message text. "Save and
 * Check" passes the editor text to the session, reloads both lists, and shows the all-clear line
 * when both lists are empty.
 */
#include "problem/windows/input_check_window.h"

#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <vector>

#include "common/labels.h"
#include "common/text_file.h"
#include "common/windows/window_frame.h"

namespace vema {

namespace {

// The editor shows the checked text with plain line feeds.
QString editor_text(const std::string& text) {
  QString result = QString::fromStdString(text);
  // Only "\r\n" pairs are replaced, so a lone "\r" stays in the editor text.
  result.replace("\r\n", "\n");
  return result;
}

void fill(QListWidget* list, const std::vector<std::string>& entries) {
  // Clearing first makes each call replace the entries rather than append to them.
  list->clear();
  for (const std::string& entry : entries) list->addItem(QString::fromStdString(entry));
}

// The line a message names: the number after the last '_' of its text.
int line_of(const QListWidgetItem* item) { return label_number(item->text().toStdString()); }

}  // namespace

InputCheckWindow::InputCheckWindow(QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle("Input Data Checking");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  file_label_ = new QLabel("Input file: ", this);
  file_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(file_label_);

  auto* body = new QHBoxLayout;
  auto* lists = new QVBoxLayout;
  auto* error_title = new QLabel("Error list:", this);
  error_list_ = new QListWidget(this);
  auto* warning_title = new QLabel("Warning list:", this);
  warning_list_ = new QListWidget(this);
  error_title->setBuddy(error_list_);
  warning_title->setBuddy(warning_list_);
  lists->addWidget(error_title);
  lists->addWidget(error_list_, 3);
  lists->addWidget(warning_title);
  lists->addWidget(warning_list_, 2);
  body->addLayout(lists, 4);

  editor_ = new QPlainTextEdit(this);
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont editor_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // pointSizeF() is -1 when the font size is set in pixels, so 9 points is used instead. A 9-point
  // window font gives an 11-point editor font.
  const qreal window_size = font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
  editor_font.setPointSizeF(window_size + 2.0);
  editor_->setFont(editor_font);
  body->addWidget(editor_, 5);
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  // After a check that found nothing, a line says so where the lists stand
  // empty.
  all_clear_ = new QLabel(QStringLiteral("No errors or warnings remain."), this);
  all_clear_->setObjectName(QStringLiteral("all_clear"));
  QFont bold = all_clear_->font();
  bold.setBold(true);
  all_clear_->setFont(bold);
  all_clear_->hide();
  buttons->addWidget(all_clear_);
  buttons->addStretch(1);
  save_button_ = new QPushButton("Save and Check", this);
  close_button_ = new QPushButton("Close", this);
  // Neither button becomes the dialog's default, so pressing Enter does not press one of them.
  save_button_->setAutoDefault(false);
  close_button_->setAutoDefault(false);
  buttons->addWidget(save_button_);
  buttons->addWidget(close_button_);
  layout->addLayout(buttons);

  setTabOrder(error_list_, warning_list_);
  setTabOrder(warning_list_, editor_);
  setTabOrder(editor_, save_button_);
  setTabOrder(save_button_, close_button_);

  setFixedSize(1040, 620);

  connect(close_button_, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_button_, &QPushButton::clicked, this, &InputCheckWindow::save_and_check);
  // Both a single click and activation (Enter or double click) jump to the line named by the
  // message.
  for (QListWidget* list : {error_list_, warning_list_}) {
    connect(list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { go_to_line(line_of(item)); });
    connect(list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { go_to_line(line_of(item)); });
  }
}

void InputCheckWindow::review(InputCheckSession& session) {
  session_ = &session;
  file_label_->setText("Input file: " + QString::fromStdString(session.path()));
  show_lists();
  editor_->setPlainText(editor_text(session.text()));
  all_clear_->hide();
  centre_window(*this, nullptr);
  exec_owned(*this);
  // The window is reset before the session is closed, and session_ is cleared last. The next
  // review() therefore starts hidden and empty, and late signals find no session.
  all_clear_->hide();
  error_list_->clear();
  warning_list_->clear();
  editor_->clear();
  session.close();
  session_ = nullptr;
}

QLabel* InputCheckWindow::file_label() const { return file_label_; }

QListWidget* InputCheckWindow::error_list() const { return error_list_; }

QListWidget* InputCheckWindow::warning_list() const { return warning_list_; }

QPlainTextEdit* InputCheckWindow::editor() const { return editor_; }

QPushButton* InputCheckWindow::save_and_check_button() const { return save_button_; }

QPushButton* InputCheckWindow::close_button() const { return close_button_; }

QLabel* InputCheckWindow::all_clear_label() const { return all_clear_; }

void InputCheckWindow::show_lists() {
  // Without a bound session there are no lists to read.
  if (session_ == nullptr) return;
  fill(error_list_, session_->lists().errors);
  fill(warning_list_, session_->lists().warnings);
}

void InputCheckWindow::save_and_check() {
  if (session_ == nullptr) return;
  const QString text = editor_->toPlainText();
  // Once written, the file holds exactly the editor's text, so the editor
  // stays as it is; when it could not be written the planner's edits stay too.
  session_->save_and_check(text.toStdString());
  show_lists();
  // Visibility is recomputed after each save, so a later save that finds problems hides the line
  // again.
  all_clear_->setVisible(error_list_->count() == 0 && warning_list_->count() == 0);
}

void InputCheckWindow::go_to_line(int line) {
  QTextDocument* document = editor_->document();
  QTextCursor cursor(document);
  // Every line of the text counts, empty ones included, as the checker
  // numbers them; with wrapping off a block is exactly one line.
  const QTextBlock block = line >= 1 ? document->findBlockByNumber(line - 1) : QTextBlock();
  if (block.isValid()) {
    const int end = std::min(block.position() + block.length(), document->characterCount() - 1);
    cursor.setPosition(block.position());
    cursor.setPosition(end, QTextCursor::KeepAnchor);
  } else {
    cursor.movePosition(QTextCursor::End);
  }
  // Focus moves to the editor before the cursor is set, so the selection is shown as active.
  editor_->setFocus(Qt::OtherFocusReason);
  editor_->setTextCursor(cursor);
  editor_->ensureCursorVisible();
}

}  // namespace vema
