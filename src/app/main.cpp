// VEMA Scheduler, the desktop application.
#include <QStringList>
#include <QTimer>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "app/start_arguments.h"
#include "common/text_file.h"

namespace {

std::vector<std::string> arguments_after_the_name(const QStringList& arguments) {
  std::vector<std::string> args;
  for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  // The help needs no display: answered before the toolkit starts.
  if (vema::parse_start_arguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc))
          .help) {
    std::cout << vema::start_help_text();
    return 0;
  }
  // Ended by Ctrl-C or kill in its terminal, the program leaves no temporary
  // file of a write behind.
  vema::remove_temporary_files_on_signals();
  vema::GuardedApplication qt(argc, argv);
  // The toolkit has taken its own options out.
  const vema::StartArguments start =
      vema::parse_start_arguments(arguments_after_the_name(QCoreApplication::arguments()));
  if (!start.error.empty()) {
    std::cerr << "vema_scheduler: " << start.error << " (see 'vema_scheduler --help')\n";
    return 64;
  }
  try {
    vema::Application application;
    vema::MainWindow& main = application.main_window();
    main.showMaximized();
    if (start.file) {
      QTimer::singleShot(0, &main, [&main, file = *start.file] { main.open_file(file); });
    }
    return qt.exec();
  } catch (const std::exception& e) {
    vema::show_exception(e.what());
  } catch (...) {
    vema::show_exception("Unknown exception.");
  }
  return 0;
}
