// Why the target stopped, in words: the number of the table breakpoint it
// stopped at, the name of its stop state, or the state's code.
#pragma once

#include <cstdint>
#include <string>

namespace quarx {

// "breakpoint #1" (breakpoint: the table's number, or -1), "breakpoint" (a
// step's own), "halted", "state=0D"...
std::string StopReason(std::uint16_t state, int breakpoint);

}  // namespace quarx
