// Edit [address [value ...]]: write values to consecutive bytes, or edit
// byte by byte on an interactive line moved with the arrow keys.
#include <cstdio>

#include "commands/commands.h"
#include "commands/session.h"
#include "engine/nexpr.h"
#include "target/link.h"
#include "commands/memory_commands.h"

namespace quarx {
namespace {

constexpr int kEditLineLength = 80;

// Shows the byte at the edit address and lets the user type a line.
Status AskForValues(Session& d, char* line, FrontEnd::EditMove* move) {
  TargetAddress address = d.memory().EditAddress;
  std::uint8_t value = 0;
  Status status = d.link().ReadTargetMemory(&value, 1, address);
  if (status != err::kOk) return status;
  char prompt[64];
  std::snprintf(prompt, sizeof prompt, "\n%s %02X=", FormatAddress(d, address), value);
  line[0] = '\0';
  return d.front().AskEditValues(prompt, line, kEditLineLength + 1, move);
}

// Writes each value of the text to consecutive bytes; the address stays
// on the last byte written.
Status WriteValues(Session& d, const char*& cursor) {
  TargetAddress& address = d.memory().EditAddress;
  while (MoreArguments(cursor)) {
    std::uint16_t value = 0;
    Status status = EvalNumber(d, cursor, value);
    if (status != err::kOk) return status;
    std::uint8_t byte = static_cast<std::uint8_t>(value);
    status = d.link().WriteTargetMemory(&byte, 1, address);
    if (status != err::kOk) return status;
    if (MoreArguments(cursor)) address.offset = static_cast<std::uint16_t>(address.offset + 1);
  }
  return err::kOk;
}

}  // namespace

Status CmdEdit(Session& d, const char* args) {
  TargetAddress& address = d.memory().EditAddress;
  const char* cursor = args;
  if (MoreArguments(cursor)) {
    Status status = EvalAddress(d, cursor, address);
    if (status != err::kOk) return status;
  }
  char line[kEditLineLength + 1] = {};
  FrontEnd::EditMove move = FrontEnd::EditMove::kDone;
  for (;;) {
    if (!MoreArguments(cursor)) {
      Status status = AskForValues(d, line, &move);
      if (status != err::kOk) return status;
      cursor = line;
    }
    Status status = WriteValues(d, cursor);
    if (status != err::kOk) return status;
    switch (move) {
      case FrontEnd::EditMove::kBack:
        address.offset = static_cast<std::uint16_t>(address.offset - 1);
        break;
      case FrontEnd::EditMove::kForward:
        address.offset = static_cast<std::uint16_t>(address.offset + 1);
        break;
      case FrontEnd::EditMove::kDone: return err::kOk;
      case FrontEnd::EditMove::kOtherKey: return err::kUnexpectedFunctionKey;
    }
  }
}

}  // namespace quarx
