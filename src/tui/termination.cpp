#include "tui/termination.h"

#include <poll.h>
#include <signal.h>

#include "tui/debugger.h"
#include "base/cancellation.h"
#include "tui/window_system.h"

namespace quarx {


namespace {

// Asks for no events: poll() still reports a hung-up or closed descriptor,
// and keys typed ahead stay unread.
bool HungUp(int fd) {
  if (fd < 0) return false;
  pollfd p{fd, 0, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

bool StopRequested(Debugger& d) {
  if (!BreakFlag && HungUp(d.ui().console().InputFd())) raise(SIGHUP);
  return BreakFlag != 0;
}

}  // namespace quarx
