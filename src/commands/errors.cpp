// The one table of error messages; a status is the negated index.
#include <array>
#include <string>

#include "commands/debugger.h"
#include "commands/dispatcher.h"

namespace quarx {
namespace {

// Position is meaning: status -13 reads entry 13, "Unknown command". The empty strings hold the
// places of codes 1 to 6, and an entry inserted in the middle would shift every message after it.
constexpr std::array<const char*, 45> kMessages = {
    "normal", "", "", "", "", "", "",
    nullptr,  // -7: the text in ErrorText
    "Out of memory", "Fatal error", "Quit", "Can't init comm port", "No response from target",
    "Unknown command", "Communications error", "No such file", "File Exists", "Operand missing",
    "Unknown operator", "Illegal symbol", "Illegal digit", "No such register",
    "Unexpected function key", "Bad response from target", "Operation aborted",
    "Target write failure", "Target type mismatch", "No file specified", "Unknown file format",
    "Bad data in file", "No symbol specified", "No such symbol", "Illegal value",
    "Duplicate breakpoint", "No such breakpoint", "No breakpoint storage",
    "Breakpoint overlaps another", "Breakpoint overlaps instruction", "No such watch",
    "No watch storage", "Watch too long", "Not found searching forward",
    "Not found searching backward", "Duplicate line address", "No trace storage",
};

}  // namespace

std::string ErrorMessage(Debugger& d, Status code) {
  int index = -static_cast<int>(code);
  // Must come before the table lookup, because that entry is nullptr and a std::string cannot be
  // built from it.
  if (code == err::kErrorText) return d.ErrorText;
  if (index >= 0 && index < static_cast<int>(kMessages.size())) return kMessages[index];
  // Reached for codes outside the table: status -50 gives "Unknown: 50". This replaces whatever
  // text ErrorText held.
  d.ErrorText = "Unknown: " + std::to_string(index);
  return d.ErrorText;
}

// An empty detail adds no colon; status -15 with detail "a.hex" gives "No such file: a.hex".
std::string ErrorMessage(Debugger& d, Status code, const std::string& detail) {
  std::string message = ErrorMessage(d, code);
  return detail.empty() ? message : message + ": " + detail;
}

}  // namespace quarx
