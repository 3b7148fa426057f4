// The application's windows. Each is created once at start and lives until
// the end; windows reach each other through this set.
#pragma once

class QMainWindow;

namespace vema {

class SchedulerWindow;
class ResultChartWindow;
class ResultsWindow;
class ProgressWindow;
class ObjectiveFunctionsWindow;
class SearchingOperatorsWindow;
class InputCheckWindow;
class InputDataWindow;
class InitializingWindow;
class ProblemGeneratorWindow;
class ReschedulerWindow;
class MoreObjectiveFunctionsWindow;
class AboutBox;
class ColorsDialog;

struct WindowSet {
  QMainWindow* main = nullptr;
  SchedulerWindow* scheduler = nullptr;
  ResultChartWindow* chart = nullptr;
  ResultsWindow* results = nullptr;
  ProgressWindow* progress = nullptr;
  ObjectiveFunctionsWindow* objectives = nullptr;
  SearchingOperatorsWindow* operators = nullptr;
  InputCheckWindow* input_check = nullptr;
  InputDataWindow* input_data = nullptr;
  InitializingWindow* initializing = nullptr;
  ProblemGeneratorWindow* generator = nullptr;
  ReschedulerWindow* rescheduler = nullptr;
  MoreObjectiveFunctionsWindow* more_objectives = nullptr;
  AboutBox* about = nullptr;
  ColorsDialog* colors = nullptr;
};

}  // namespace vema
