// Runs an action when a scope ends, also when an exception leaves it:
// windows use it to give back their controls and windows whatever a long
// action ends with.
#pragma once

#include <functional>
#include <utility>

namespace vema {

class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> action) : action_(std::move(action)) {}
  ~ScopeExit() {
    if (action_) action_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> action_;
};

}  // namespace vema
