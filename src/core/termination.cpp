/*
 * The handler only stores two flags: the signal's number, which is never zero, in TerminateFlag,
 * and 1 in BreakFlag. Both signals share it.
 */
#include "core/termination.h"

#include <signal.h>

#include "link/break_flag.h"

namespace quarx {

volatile std::sig_atomic_t TerminateFlag = 0;

namespace {

void OnTerminate(int signal) {
  TerminateFlag = signal;
  BreakFlag = 1;
}

}  // namespace

void InstallTerminationHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace quarx
