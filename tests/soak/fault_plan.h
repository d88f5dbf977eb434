// The faults a qxemu board plants, by exchange number from 1: a fault of
// period N hits exchanges N, 2N, 3N...; a dropped reply is never also
// corrupted, and RUN replies are never dropped (the debugger waits for a
// stop frame without a time-out).  The soak tells each attempt what it met
// from this and checks that the board's own counts agree.
#pragma once

#include <cstdint>

namespace quarx::testing {

struct FaultPeriods {
  unsigned corrupt = 0, drop = 0, console = 0;
};

enum class ReplyFault { kNone, kCorrupt, kDrop };

inline ReplyFault FaultAt(const FaultPeriods& p, std::uint64_t exchange, bool run) {
  if (!run && p.drop != 0 && exchange % p.drop == 0) return ReplyFault::kDrop;
  if (p.corrupt != 0 && exchange % p.corrupt == 0) return ReplyFault::kCorrupt;
  return ReplyFault::kNone;
}

inline bool NoiseAt(const FaultPeriods& p, std::uint64_t exchange) {
  return p.console != 0 && exchange % p.console == 0;
}

}  // namespace quarx::testing
