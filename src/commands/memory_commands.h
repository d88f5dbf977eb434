// The memory commands (Dump, Edit, Fill, Copy, Checksum) and the hex file
// commands (Load, Save, LoadSpec): the state they keep between commands.
// The handlers are declared in commands/commands.h with the command table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/target_address.h"

namespace quarx {

class MemoryCommands {
 public:
  // Where the next Dump starts and how many bytes it shows.
  TargetAddress DumpAddress;
  std::uint16_t DumpLength = 0x80;
  // The byte Edit works on.
  TargetAddress EditAddress;

  // The last file name given to Load or Save, and the mask of their
  // dialogs (empty: "*.*").
  std::string LoadFileName;
  std::string LoadSpec;

  // The block buffer of one transfer, sized to the target's frame.
  std::vector<std::uint8_t>& TransferBuffer(int bufferSize) {
    if (buffer_.size() < static_cast<std::size_t>(bufferSize)) buffer_.resize(bufferSize);
    return buffer_;
  }

 private:
  std::vector<std::uint8_t> buffer_;
};

// Skips blanks and tabs; true when an argument follows (the line's end,
// NUL, CR or LF, is no argument).
inline bool MoreArguments(const char*& cursor) {
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
  return *cursor != '\0' && *cursor != '\r' && *cursor != '\n';
}

// The rest of a command line without its line end: the text of the mask
// commands, taken as it is.
inline std::string RestOfLine(const char* args) {
  std::string text(args);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

// Adds each byte (0-255) to sum, modulo 65536: the plain sum, no complement.
inline std::uint16_t AddToSum(std::uint16_t sum, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint16_t>(sum + bytes[i]);
  return sum;
}

}  // namespace quarx
