#include "engine/stop_reason.h"

#include <cstdio>
#include <iterator>

#include "commands/debugger.h"
#include "engine/breakpoints.h"
#include "engine/registers.h"

namespace quarx {

std::string StopReason(Debugger& d) {
  const Registers& r = d.regs();
  // A step's temporary breakpoints are not in the table.
  if (r.StopState == 1) {
    const Breakpoints& b = d.breakpoints();
    if (const int index = b.FindBreakpoint(r.CurrentPC); index >= 0)
      return "breakpoint #" + std::to_string(b.BreakpointTable[index].number);
  }
  if (r.StopState < std::size(StopStateNames)) return StopStateNames[r.StopState];
  char text[16];
  std::snprintf(text, sizeof text, "state=%02X", r.StopState);
  return text;
}

}  // namespace quarx
