// Argument forms shared by the breakpoint and watch commands.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "base/target_address.h"

namespace quarx {

class Debugger;

// True at the end of a command line (NUL, CR or LF).
inline bool AtLineEnd(const char* cursor) {
  return *cursor == '\0' || *cursor == '\r' || *cursor == '\n';
}

// What follows the "-" of a removal: nothing (remove all), "#" and a
// decimal number, or an address expression.
struct Removal {
  enum Kind { kAll, kNumber, kAddress } kind = kAll;
  int number = 0;        // kNumber; 0 when no digit followed the "#"
  TargetAddress address;  // kAddress
};

// Reads a removal; the only error is the address expression's.
Status ParseRemoval(Debugger& d, const char* cursor, Removal& removal);

}  // namespace quarx
