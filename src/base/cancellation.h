// Stopping the work under way.  Ctrl-C (SIGINT) only sets BreakFlag; long
// operations ask a Cancellation between blocks and end with "Operation
// aborted".  SIGTERM and SIGHUP (also raised when the terminal goes away)
// set TerminateFlag and BreakFlag: whatever runs stops, input waits give up,
// and the front end ends through the ordinary exit actions.
//
// The two flags are the only mutable globals, because signal handlers write
// them.  They are lock-free atomics, so a handler may store to them and a
// test thread may set them while the engine reads them.
#pragma once

#include <atomic>

namespace quarx {

extern std::atomic<int> BreakFlag;
extern std::atomic<int> TerminateFlag;  // the signal's number

static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers store to these");

// What the engine asks between blocks of long work.  A front end may look
// for more than the flags (the full-screen program looks for a terminal
// that hung up).
// Installs handlers for SIGTERM and SIGHUP that set TerminateFlag and
// BreakFlag.  They do not restart interrupted waits, so a blocked poll()
// returns at once.
void InstallTerminationHandlers();

class Cancellation {
 public:
  virtual ~Cancellation() = default;
  virtual bool StopRequested() { return BreakFlag.load() != 0; }
};

}  // namespace quarx
