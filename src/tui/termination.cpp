#include "tui/termination.h"

#include <poll.h>
#include <signal.h>

#include "commands/debugger.h"
#include "base/break_flag.h"
#include "tui/window_system.h"

namespace quarx {

volatile std::sig_atomic_t TerminateFlag = 0;

namespace {

void OnTerminate(int signal) {
  TerminateFlag = signal;
  BreakFlag = 1;
}

// Asks for no events: poll() still reports a hung-up or closed descriptor,
// and keys typed ahead stay unread.
bool HungUp(int fd) {
  if (fd < 0) return false;
  pollfd p{fd, 0, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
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

bool StopRequested(Debugger& d) {
  if (!BreakFlag && HungUp(d.ui().console().InputFd())) raise(SIGHUP);
  return BreakFlag != 0;
}

}  // namespace quarx
