// Fault injection: faults planted into replies at fixed exchange numbers, so
// that a run can be repeated and its counts compared.
#pragma once

#include <cstdint>
#include <string>

namespace qxemu {

// Each period N > 0 hits exchanges N, 2N, 3N, ... (counted from 1 at start-up).
struct FaultPlan {
  unsigned corrupt = 0;  // reply sent with a wrong checksum
  unsigned drop = 0;     // reply not sent at all (never a RUN reply, see below)
  unsigned console = 0;  // console text sent before the reply
  unsigned brk = 0;      // line break sent before the reply
  unsigned late = 0;     // reply sent late_ms late, the board deaf meanwhile
  unsigned late_ms = 1300;
  unsigned stale = 0;    // a copy of the previous reply sent just before it
  std::string text = "qxemu: noise\r\n";
};

struct FaultChoice {
  bool corrupt = false;
  bool drop = false;
  bool console = false;
  bool brk = false;
  bool late = false;
  bool stale = false;
};

// `exchange` is the number of the exchange, from 1.  A dropped stop frame
// would leave the debugger waiting without limit (it waits for RUN without a
// time-out), so drop passes over RUN replies.
FaultChoice ChooseFaults(const FaultPlan& plan, std::uint64_t exchange, bool is_run);

}  // namespace qxemu
