/*
 * Words a stop by precedence: a breakpoint number of 0 or more hides the state, and a state beyond
 * the name table is printed in hexadecimal.
 */
#include "engine/stop_reason.h"

#include <cstdio>
#include <iterator>

#include "target/register_table.h"

namespace quarx {

std::string StopReason(std::uint16_t state, int breakpoint) {
  if (breakpoint >= 0) return "breakpoint #" + std::to_string(breakpoint);
  if (state < std::size(StopStateNames)) return StopStateNames[state];
  char text[16];
  std::snprintf(text, sizeof text, "state=%02X", state);
  return text;
}

}  // namespace quarx
