/*
 * Chooses the removal form by the first character after the blanks, having reset the result first
 * so that fields the form does not use hold their defaults.
 */
#include "engine/arguments.h"

#include "commands/dispatcher.h"
#include "engine/nexpr.h"

namespace quarx {

Status ParseRemoval(Debugger& d, const char* cursor, Removal& removal) {
  SkipBlanks(cursor);
  removal = Removal{};
  if (AtLineEnd(cursor)) return err::kOk;
  if (*cursor == '#') {
    removal.kind = Removal::kNumber;
    std::uint16_t number = 0;
    if (ParseNumber(cursor + 1, 10, number) > 0) removal.number = number;
    return err::kOk;
  }
  removal.kind = Removal::kAddress;
  return EvalAddress(d, cursor, removal.address);
}

}  // namespace quarx
