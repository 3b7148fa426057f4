/*
 * Implements the rescheduler's actions on two owned SHOP snapshots, released_ and modified_, plus
 * drawn_, a non-owning pointer that may point into either. Each load path reads the input first,
 * then finish_load imports the schedule from the same text, evaluates the released snapshot on its
 * own records and copies it into modified_. An edit re-times the current schedule and takes
 * modified_ anew. prepare_initial_state restores modified_ into the problem and freezes those
 * records against the released schedule, timed under the records that the freeze order calls for.
 * drawn_ is cleared whenever the snapshot it may point to is destroyed or replaced.
 */
#include "reschedule/rescheduler.h"

#include <utility>

#include "problem/input_reader.h"
#include "schedule/schedule_file.h"
#include "schedule/timing.h"
#include "search/tabu_search.h"

namespace vema {

namespace {

// A schedule with the loaded problem's dimensions and nothing placed yet
// (J_A and M_wload are empty right after loading).
SCH empty_schedule(const Problem& problem) {
  SCH schedule;
  schedule.build_from_assignment(problem.N_Order, problem.N_Job, problem.N_Machine, problem.J_A,
                                 problem.M_wload);
  return schedule;
}

}  // namespace

int Rescheduler::load(Problem& problem, ProcessState& state, UserInterface& ui,
                      const std::string& program_folder) {
  FileDialogRequest dialog;
  dialog.title = "Load shop data and released schedule";
  dialog.filter = kReleasedScheduleFilter;
  dialog.initial_folder = program_folder;
  dialog.default_extension = "rsf";
  std::string path;
  std::string text;
  const int result = load_input(problem, ui, dialog, &path, &text);
  if (result != kLoadDone) return result;
  return finish_load(problem, state, ui, text, nullptr);
}

int Rescheduler::load_file(Problem& problem, ProcessState& state, UserInterface& ui,
                           const std::string& path, std::string* error) {
  std::string text;
  const int result = load_input_file(problem, ui, path, &text);
  if (result != kLoadDone) return result;
  return finish_load(problem, state, ui, text, error);
}

int Rescheduler::load_text(Problem& problem, ProcessState& state, UserInterface& ui,
                           const std::string& path, std::string text, std::string* error) {
  const int result = load_input_text(problem, ui, path, text);
  if (result != kLoadDone) return result;
  return finish_load(problem, state, ui, text, error);
}

int Rescheduler::finish_load(Problem& problem, ProcessState& state, UserInterface& ui,
                             const std::string& text, std::string* error) {
  ui.message("Input data reading OK!");
  // Cleared before the snapshots are reset, so drawn_ never outlives what it points to.
  drawn_ = nullptr;
  released_.reset();
  modified_.reset();
  // Made before the import so that after a failed import it still exists, holding only that
  // schedule, while modified_ stays null and loaded() is false.
  released_ = std::make_unique<SHOP>();
  SCH imported = empty_schedule(problem);
  const int result = import_sch_text(imported, text, problem, error);
  // On every path, success or failure, the current schedule becomes an empty one with the new
  // problem's dimensions.
  state.current_schedule = empty_schedule(problem);
  if (result != kFileDone) {
    released_->sch = std::move(imported);
    // kFileCannotOpen maps to -1 and any other failure to 0; the problem stays loaded.
    return result == kFileCannotOpen ? -1 : 0;
  }
  ui.message("Released Schedule loading ok!");

  SHOP& released = *released_;
  // The values start at zero here; the evaluation below fills them.
  released.capture(problem.N_SetupType, problem.Orders, problem.Jobs, problem.Machines, imported,
                   OBJ_VALUE{});
  // The evaluation runs on the snapshot's own records, so the completion it writes lands in the
  // released snapshot, not in the problem's arrays.
  with_shop_records(released, problem, [&](Problem& records) {
    evaluate(released.sch, records);
    compute_objectives(released.sch, released.values, records);
  });
  // Until the first edit, the modified snapshot is a deep copy of the released one.
  modified_ = std::make_unique<SHOP>(released);

  state.current_schedule.copy_from(released.sch);
  publish_current_schedule(problem, state);
  return 1;
}

void Rescheduler::modify_environment(Problem& problem, ProcessState& state,
                                     const std::function<void(Problem&)>& edit) {
  edit(problem);
  environment_modified(problem, state);
}

void Rescheduler::environment_modified(Problem& problem, ProcessState& state) {
  const OBJ_VALUE values = publish_current_schedule(problem, state);
  // Only a pointer to the snapshot about to be replaced is dropped; one to the released snapshot
  // stays valid.
  if (drawn_ == modified_.get()) drawn_ = nullptr;
  modified_ = std::make_unique<SHOP>();
  modified_->capture(problem.N_SetupType, problem.Orders, problem.Jobs, problem.Machines,
                     state.current_schedule, values);
}

SearchSolution Rescheduler::prepare_initial_state(Problem& problem, ProcessState& state,
                                                  FreezeOrder order, int freeze_time) {
  SearchSolution reference(released_->sch);
  if (order == FreezeOrder::kFreezeThenModify) {
    // The shop worked to the released plan, under the data as released,
    // until the freeze time.
    with_shop_records(*released_, problem, [&](Problem& records) { reference.evaluate(records); });
    // Order matters here: R is timed with the released records before restore overwrites the
    // problem's records with the modified ones.
    modified_->restore(problem.Orders, problem.Jobs, problem.Machines, state.current_schedule);
  } else {
    // The released sequences re-timed under the modified data.
    modified_->restore(problem.Orders, problem.Jobs, problem.Machines, state.current_schedule);
    // Here restore comes first, so that R is timed with the modified data.
    reference.evaluate(problem);
  }
  // In both orders the frozen marks are written into the problem's records, which by now hold the
  // modified snapshot's data.
  freeze_jobs(reference, problem.Orders, problem.Jobs, problem.Machines, freeze_time);
  return reference;
}

const SHOP& Rescheduler::show_initial_state(Problem& problem, ProcessState& state,
                                            FreezeOrder order, int freeze_time) {
  const SearchSolution reference = prepare_initial_state(problem, state, order, freeze_time);
  // Replaces the schedule that restore just put there with the released one.
  state.current_schedule.copy_from(released_->sch);
  const FreezeTiming freeze{reference.timing_view(), freeze_time};
  publish_current_schedule(problem, state, &freeze);
  drawn_ = released_.get();
  return *released_;
}

void Rescheduler::close(Problem& problem) {
  drawn_ = nullptr;
  released_.reset();
  modified_.reset();
  // Both snapshots are dropped before the problem's data is released.
  problem.release_problem();
}

}  // namespace vema
