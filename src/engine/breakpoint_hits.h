// The B command's options (IF, COUNT, LOG, RESET) on the breakpoint table,
// and what a run does when it stops at a breakpoint that has them: stop,
// print the log text and run on, or run on silently.
#pragma once

#include "base/status.h"
#include "base/target_address.h"

namespace quarx {

class Engine;

// "B address options": sets a new breakpoint with the options, or gives an
// existing one new options (its count starting again); RESET only starts
// its count again.
Status SetBreakpointOptions(Engine& d, TargetAddress address, const char* text);

enum class HitAction { kStop, kRunOn };

// After a run stopped, with the registers refreshed: whether the stop is
// one the user sees.  A stop that is no breakpoint's, or at one without
// options, is.  A condition or log text that cannot be evaluated stops the
// run with the reason as the error.
Status JudgeBreakpointStop(Engine& d, HitAction& action);

}  // namespace quarx
