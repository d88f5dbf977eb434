// What the debugger wrote out about target memory, read back: the Intel HEX
// files of Save and the Dump lines of a capture file.  Each byte found is
// entered into a map of address to value; anything that does not parse, a
// record whose checksum is wrong, or an address given twice, is a problem.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarx::testing {

struct ReadBack {
  std::map<unsigned, std::uint8_t> bytes;
  std::vector<std::string> problems;
};

void ReadSavedHex(const std::string& text, ReadBack& out);

// Dump lines ("address  16 hex bytes   characters") among the other lines of
// a capture; lines that start otherwise are passed over.
void ReadCaptureDump(const std::string& text, ReadBack& out);

// Removes every copy of piece from text and returns how many there were.
int RemoveAll(std::string& text, const std::string& piece);

}  // namespace quarx::testing
