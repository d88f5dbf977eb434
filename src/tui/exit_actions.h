// Actions arranged during start-up and run in reverse order at exit, so the
// terminal, the link and open files are given back however the program ends.
#pragma once

#include <functional>
#include <vector>

namespace quarx {

class ExitActions {
 public:
  ExitActions() = default;
  ~ExitActions() { RunAll(); }
  ExitActions(const ExitActions&) = delete;
  ExitActions& operator=(const ExitActions&) = delete;

  void Arrange(std::function<void()> action) { actions_.push_back(std::move(action)); }

  void RunAll() {
    while (!actions_.empty()) {
      auto action = std::move(actions_.back());
      actions_.pop_back();
      action();
    }
  }

 private:
  std::vector<std::function<void()>> actions_;
};

}  // namespace quarx
