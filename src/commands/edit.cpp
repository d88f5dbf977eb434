// Edit [address [value ...]]: write values to consecutive bytes, or edit
// byte by byte on an interactive line moved with the arrow keys.
#include "commands/commands.h"
#include "commands/debugger.h"
#include "engine/nexpr.h"
#include "target/link.h"
#include "commands/memory_commands.h"
#include "tui/keys.h"

namespace quarx {
namespace {

constexpr int kEditLineLength = 80;

// Shows the byte at the edit address and lets the user type a line.
Status AskForValues(Debugger& d, char* line, int* endKey) {
  TargetAddress address = d.memory().EditAddress;
  std::uint8_t value = 0;
  Status status = d.link().ReadTargetMemory(&value, 1, address);
  if (status != err::kOk) return status;
  wprintf(d.DataWindow, "\n%s %02X=", FormatAddress(d, address), value);
  line[0] = '\0';
  int width = d.DataWindow.width - d.DataWindow.cursorColumn;
  EditLine(d.DataWindow, width, line, kEditLineLength, endKey, nullptr, nullptr, 0);
  return err::kOk;
}

// Writes each value of the text to consecutive bytes; the address stays
// on the last byte written.
Status WriteValues(Debugger& d, const char*& cursor) {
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

Status CmdEdit(Debugger& d, const char* args) {
  TargetAddress& address = d.memory().EditAddress;
  const char* cursor = args;
  if (MoreArguments(cursor)) {
    Status status = EvalAddress(d, cursor, address);
    if (status != err::kOk) return status;
  }
  char line[kEditLineLength + 1] = {};
  int endKey = key::kEnter;
  for (;;) {
    if (!MoreArguments(cursor)) {
      Status status = AskForValues(d, line, &endKey);
      if (status != err::kOk) return status;
      cursor = line;
    }
    Status status = WriteValues(d, cursor);
    if (status != err::kOk) return status;
    switch (endKey) {
      case key::kUp:
      case key::kLeft:
        address.offset = static_cast<std::uint16_t>(address.offset - 1);
        break;
      case key::kDown:
      case key::kRight:
        address.offset = static_cast<std::uint16_t>(address.offset + 1);
        break;
      case key::kEnter:
      case key::kEsc:
        return err::kOk;
      default:
        return err::kUnexpectedFunctionKey;
    }
  }
}

}  // namespace quarx
