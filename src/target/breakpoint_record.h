// A breakpoint as the link plants it: where, the bytes to write there (and,
// after the exchange, the bytes that were there), and the user's number.
#pragma once

#include <cstdint>

#include "base/target_address.h"

namespace quarx {

struct BreakpointRecord {
  TargetAddress address;
  std::uint8_t bytes[4] = {};
  int number = 0;
};

}  // namespace quarx
