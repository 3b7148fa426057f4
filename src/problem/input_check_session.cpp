/*
 * Checks a problem text and lets the planner review errors or warnings before the text is
 * accepted. check_gate reads or takes the text, runs the check and hands the session to ui for
 * review. It then accepts only if the check opened and the session is not refused.
 */
#include "problem/input_check_session.h"

#include "common/text_file.h"

namespace vema {

const char* const kInputRefusedMessage = "  Input data are incorrect!\nOpening process stopped!";

int InputCheckSession::check() { return check_input_text(text_, lists_); }

// The lists are cleared first, so a failed write shows only the write error; the kCheckNotOpened
// start value then marks the session refused.
int InputCheckSession::save_and_check(const std::string& text) {
  lists_.clear();
  int result = kCheckNotOpened;
  if (const FileResult written = write_text_file(path_, text)) {
    text_ = text;
    result = check();
  } else {
    lists_.errors.push_back(cannot_write_message(path_, written.reason));
  }
  refused_ = result == kCheckNotOpened || result == kCheckErrors;
  return result;
}

bool check_gate(const std::string& path, std::string& text, UserInterface& ui) {
  InputCheckSession session(path, std::move(text));
  session.set_refused(false);
  const int result = session.check();
  if (result == kCheckErrors) {
    session.set_refused(true);
    ui.review_input_check(session);
  } else if (result == kCheckWarnings) {
    ui.review_input_check(session);
  }
  session.close();
  // The text is copied back because a save_and_check during the review replaces the session's
  // text.
  text = session.text();
  if (result != kCheckNotOpened && !session.refused()) return true;
  ui.message(kInputRefusedMessage);
  return false;
}

bool check_gate(const std::string& path, UserInterface& ui) {
  std::string text;
  if (!read_text_file(path, text)) {
    ui.message(kInputRefusedMessage);
    return false;
  }
  return check_gate(path, text, ui);
}

}  // namespace vema
