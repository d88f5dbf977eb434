// The 64 KB the soak writes into the board: random bytes from a fixed seed
// with the program in their midst, cut into pieces that Load, Fill and Edit
// write, one command each.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "soak/soak_program.h"

namespace quarx::testing {

using Memory = std::array<std::uint8_t, 0x10000>;

struct WritePiece {
  enum Kind { kLoad, kFill, kEdit } kind;
  std::uint16_t address;
  int length;
};

struct SoakImage {
  Memory bytes{};
  // In address order; those of MakeSoakImage cover every address once.
  std::vector<WritePiece> pieces;
};

SoakImage MakeSoakImage(std::mt19937& random, const SoakProgram& program);

// Memory as the board starts (all 0) with only the program loaded.
SoakImage ProgramImage(const SoakProgram& program);

// The Load pieces as an Intel HEX file of 32-byte records, with a start
// record for the program and an end record.
std::string IntelHexFile(const SoakImage& image, std::uint16_t start);

// Numbers as the command line reads them: hexadecimal, with a leading 0 so
// that A000 and up are no symbol names.
std::string HexNumber(unsigned value);

}  // namespace quarx::testing
