// Which of the two processors the decoder reads for, and how a target's
// name tells which one it has.
#pragma once

#include <cstdint>
#include <string>

namespace quarx {

// kEither is the reading that serves both processors where they differ:
// the Z180's names for its own opcodes and the Z80's lengths for the Z80's
// undocumented forms.  kZ80 and kZ180 read every opcode as that processor
// runs it.
enum class Cpu : std::uint8_t { kEither, kZ80, kZ180 };

// The processor a target's name names: the word "Z80" or "Z180", in any
// letter case, standing alone (no letter or digit on either side).  A name
// holding neither word, or both, names none (kEither).
Cpu CpuNamedIn(const std::string& name);

// "Z80", "Z180", or "Z80 or Z180" for kEither.
const char* CpuName(Cpu cpu);

}  // namespace quarx
