// Ctrl-C (SIGINT) only sets BreakFlag; long operations poll it and end with
// "Operation aborted".  SIGTERM and SIGHUP (also raised when the terminal
// goes away) set TerminateFlag and BreakFlag: whatever runs stops, input
// waits give up, and the main loop ends through the ordinary exit actions.
// These two are the only mutable globals, because signal handlers write them.
#pragma once

#include <csignal>

namespace quarx {

extern volatile std::sig_atomic_t BreakFlag;
extern volatile std::sig_atomic_t TerminateFlag;  // the signal's number

}  // namespace quarx
