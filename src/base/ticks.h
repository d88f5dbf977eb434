// The 18.2 Hz tick count that time-outs, the run-time counter and the mouse
// repeat are measured in.
#pragma once

#include <cstdint>

namespace quarx {

// Ticks per day at the PC timer rate (about 18.2 a second).
constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// Ticks since an arbitrary origin, from a monotonic clock.  The count does
// not wrap at midnight, so an unsigned difference of two readings is always
// the time between them.
std::uint32_t Ticks();

}  // namespace quarx
