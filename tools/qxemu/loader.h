// Loading program files into the board's memory at start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board.h"

namespace qxemu {

struct LoadResult {
  std::string error;                 // empty on success
  std::optional<std::uint16_t> start;  // from a HEX start-address record
};

// Intel HEX: data, end, extended segment and linear address records and both
// start-address records.  Address bits above the 16-bit offset select the page
// of the banked window.  The file is read completely before anything is
// stored, so a bad file leaves memory as it was.
LoadResult LoadIntelHex(const std::string& path, Board& board);

// A whole file's bytes, or nothing with `error` set.
std::optional<std::vector<std::uint8_t>> ReadBinaryFile(const std::string& path, std::string& error);

// The file's bytes from `address` up; it must fit below 0x10000.
LoadResult LoadBinary(const std::string& path, std::uint16_t address, Board& board);

}  // namespace qxemu
