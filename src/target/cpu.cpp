// The processor named in a target's name.
#include "target/cpu.h"

#include <cctype>

namespace quarx {
namespace {

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// True when word (upper case) stands alone somewhere in name.
bool HasWord(const std::string& name, const std::string& word) {
  // Adding on the left, rather than subtracting from name.size(), keeps a name shorter than word
  // from wrapping the unsigned bound.
  for (std::size_t at = 0; at + word.size() <= name.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; same && i < word.size(); ++i)
      same = std::toupper(static_cast<unsigned char>(name[at + i])) == word[i];
    if (!same) continue;
    // A match inside a longer word, such as "Z80" in "Z8000", is passed over and the search goes
    // on, so a later separate "Z80" still counts.
    const bool startsWord = at == 0 || !IsWordCharacter(name[at - 1]);
    const std::size_t end = at + word.size();
    const bool endsWord = end == name.size() || !IsWordCharacter(name[end]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace

Cpu CpuNamedIn(const std::string& name) {
  const bool z80 = HasWord(name, "Z80"), z180 = HasWord(name, "Z180");
  if (z80 == z180) return Cpu::kEither;
  return z80 ? Cpu::kZ80 : Cpu::kZ180;
}

const char* CpuName(Cpu cpu) {
  switch (cpu) {
    case Cpu::kZ80: return "Z80";
    case Cpu::kZ180: return "Z180";
    // Leaves the switch for the return below, which also gives any value outside the enumerators a
    // text.
    case Cpu::kEither: break;
  }
  return "Z80 or Z180";
}

}  // namespace quarx
