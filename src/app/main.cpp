// VEMA Scheduler, the desktop application.
#include <exception>

#include "app/application.h"
#include "app/main_window.h"
#include "common/text_file.h"

int main(int argc, char** argv) {
  // Ended by Ctrl-C or kill in its terminal, the program leaves no temporary
  // file of a write behind.
  vema::remove_temporary_files_on_signals();
  vema::GuardedApplication qt(argc, argv);
  try {
    vema::Application application;
    application.main_window().showMaximized();
    return qt.exec();
  } catch (const std::exception& e) {
    vema::show_exception(e.what());
  } catch (...) {
    vema::show_exception("Unknown exception.");
  }
  return 0;
}
