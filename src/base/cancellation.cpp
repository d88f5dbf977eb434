/*
 * Defines the two stop flags and the one handler SIGTERM and SIGHUP share.
 */
#include "base/cancellation.h"

#include <signal.h>

namespace quarx {

std::atomic<int> BreakFlag{0};
std::atomic<int> TerminateFlag{0};

namespace {

void OnTerminate(int signal) {
  // Stored before BreakFlag, so whoever wakes on that already sees the signal number.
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
