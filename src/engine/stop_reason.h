// Why the target last stopped, in words: the number of the breakpoint it
// stopped at, the name of its stop state, or the state's code.
#pragma once

#include <string>

namespace quarx {

class Debugger;

// "breakpoint #1", "breakpoint" (a step's own), "halted", "state=0D"...,
// from the registers as last read.
std::string StopReason(Debugger& d);

}  // namespace quarx
