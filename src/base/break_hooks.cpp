#include "base/break_hooks.h"

#include "base/cancellation.h"

namespace quarx {


namespace {
void OnBreak(int) { BreakFlag = 1; }
}  // namespace

BreakHooks::~BreakHooks() {
  // Whatever levels are left, give the signal back as it was found.
  if (level_ > 0) {
    level_ = 1;
    RemoveBreakHooks();
  }
}

void BreakHooks::InstallBreakHooks() {
  if (level_++ != 0) return;
  struct sigaction action = {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in poll() returns early so the waiter sees the flag.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, &saved_);
}

void BreakHooks::RemoveBreakHooks() {
  if (level_ == 0 || --level_ != 0) return;
  sigaction(SIGINT, &saved_, nullptr);
}

}  // namespace quarx
