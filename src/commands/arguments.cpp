/*
 * Turns the argument text of commands into decimal numbers and removals, skipping leading blanks
 * first.
 */
#include "commands/arguments.h"

#include <cstring>

#include "base/tokens.h"
#include "commands/session.h"
#include "engine/nexpr.h"

namespace quarx {

namespace {

template <typename Value>
int ReadDecimalAs(const char* args, Value& value) {
  const char* cursor = args;
  SkipBlanks(cursor);
  const int used = ParseNumber(std::string_view(cursor), 10, value);
  if (used < 0) return err::kIllegalDigit;
  // A number must end at a blank or at the end of the text: "12x" uses 2 characters, finds the x
  // and is refused. When nothing was used the test is skipped and 0 goes back.
  const char next = cursor[used];
  if (used > 0 && next != '\0' && std::strchr(BlankDelimiters, next) == nullptr)
    return err::kIllegalDigit;
  // The count leaves out the blanks skipped above.
  return used;
}

}  // namespace

int ReadDecimal(const char* args, std::uint16_t& value) { return ReadDecimalAs(args, value); }
int ReadDecimal(const char* args, std::uint32_t& value) { return ReadDecimalAs(args, value); }

Status ParseRemoval(Session& d, const char* cursor, Removal& removal) {
  SkipBlanks(cursor);
  removal = Removal{};
  if (AtLineEnd(cursor)) return err::kOk;
  if (*cursor == '#') {
    removal.kind = Removal::kNumber;
    std::uint16_t number = 0;
    // A missing or malformed number leaves 0 and is not reported as an error.
    if (ParseNumber(cursor + 1, 10, number) > 0) removal.number = number;
    return err::kOk;
  }
  removal.kind = Removal::kAddress;
  return EvalAddress(d, cursor, removal.address);
}

}  // namespace quarx
