// What the input data checking window works on: the file and its text (read
// once; the checker, the window's editor and the reader all take this text),
// the two message lists of the last check and the refusal flag that the
// check gate reads after the window closes.
#pragma once

#include <string>

#include "common/user_interface.h"
#include "problem/input_checker.h"

namespace vema {

class InputCheckSession {
 public:
  InputCheckSession(std::string path, std::string text)
      : path_(std::move(path)), text_(std::move(text)) {}

  const std::string& path() const { return path_; }
  // The text as last checked: the file's text, or the text last saved.
  const std::string& text() const { return text_; }
  const InputCheckLists& lists() const { return lists_; }
  bool refused() const { return refused_; }
  void set_refused(bool refused) { refused_ = refused; }

  // Runs the checker over the text; returns its result.
  int check();
  // "Save and Check": writes the edited text over the file, then checks it
  // again. Results 0 and -1 set the refusal flag, 1 and 2 clear it. When the
  // text cannot be written the file and the text are unchanged, the result
  // is 0 and the error list holds the one entry "cannot write '<path>':
  // <reason>".
  int save_and_check(const std::string& text);
  // Closing the window discards the lists.
  void close() { lists_.clear(); }

 private:
  std::string path_;
  std::string text_;
  InputCheckLists lists_;
  bool refused_ = false;
};

// The message shown when a file is refused.
extern const char* const kInputRefusedMessage;

// Checks the file's text before loading. Errors or warnings open the
// checking window; returns true when loading may go on, text then holding
// what passed (the edited text when the planner saved one).
bool check_gate(const std::string& path, std::string& text, UserInterface& ui);
// Reads the file (once), then the gate above; a file that cannot be read is
// refused with the gate's message.
bool check_gate(const std::string& path, UserInterface& ui);

}  // namespace vema
