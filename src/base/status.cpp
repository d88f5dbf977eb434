// The one table of error messages; a status is the negated index.
#include "base/status.h"

#include <array>

namespace quarx {

namespace {

// The position is the negated code: kNoSuchFile is -15 and its text sits at index 15. Inserting a
// message in the middle would shift every later one away from its constant in status.h.
constexpr std::array<const char*, 45> kMessages = {
    "normal", "", "", "", "", "", "",
    nullptr,  // -7: a message composed with the status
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

Status Status::Text(std::string text) {
  Status status(err::kErrorText);
  // Copies of the status share this one immutable string; converting a status to a plain
  // std::int16_t keeps only the code and drops the text.
  status.text_ = std::make_shared<const std::string>(std::move(text));
  return status;
}

std::string ErrorMessage(const Status& status) {
  if (const std::string* text = status.text()) return *text;
  const int index = -static_cast<int>(status.code());
  // The null entry sends a bare kErrorText, one without text, to "Unknown: 7". Codes outside the
  // table end there too: -45 gives "Unknown: 45", and 1 gives "Unknown: -1".
  if (index >= 0 && index < static_cast<int>(kMessages.size()) && kMessages[index] != nullptr)
    return kMessages[index];
  return "Unknown: " + std::to_string(index);
}

std::string ErrorMessage(const Status& status, const std::string& detail) {
  std::string message = ErrorMessage(status);
  return detail.empty() ? message : message + ": " + detail;
}

}  // namespace quarx
