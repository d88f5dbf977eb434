// The 28-byte register block the monitor exchanges with the debugger.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qxemu {

inline constexpr std::size_t kRegisterBlockSize = 28;
using RegisterBlock = std::array<std::uint8_t, kRegisterBlockSize>;

// Byte offsets of the fields; words are little-endian.
namespace reg {
inline constexpr std::size_t kStopState = 0, kPage = 1, kSP = 2, kIX = 4, kIY = 6, kHL = 8, kBC = 10,
                             kDE = 12, kAF = 14, kPC = 16, kI = 18, kIFF = 19, kHL2 = 20, kBC2 = 22,
                             kDE2 = 24, kAF2 = 26;
}

// Events that end a run, as reported in the block's first byte.
namespace stop {
inline constexpr std::uint8_t kReset = 0;       // never run since start-up
inline constexpr std::uint8_t kBreakpoint = 1;  // reached the breakpoint instruction
inline constexpr std::uint8_t kNmi = 2;         // stopped from outside (SIGUSR1)
inline constexpr std::uint8_t kTrap = 0x0A;     // a Z180 met an undefined opcode
inline constexpr std::uint8_t kHalt = 0x0B;     // executed HALT
inline constexpr std::uint8_t kHost = 0x0C;     // the host's stop request arrived
}

// Bits of the IFF byte.
inline constexpr std::uint8_t kIff1 = 0x01, kIff2 = 0x02;

inline std::uint16_t BlockWord(const RegisterBlock& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline void SetBlockWord(RegisterBlock& b, std::size_t at, std::uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}

}  // namespace qxemu
