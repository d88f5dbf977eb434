/*
 * Maps register names to masked 16-bit words in the register block. A caller turns a name into a
 * table index with LookupRegisterName, then passes that index to RegisterValue or
 * StoreRegisterValue, which share WordAt and MaskShift. Neither checks the index, so a failed
 * lookup must be caught first.
 */
#include "target/register_table.h"

#include "base/tokens.h"

namespace quarx {

const RegisterInfo RegisterTable[] = {
    {"A", 15, 0xFF, 2},       {"AF", 14, 0xFFFF, -1},   {"B", 11, 0xFF, -1},
    {"C", 10, 0xFF, -1},      {"BC", 10, 0xFFFF, 7},    {"D", 13, 0xFF, -1},
    {"E", 12, 0xFF, -1},      {"DE", 12, 0xFFFF, 12},   {"H", 9, 0xFF, -1},
    {"L", 8, 0xFF, -1},       {"HL", 8, 0xFFFF, 17},    {"IX", 4, 0xFFFF, 22},
    {"IY", 6, 0xFFFF, 27},    {"PC", 16, 0xFFFF, 32},   {"SP", 2, 0xFFFF, 37},
    {"FL", 14, 0xFF, 46},     {"A'", 27, 0xFF, -1},     {"FL'", 26, 0xFF, -1},
    {"AF'", 26, 0xFFFF, 51},  {"B'", 23, 0xFF, -1},     {"C'", 22, 0xFF, -1},
    {"BC'", 22, 0xFFFF, 56},  {"D'", 25, 0xFF, -1},     {"E'", 24, 0xFF, -1},
    {"DE'", 24, 0xFFFF, 61},  {"H'", 21, 0xFF, -1},     {"L'", 20, 0xFF, -1},
    {"HL'", 20, 0xFFFF, 66},  {"I", 18, 0xFF, 69},      {"IFF", 19, 0x0F, 71},
    {"PG", 1, 0xFF, 75},      {"", 0, 0, -1},
};

// Indexed by stop state, so the order is fixed: kStopHalted (0x0B) must land on "halted".
const char* const StopStateNames[13] = {
    "RESET",  "breakpoint", "NMI",    "RST 8",  "RST 10", "RST 18",         "RST 20",
    "RST 28", "RST 30",     "RST 38", "TRAP",   "halted", "stopped by host"};

namespace {

// The word at an offset; the byte past the end of the block (A' at 27)
// reads as 0 and is never written.
std::uint16_t WordAt(const RegisterBlock& block, int offset) {
  std::uint16_t high = offset + 1 < RegisterBlockSize ? block[offset + 1] : 0;
  return static_cast<std::uint16_t>(block[offset] | high << 8);
}

// Counts the zero bits below the mask: 0xFF gives 0, 0xF0 would give 4. The test for zero keeps an
// empty mask from looping forever.
int MaskShift(std::uint16_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
  return shift;
}

}  // namespace

int LookupRegisterName(const char* name, int length) {
  for (int i = 0; RegisterTable[i].name[0] != '\0'; ++i)
    if (SameKeyword(RegisterTable[i].name, name, length)) return i;
  return err::kNoSuchRegister;
}

std::uint16_t RegisterValue(const RegisterBlock& block, int index) {
  const RegisterInfo& r = RegisterTable[index];
  return static_cast<std::uint16_t>((WordAt(block, r.offset) & r.mask) >> MaskShift(r.mask));
}

void StoreRegisterValue(RegisterBlock& block, int index, std::uint16_t value) {
  const RegisterInfo& r = RegisterTable[index];
  std::uint16_t word = WordAt(block, r.offset);
  // Bits outside the mask go back as read. Storing 0x35 in IFF (mask 0x0F) changes the low four
  // bits to 5 and keeps the rest; storing A at offset 15 rewrites the low byte of PC unchanged.
  word = static_cast<std::uint16_t>((word & ~r.mask) | ((value << MaskShift(r.mask)) & r.mask));
  block[r.offset] = static_cast<std::uint8_t>(word);
  if (r.offset + 1 < RegisterBlockSize) block[r.offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace quarx
