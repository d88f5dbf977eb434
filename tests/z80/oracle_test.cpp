// Every opcode of the main, CB, ED, DD/FD and DD/FD CB tables decoded here
// and by binutils' Z180 disassembler, compared after normalising spelling.
// Where this decoder deliberately shows something else, the case must be in
// the conformance table below, with the reason.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "fake_services.h"

namespace quarx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool IndexPrefixed(const Bytes& b) { return b[0] == 0xDD || b[0] == 0xFD; }
// The bytes run prefix, CB, displacement, opcode, so a case that passes this test has its
// operation in b[3], not b[1].
bool IndexCB(const Bytes& b) { return IndexPrefixed(b) && b[1] == 0xCB; }
// Opcodes that name H or L (not as part of (HL)) in a register field.
bool NamesHOrL(std::uint8_t op) {
  // Splits the opcode into two three-bit fields, where 4 is H, 5 is L and 6 is (HL). For 66h, LD
  // H,(HL), high is 4 and low is 6.
  const int high = (op >> 3) & 7, low = op & 7;
  if (op >= 0x40 && op <= 0x7F && op != 0x76) {
    if (high == 6 || low == 6) return false;  // the memory operand keeps H and L real
    return high == 4 || high == 5 || low == 4 || low == 5;
  }
  // In the arithmetic block bits 3-5 choose the operation, so only the low field names a register.
  if (op >= 0x80 && op <= 0xBF) return low == 4 || low == 5;
  if (op < 0x40) {
    const int low3 = op & 7;
    // Below 40h, low values 4, 5 and 6 are INC r, DEC r and LD r,n with the register in the high
    // field: 2Eh gives low 6 and high 5, LD L,n.
    return (low3 == 4 || low3 == 5 || low3 == 6) && (high == 4 || high == 5);
  }
  return false;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// What we show instead of the oracle's (normalised) text.
using Expected = std::string (*)(const Bytes&, const std::string& oracle);

std::string Unknown(const Bytes&, const std::string&) { return "???"; }
// Cuts off a three-letter mnemonic and its blank, so the oracle's text must have at least four
// characters or substr throws.
std::string UnknownShift(const Bytes&, const std::string& oracle) {
  // "SLI B" -> "??? B"; "SLI (IX+05),B" -> "??? B"; "SLI (IX+05)" -> "??? (IX+05)".
  const std::string operands = oracle.substr(4);
  const size_t comma = operands.find("),");
  return "??? " + (comma == std::string::npos ? operands : operands.substr(comma + 2));
}
std::string RegisterCopy(const Bytes& b, const std::string& oracle) {
  // "RLC (IX+05),B" -> "RLC B"; "BIT 3,(IX+05)" (any register field) -> "BIT 3,E".
  std::string text = oracle.substr(0, oracle.find(' ') + 1);
  // From 40h up, bits 3-5 hold a bit number, which the shifts below do not have. Opcode 5Bh gives
  // bit 3 and register 3, so the text is "BIT 3,E".
  if (b[3] >= 0x40) text += std::string(1, "01234567"[(b[3] >> 3) & 7]) + ",";
  return text + "BCDEHLMA"[b[3] & 7];
}
// Keeps only the captured letter: "LD IXH,B" becomes "LD H,B".
std::string PlainHL(const Bytes&, const std::string& oracle) {
  return std::regex_replace(oracle, std::regex("I[XY]([HL])"), "$1");
}
// The 12 is the first fill byte AllOpcodes puts after the opcode, so the two must change together.
std::string MemoryField(const Bytes& b, const std::string&) {
  return b[1] == 0x30 ? "IN0 (HL),(12)" : "OUT0 (12),(HL)";
}

// One allowed difference: matches picks cases by their bytes, and expected builds the text our
// decoder must show. The test also fails if an entry without z80Only is never needed.
struct Conformance {
  const char* family;
  bool (*matches)(const Bytes&);
  Expected expected;
  const char* reason;
  // Differs only from the plain Z80 reading; binutils' Z180 machine agrees.
  bool z80Only = false;
};

// The cases where the design differs from the oracle on purpose.
const Conformance kConformance[] = {
    {"CB 30-37", [](const Bytes& b) { return b[0] == 0xCB && (b[1] & 0xF8) == 0x30; },
     UnknownShift,
     "undocumented shift (SLL/SLI): shown as ??? with its register operand; the Z180 traps it"},
    {"DD/FD CB d 30-37", [](const Bytes& b) { return IndexCB(b) && (b[3] & 0xF8) == 0x30; },
     UnknownShift, "the same undocumented shift on (IX+d)/(IY+d): ???"},
    {"DD/FD CB d op, op & 7 != 6",
     [](const Bytes& b) { return IndexCB(b) && (b[3] & 7) != 6 && (b[3] & 0xF8) != 0x30; },
     RegisterCopy,
     "undocumented copies of the result into a register: the register field is printed as "
     "written (RLC B), the displacement still counts in the length"},
    {"DD/FD with H or L", [](const Bytes& b) { return IndexPrefixed(b) && NamesHOrL(b[1]); },
     PlainHL,
     "undocumented IXH/IXL/IYH/IYL: under a prefix H and L stay H and L; the Z180 traps them"},
    {"ED 70, ED 71",
     [](const Bytes& b) { return b[0] == 0xED && (b[1] == 0x70 || b[1] == 0x71); }, Unknown,
     "IN F,(C) and OUT (C),0 are undocumented on the Z80 and trap on the Z180: ???", true},
    {"ED 63, ED 6B",
     [](const Bytes& b) { return b[0] == 0xED && (b[1] == 0x63 || b[1] == 0x6B); }, Unknown,
     "undocumented second encodings of LD (nn),HL and LD HL,(nn): ???"},
    {"ED 30, ED 31",
     [](const Bytes& b) { return b[0] == 0xED && (b[1] == 0x30 || b[1] == 0x31); },
     MemoryField,
     "IN0/OUT0 with register field 6 print it as the memory operand (HL), as the table forms "
     "do; binutils has no such instruction"},
    {"ED 82, 8A, 92, 9A", [](const Bytes& b) { return b[0] == 0xED && (b[1] & 0xE7) == 0x82; },
     Unknown,
     "INIM/INDM/INIMR/INDMR belong to later Z180 derivatives; the block table holds the "
     "output forms only: ???"},
};


// Our text in the oracle's spelling: one blank after the mnemonic, no
// blank inside "Z ,", RST with two hex digits.
std::string NormaliseOurs(const std::string& mnemonic, const std::string& operands) {
  std::string text = mnemonic;
  if (!operands.empty()) text += " " + operands;
  for (char& c : text)
    if (c == '\t') c = ' ';
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a blank only when a comma follows, so "JP Z ,1234" becomes "JP Z,1234".
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ',') continue;
    out += text[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // Pads the restart address: "RST 8" and "RST 8H" both become "RST 08".
  static const std::regex rst("^RST ([0-9A-F]+)H?$");
  std::smatch m;
  if (std::regex_match(out, m, rst)) {
    const unsigned value = std::stoul(m[1], nullptr, 16);
    char buf[16];
    std::snprintf(buf, sizeof buf, "RST %02X", value);
    out = buf;
  }
  return out;
}

// Index displacements are signed decimal in the oracle's text, while ours are hex. Byte F6h is
// -10, printed as "(ix-10)" and turned into "(IX-0A)" here. Upper must run last, because the
// patterns before it look for lower case.
std::string NormaliseOracle(const std::string& raw) {
  std::string text = raw;
  static const std::regex index("\\((i[xy])([+-])([0-9]+)\\)");
  std::smatch m;
  std::string out;
  auto begin = text.cbegin();
  while (std::regex_search(begin, text.cend(), m, index)) {
    out.append(begin, m[0].first);
    char buf[16];
    std::snprintf(buf, sizeof buf, "(%s%s%02X)", m[1].str().c_str(), m[2].str().c_str(),
                  static_cast<unsigned>(std::stoul(m[3])));
    out += buf;
    begin = m[0].second;
  }
  out.append(begin, text.cend());
  out = std::regex_replace(out, std::regex("0x([0-9a-f]+)"), "$1");
  if (out.rfind("defb ed,", 0) == 0) return "???";
  return Upper(out);
}

struct OracleLine {
  unsigned address;
  int length;
  std::string text;
};

// Runs the oracle over the file and returns its lines by address.
std::map<unsigned, OracleLine> RunOracle(const std::string& path, unsigned base) {
  // Stays empty when the oracle cannot be started, and the test then stops at its ASSERT_FALSE.
  std::map<unsigned, OracleLine> lines;
#ifdef Z80_OBJDUMP
  char vma[32];
  std::snprintf(vma, sizeof vma, "0x%X", base);
  // -D disassembles the raw image as code, -z keeps runs of zero bytes that objdump would
  // otherwise skip, and the address shift makes its addresses match those given to our decoder.
  const std::string command = std::string(Z80_OBJDUMP) + " -D -z -b binary -m z180 --adjust-vma=" +
                              vma + " " + path;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  char buffer[512];
  static const std::regex line("^ *([0-9a-f]+):\t([0-9a-f ]+)\t(.*)$");
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string s(buffer);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    std::smatch m;
    if (!std::regex_match(s, m, line)) continue;
    std::istringstream hex(m[2].str());
    std::string byte;
    int count = 0;
    while (hex >> byte) ++count;
    const unsigned address = std::stoul(m[1], nullptr, 16);
    lines[address] = {address, count, m[3].str()};
  }
  pclose(pipe);
#else
  (void)path;
  (void)base;
#endif
  return lines;
}

// Builds 1782 cases: 252 unprefixed, 256 each for CB and ED, and 253 plus 256 for each of DD and
// FD. The opcodes left out are prefixes themselves.
std::vector<Bytes> AllOpcodes() {
  std::vector<Bytes> cases;
  const Bytes fill = {0x12, 0x34, 0x56, 0x78};
  auto add = [&](Bytes head) {
    head.insert(head.end(), fill.begin(), fill.end());
    head.resize(MaxInstructionBytes);
    cases.push_back(head);
  };
  for (int op = 0; op < 256; ++op)
    if (op != 0xCB && op != 0xDD && op != 0xED && op != 0xFD) add({std::uint8_t(op)});
  for (int op = 0; op < 256; ++op) add({0xCB, std::uint8_t(op)});
  for (int op = 0; op < 256; ++op) add({0xED, std::uint8_t(op)});
  for (std::uint8_t prefix : {0xDD, 0xFD}) {
    for (int op = 0; op < 256; ++op)
      if (op != 0xCB && op != 0xDD && op != 0xFD) add({prefix, std::uint8_t(op)});
    for (int op = 0; op < 256; ++op) add({prefix, 0xCB, 0xF6, std::uint8_t(op)});
  }
  return cases;
}

std::string Hex(const Bytes& b, int n) {
  std::string s;
  char buf[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", b[i]);
    s += buf;
  }
  return s;
}

TEST(DecoderOracle, EveryOpcodeAgreesOrIsAListedDifference) {
#ifndef Z80_OBJDUMP
  GTEST_SKIP() << "z80-unknown-coff-objdump not found";
#endif
  // Case i starts at 100h + 8i in a slot of its own, so its oracle lines can be found by address.
  // The last of the 1782 cases starts at 38A8h, which still fits in 16 bits.
  constexpr unsigned kBase = 0x100, kSlot = 8;
  const std::vector<Bytes> cases = AllOpcodes();
  InstructionDecoder decoder;
  FakeServices services;
  std::vector<Decoded> ours;
  std::string image(cases.size() * kSlot, '\0');  // NOP fill between instructions
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::uint16_t at = static_cast<std::uint16_t>(kBase + i * kSlot);
    ours.push_back(DecodeBytes(decoder, services, cases[i], at));
    // Copies only the bytes our decoder counts as the instruction. The NOPs behind them bring the
    // oracle back in step before the next slot.
    for (int k = 0; k < ours.back().length; ++k) image[i * kSlot + k] = char(cases[i][k]);
  }
  const std::string path = ::testing::TempDir() + "decoder_oracle.bin";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // oracle opens it.
  std::ofstream(path, std::ios::binary) << image;
  const auto oracle = RunOracle(path, kBase);
  ASSERT_FALSE(oracle.empty()) << "the oracle produced no output";

  std::map<const Conformance*, int> used;
  int agreed = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const unsigned at = kBase + i * kSlot;
    const Decoded& d = ours[i];
    // The oracle's lines inside our instruction; a lone index prefix it
    // shows as data belongs to the instruction that follows it.
    int length = 0;
    std::string text;
    // Lengths add up but only the last text is kept, so a prefix line and its instruction count as
    // one. If no line starts at this address, the text stays empty.
    for (auto it = oracle.find(at); it != oracle.end() && it->first < at + d.length; ++it) {
      length += it->second.length;
      text = it->second.text;
    }
    const std::string mine = NormaliseOurs(d.mnemonic, d.operands);
    const std::string theirs = NormaliseOracle(text);
    // Text and length must both match; equal text with a different byte count still goes on to the
    // table.
    if (mine == theirs && length == d.length) {
      ++agreed;
      continue;
    }
    const Conformance* listed = nullptr;
    // The loop runs on after a hit. The entries exclude each other as written; if two overlapped,
    // the last would win.
    for (const Conformance& c : kConformance)
      if (c.matches(cases[i])) listed = &c;
    if (listed) {
      ++used[listed];
      EXPECT_EQ(mine, listed->expected(cases[i], theirs))
          << Hex(cases[i], d.length) << "(" << listed->family << ")";
      continue;
    }
    ADD_FAILURE() << Hex(cases[i], d.length) << ": ours \"" << mine << "\" (" << d.length
                  << " bytes), oracle \"" << theirs << "\" (" << length << " bytes)";
  }
  // An entry counts as used only when an opcode really disagreed, so one that is no longer needed
  // fails here.
  for (const Conformance& c : kConformance) {
    if (!c.z80Only) {
      EXPECT_GT(used[&c], 0) << "conformance entry never needed: " << c.family;
    }
  }
  std::printf("%d of %zu opcodes agree with the oracle\n", agreed, cases.size());
}

}  // namespace
}  // namespace quarx::test
