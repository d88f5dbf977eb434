// The Z80/Z180 register block as the target monitor exchanges it, and the
// table of register names that commands and expressions use.
#pragma once

#include <array>
#include <cstdint>

#include "base/status.h"

namespace quarx {

constexpr int RegisterBlockSize = 28;
constexpr int ModuleProcessorType = 0;
constexpr int MaxInstructionBytes = 5;
constexpr const char* ProcessorVersionText = "Z80/Z180 subversion 2.5";

// Byte offsets of the fields of the register block (words little-endian).
namespace reg {
constexpr int kStopState = 0, kPG = 1, kSP = 2, kIX = 4, kIY = 6, kHL = 8, kBC = 10, kDE = 12,
              kAF = 14, kPC = 16, kI = 18, kIFF = 19, kHL2 = 20, kBC2 = 22, kDE2 = 24, kAF2 = 26;
}

using RegisterBlock = std::array<std::uint8_t, RegisterBlockSize>;

struct RegisterInfo {
  const char* name;  // the table ends with an empty name
  int offset;        // byte offset of the 16-bit word holding the value
  std::uint16_t mask;
  int column;  // display column of the value's last character, -1 if none
};

extern const RegisterInfo RegisterTable[];
// Names of the stop states 0 to 0x0C: the monitor's events, then a HALT
// the program executed and a stop the host asked for while it ran.
constexpr int kStopHalted = 0x0B, kStopByHost = 0x0C;
extern const char* const StopStateNames[13];

// Index of the register named (whole name, any case), or err::kNoSuchRegister.
int LookupRegisterName(const char* name, int length);

// The register's value read from a register image.
std::uint16_t RegisterValue(const RegisterBlock& block, int index);

// Stores a value into the image, changing only the register's masked bits.
void StoreRegisterValue(RegisterBlock& block, int index, std::uint16_t value);

// Bytes of target memory as a 16-bit value (low byte first).
inline std::uint16_t TargetWordFromBytes(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] + 256 * bytes[1]);
}

}  // namespace quarx
