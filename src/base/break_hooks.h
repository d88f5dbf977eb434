// Ctrl-C hooks: while installed, SIGINT only sets BreakFlag and never ends
// the program.  They nest: the program installs them once at start-up and
// each open serial port adds a level; only the first install and the last
// removal act.
#pragma once

#include <signal.h>

namespace quarx {

class BreakHooks {
 public:
  BreakHooks() = default;
  ~BreakHooks();
  BreakHooks(const BreakHooks&) = delete;
  BreakHooks& operator=(const BreakHooks&) = delete;

  void InstallBreakHooks();
  void RemoveBreakHooks();
  int Level() const { return level_; }

 private:
  int level_ = 0;
  struct sigaction saved_ = {};
};

}  // namespace quarx
