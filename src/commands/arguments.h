// Argument forms shared by the breakpoint and watch commands.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "base/target_address.h"
#include "base/tokens.h"

namespace quarx {

class Session;


// What follows the "-" of a removal: nothing (remove all), "#" and a
// decimal number, or an address expression.
struct Removal {
  enum Kind { kAll, kNumber, kAddress } kind = kAll;
  int number = 0;        // kNumber; 0 when no digit followed the "#"
  TargetAddress address;  // kAddress
};

// A decimal argument: the characters taken, 0 when there is no number, or
// "Illegal digit" for a malformed one (also for text glued to the digits).
int ReadDecimal(const char* args, std::uint16_t& value);
int ReadDecimal(const char* args, std::uint32_t& value);

// Reads a removal; the only error is the address expression's.
Status ParseRemoval(Session& d, const char* cursor, Removal& removal);

}  // namespace quarx
