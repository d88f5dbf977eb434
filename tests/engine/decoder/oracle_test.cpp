// Every opcode of the main, CB, ED, DD/FD and DD/FD CB tables decoded here
// and by three disassemblers, compared after normalising spelling: binutils
// as a Z180 and as a Z80, and z80dasm, which reads the Z80's undocumented
// forms.  The decoder reads for each processor in turn: for a Z80 against
// binutils as a Z80 and z80dasm, for a Z180 against binutils as a Z180, and
// for either against all three.  Where this decoder shows something else
// than an oracle, the case must be in the conformance table below, with the
// reason and what is shown instead, worked out from an oracle's own reading
// where one has it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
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

enum Oracle { kBinutilsZ180, kBinutilsZ80, kZ80dasm, kOracleCount };
constexpr unsigned Bit(Oracle o) { return 1u << o; }
constexpr unsigned kEveryOracle = Bit(kBinutilsZ180) | Bit(kBinutilsZ80) | Bit(kZ80dasm);
const char* const kOracleNames[kOracleCount] = {"binutils z180", "binutils z80", "z80dasm"};

constexpr Cpu kCpus[] = {Cpu::kEither, Cpu::kZ80, Cpu::kZ180};
constexpr unsigned For(Cpu cpu) { return 1u << static_cast<int>(cpu); }
constexpr unsigned kEveryCpu = For(Cpu::kEither) | For(Cpu::kZ80) | For(Cpu::kZ180);
// The oracles that read as the processor does.
unsigned OraclesFor(Cpu cpu) {
  switch (cpu) {
    case Cpu::kZ80: return Bit(kBinutilsZ80) | Bit(kZ80dasm);
    case Cpu::kZ180: return Bit(kBinutilsZ180);
    case Cpu::kEither: break;
  }
  return kEveryOracle;
}

// One instruction's text in our spelling and its length in bytes.
struct Reading {
  std::string text;
  int length = 0;
};

// What the other slots read as, for the differences worked out from them.
struct Readings {
  // The oracle's reading of the instruction made of these bytes.
  virtual Reading Of(Oracle oracle, const Bytes& instruction) const = 0;
  virtual ~Readings() = default;
};

bool IsED(const Bytes& b, std::initializer_list<int> ops) {
  if (b[0] != 0xED) return false;
  for (int op : ops)
    if (b[1] == op) return true;
  return false;
}
bool IndexPrefixed(const Bytes& b) { return b[0] == 0xDD || b[0] == 0xFD; }
bool IndexCB(const Bytes& b) { return IndexPrefixed(b) && b[1] == 0xCB; }
// Main-table opcodes an index prefix changes: those that name HL, H, L or
// (HL), and CB.
bool PrefixChanges(std::uint8_t op) {
  const int high = (op >> 3) & 7, low = op & 7;
  const auto hl = [](int r) { return r == 4 || r == 5 || r == 6; };
  switch (op) {
    case 0x09: case 0x19: case 0x21: case 0x22: case 0x23: case 0x29: case 0x2A: case 0x2B:
    case 0x39: case 0xCB: case 0xE1: case 0xE3: case 0xE5: case 0xE9: case 0xF9:
      return true;
    default: break;
  }
  if (op < 0x40) return low >= 4 && low <= 6 && hl(high);
  if (op < 0x80) return op != 0x76 && (hl(high) || hl(low));
  if (op < 0xC0) return hl(low);
  return false;
}

// The Z180's own opcodes in the ED table, but ED 30, which has an entry
// of its own.
bool Z180Only(const Bytes& b) {
  if (b[0] != 0xED) return false;
  const int op = b[1], low = op & 7;
  if (op < 0x40) return (low == 0 || low == 1 || low == 4) && op != 0x30 && op != 0x31;
  return IsED(b, {0x4C, 0x5C, 0x6C, 0x7C, 0x64, 0x74, 0x76, 0x83, 0x8B, 0x93, 0x9B});
}

// The first encoding of each second encoding of NEG, RETN and IM.
const std::map<int, int> kFirstEncoding = {
    {0x54, 0x44}, {0x55, 0x45}, {0x5D, 0x45}, {0x65, 0x45}, {0x6D, 0x45}, {0x75, 0x45},
    {0x7D, 0x45}, {0x4E, 0x46}, {0x66, 0x46}, {0x6E, 0x46}, {0x7E, 0x5E},
};
// What a Z80 runs for the Z180's opcodes that are not a 2-byte NOP to it:
// NEG, and IM 1 for SLP.
const std::map<int, int> kZ80Alias = {
    {0x4C, 0x44}, {0x5C, 0x44}, {0x64, 0x44}, {0x6C, 0x44}, {0x74, 0x44}, {0x7C, 0x44},
    {0x76, 0x56},
};

// Main-table opcodes that name a half of IX or IY under an index prefix.
bool NamesAHalf(std::uint8_t op) {
  const int high = (op >> 3) & 7, low = op & 7;
  const auto half = [](int r) { return r == 4 || r == 5; };
  if (op < 0x40) return half(high) && low >= 4 && low <= 6;
  if (op < 0x80) return op != 0x76 && high != 6 && low != 6 && (half(high) || half(low));
  if (op < 0xC0) return half(low);
  return false;
}

// The opcodes binutils reads for a Z180 although the Z180 traps them: SLL,
// the second encodings of LD (nn),HL and LD HL,(nn), the halves of IX and
// IY, a prefix before an opcode it does not change or before ED, and the
// DD/FD CB forms other than those on (IX+d) alone.
bool Z180Traps(const Bytes& b) {
  if (b[0] == 0xCB) return b[1] >> 3 == 6;
  if (IsED(b, {0x63, 0x6B})) return true;
  if (IndexCB(b)) return (b[3] & 7) != 6 || b[3] >> 3 == 6;
  if (IndexPrefixed(b)) return !PrefixChanges(b[1]) || NamesAHalf(b[1]);
  return false;
}

// The conformance table: what we show instead of an oracle's reading.
using Expected = Reading (*)(const Bytes&, Oracle, const Readings&);

Reading Unknown(const Bytes&, Oracle, const Readings&) { return {"???", 2}; }
Reading AsTheZ180(const Bytes& b, Oracle, const Readings& r) { return r.Of(kBinutilsZ180, b); }
Reading AsTheZ80(const Bytes& b, Oracle, const Readings& r) { return r.Of(kBinutilsZ80, b); }
Reading EncodingIn(const std::map<int, int>& map, const Bytes& b, Oracle oracle,
                   const Readings& r) {
  return r.Of(oracle, {0xED, static_cast<std::uint8_t>(map.at(b[1]))});
}
Reading FirstEncoding(const Bytes& b, Oracle oracle, const Readings& r) {
  return EncodingIn(kFirstEncoding, b, oracle, r);
}
Reading Z80Alias(const Bytes& b, Oracle oracle, const Readings& r) {
  return EncodingIn(kZ80Alias, b, oracle, r);
}
Reading FlagsOnlyPortRead(const Bytes&, Oracle, const Readings&) { return {"IN0 F,(12)", 3}; }
Reading BitWithoutCopy(const Bytes& b, Oracle oracle, const Readings& r) {
  Reading copy = r.Of(oracle, b);
  copy.text = copy.text.substr(0, copy.text.rfind(','));
  return copy;
}
// The bytes the Z180 fetched when it trapped; a prefix before ED alone.
Reading Trapped(const Bytes& b, Oracle, const Readings&) {
  if (IndexCB(b)) return {"???", 4};
  if (IndexPrefixed(b) && b[1] == 0xED) return {"???", 1};
  return {"???", 2};
}

struct Conformance {
  const char* family;
  unsigned cpus;  // the readings the entry is for
  bool (*matches)(const Bytes&);
  unsigned oracles;
  Expected expected;
  const char* reason;
};

constexpr unsigned kEither = For(Cpu::kEither), kZ80 = For(Cpu::kZ80), kZ180 = For(Cpu::kZ180);

const Conformance kConformance[] = {
    {"Z180 instructions", kEither, Z180Only, Bit(kBinutilsZ80) | Bit(kZ80dasm), AsTheZ180,
     "IN0, OUT0, TST, TSTIO, MLT, SLP and OTIM/OTDM(R) show as the Z180 runs them; a Z80 runs "
     "them as undocumented NOP, NEG or IM forms, which a Z80 disassembler shows as data"},
    {"Z180 instructions a Z80 runs as NEG or IM 1", kZ80,
     [](const Bytes& b) { return b[0] == 0xED && kZ80Alias.count(b[1]) > 0; },
     Bit(kBinutilsZ80) | Bit(kZ80dasm), Z80Alias,
     "no Z80 oracle reads them; a Z80 runs MLT, TST n and TSTIO as NEG and SLP as IM 1"},
    {"ED 30", kEither | kZ180, [](const Bytes& b) { return IsED(b, {0x30}); }, kEveryOracle,
     FlagsOnlyPortRead,
     "the Z180 reads the port for the flags only; binutils has no such instruction and "
     "z80dasm reads a Z80, which runs a 2-byte NOP"},
    {"ED 70, ED 71", kEither, [](const Bytes& b) { return IsED(b, {0x70, 0x71}); },
     Bit(kBinutilsZ180), AsTheZ80,
     "IN F,(C) and OUT (C),0 show as the Z80 runs them; the Z180 traps them"},
    {"second encodings of NEG, RETN and IM", kEither | kZ80,
     [](const Bytes& b) { return b[0] == 0xED && kFirstEncoding.count(b[1]) > 0; }, kEveryOracle,
     FirstEncoding,
     "no oracle reads them; the Z80 runs them as the first encoding (a RETN returns), the "
     "Z180 traps them"},
    {"ED 63, ED 6B", kEither | kZ80, [](const Bytes& b) { return IsED(b, {0x63, 0x6B}); },
     Bit(kZ80dasm), AsTheZ80,
     "z80dasm shows the second encodings of LD (nn),HL and LD HL,(nn) as data; the Z80 runs "
     "them as 4-byte loads"},
    {"ED 82, 8A, 92, 9A", kEither | kZ180,
     [](const Bytes& b) { return b[0] == 0xED && (b[1] & 0xE7) == 0x82; }, Bit(kBinutilsZ180),
     Unknown,
     "INIM/INDM/INIMR/INDMR belong to later Z180 derivatives; the block table holds the "
     "output forms only: ???"},
    {"DD/FD CB d BIT, op & 7 != 6", kEither | kZ80,
     [](const Bytes& b) { return IndexCB(b) && b[3] >= 0x40 && b[3] < 0x80 && (b[3] & 7) != 6; },
     Bit(kZ80dasm), BitWithoutCopy,
     "z80dasm shows a copy into the register, but BIT writes nothing: the CPU tests the bit "
     "at (IX+d) and leaves the register alone"},
    {"DD/FD before an opcode without HL", kEither | kZ80,
     [](const Bytes& b) { return IndexPrefixed(b) && !PrefixChanges(b[1]); }, Bit(kZ80dasm),
     AsTheZ80,
     "z80dasm shows the prefix and the bytes after it as data; the CPU runs the opcode as if "
     "there were no prefix, which still takes its byte, as binutils reads it"},
    {"Z80 forms the Z180 traps", kZ180, Z180Traps, Bit(kBinutilsZ180), Trapped,
     "binutils reads them as a Z80 runs them; the Z180 traps them when it fetches the byte "
     "that makes them undefined, so they are ??? with the bytes fetched until then"},
};

// Spelling both sides share: upper case, SLI as SLL, RST with two digits.
std::string CommonSpelling(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  text = std::regex_replace(text, std::regex("^SLI "), "SLL ");
  static const std::regex rst("^RST ([0-9A-F]+)H?$");
  std::smatch m;
  if (std::regex_match(text, m, rst)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "RST %02lX", std::stoul(m[1], nullptr, 16));
    text = buf;
  }
  return text;
}

// Our text in the oracles' common spelling: one blank after the mnemonic,
// no blank inside "Z ,".
std::string NormaliseOurs(const std::string& mnemonic, const std::string& operands) {
  std::string text = mnemonic;
  if (!operands.empty()) text += " " + operands;
  for (char& c : text)
    if (c == '\t') c = ' ';
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ',') continue;
    out += text[i];
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return CommonSpelling(out);
}

// binutils: lower case, 0x hex, index displacements in signed decimal.
std::string NormaliseBinutils(const std::string& raw, unsigned) {
  static const std::regex index("\\((i[xy])([+-])([0-9]+)\\)");
  std::smatch m;
  std::string out;
  auto begin = raw.cbegin();
  while (std::regex_search(begin, raw.cend(), m, index)) {
    out.append(begin, m[0].first);
    char buf[16];
    std::snprintf(buf, sizeof buf, "(%s%s%02X)", m[1].str().c_str(), m[2].str().c_str(),
                  static_cast<unsigned>(std::stoul(m[3])));
    out += buf;
    begin = m[0].second;
  }
  out.append(begin, raw.cend());
  out = std::regex_replace(out, std::regex("0x([0-9a-f]+)"), "$1");
  if (out.rfind("defb ", 0) == 0) return "???";
  return CommonSpelling(out);
}

// z80dasm: hex as 0NNh, relative targets as $+n from the instruction, a
// copy into a register as "op (ix+d) & ld r,(ix+d)".
std::string NormaliseZ80dasm(const std::string& raw, unsigned address) {
  if (raw.rfind("defb ", 0) == 0) return "???";
  std::string out = std::regex_replace(raw, std::regex("\\b0([0-9a-f]{2,4})h\\b"), "$1");
  static const std::regex relative("\\$([+-][0-9]+)");
  std::smatch m;
  if (std::regex_search(out, m, relative)) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", (address + std::stoi(m[1])) & 0xFFFF);
    out = m.prefix().str() + buf + m.suffix().str();
  }
  out = std::regex_replace(out, std::regex(" & ld ([a-z]),\\(i[xy][+-][0-9a-f]+\\)$"), ",$1");
  return CommonSpelling(out);
}

struct OracleLine {
  int length;
  std::string text;
};
using Listing = std::map<unsigned, OracleLine>;

// Where a listing line's pattern holds the address, the bytes in hex and
// the text.
struct Groups {
  int address, bytes, text;
};

// Runs a command and keeps the lines the pattern matches, by address.
Listing RunListing(const std::string& command, const std::regex& line, Groups g) {
  Listing lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string s(buffer);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    std::smatch m;
    if (!std::regex_match(s, m, line)) continue;
    std::istringstream hex(m[g.bytes].str());
    std::string byte;
    int count = 0;
    while (hex >> byte) ++count;
    std::string text = m[g.text].str();
    while (!text.empty() && (text.back() == '\t' || text.back() == ' ')) text.pop_back();
    lines[std::stoul(m[g.address], nullptr, 16)] = {count, text};
  }
  pclose(pipe);
  return lines;
}

Listing RunOracle(Oracle oracle, const std::string& path, unsigned base) {
  char origin[32];
  std::snprintf(origin, sizeof origin, "0x%X", base);
  const std::string quiet = " 2>/dev/null";
#if defined(Z80_OBJDUMP) && defined(Z80DASM)
  if (oracle == kZ80dasm) {
    static const std::regex line("^\t(.*?)\t+;([0-9a-f]{4})\t([0-9a-f ]+)\t.*$");
    return RunListing(std::string(Z80DASM) + " -a -t -u -g " + origin + " " + path + quiet, line,
                      {2, 3, 1});
  }
  static const std::regex line("^ *([0-9a-f]+):\t([0-9a-f ]+)\t(.*)$");
  const char* machine = oracle == kBinutilsZ180 ? "z180" : "z80";
  return RunListing(std::string(Z80_OBJDUMP) + " -D -z -b binary -m " + machine +
                        " --adjust-vma=" + origin + " " + path + quiet,
                    line, {1, 2, 3});
#else
  (void)oracle, (void)path, (void)base, (void)quiet;
  return {};
#endif
}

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

// Every opcode at its own 8-byte slot (NOP fill between them), decoded by
// us and read by each oracle.
class OracleRun : public Readings {
 public:
  static constexpr unsigned kBase = 0x100, kSlot = 8;

  explicit OracleRun(Cpu cpu) : cases_(AllOpcodes()) {
    InstructionDecoder decoder;
    decoder.Processor = cpu;
    FakeServices services;
    std::string image(cases_.size() * kSlot, '\0');
    for (size_t i = 0; i < cases_.size(); ++i) {
      const Decoded d = DecodeBytes(decoder, services, cases_[i], Address(i));
      ours_.push_back({NormaliseOurs(d.mnemonic, d.operands), d.length});
      for (int k = 0; k < d.length; ++k) image[i * kSlot + k] = char(cases_[i][k]);
      slotOf_.emplace(Bytes(cases_[i].begin(), cases_[i].begin() + d.length), i);
    }
    // A name of this process's own: suites of other trees may run beside it.
    const std::string path =
        ::testing::TempDir() + "decoder_oracle." + std::to_string(::getpid()) + ".bin";
    std::ofstream(path, std::ios::binary) << image;
    for (int o = 0; o < kOracleCount; ++o) listings_[o] = RunOracle(Oracle(o), path, kBase);
    std::remove(path.c_str());
  }

  size_t size() const { return cases_.size(); }
  const Bytes& Case(size_t i) const { return cases_[i]; }
  const Reading& Ours(size_t i) const { return ours_[i]; }
  bool Ran(Oracle oracle) const { return !listings_[oracle].empty(); }

  // The oracle's lines inside our instruction at slot i, as one reading: a
  // lone prefix it shows as data belongs to the instruction after it.  An
  // ED shown as data means the oracle reads no instruction there, and the
  // Z80 runs any such ED xx as a 2-byte NOP.
  Reading Theirs(Oracle oracle, size_t i) const {
    static const std::regex edData("^defb 0(xed|edh)\\b.*");
    const unsigned at = Address(i);
    const Listing& lines = listings_[oracle];
    Reading r;
    for (auto it = lines.find(at); it != lines.end() && it->first < at + ours_[i].length; ++it) {
      r.length += it->second.length;
      r.text = Normalise(oracle, it->second.text, it->first);
    }
    const auto first = lines.find(at);
    if (first != lines.end() && std::regex_match(first->second.text, edData)) r = {"???", 2};
    return r;
  }

  // The slot whose instruction the bytes begin with: instructions are
  // prefix-free, so there is at most one.
  Reading Of(Oracle oracle, const Bytes& bytes) const override {
    for (size_t n = 1; n <= bytes.size(); ++n) {
      const auto it = slotOf_.find(Bytes(bytes.begin(), bytes.begin() + n));
      if (it != slotOf_.end()) return Theirs(oracle, it->second);
    }
    return {"(no slot holds " + Hex(bytes, int(bytes.size())) + ")", 0};
  }

 private:
  static unsigned Address(size_t i) { return kBase + static_cast<unsigned>(i) * kSlot; }
  static std::string Normalise(Oracle oracle, const std::string& raw, unsigned address) {
    return oracle == kZ80dasm ? NormaliseZ80dasm(raw, address) : NormaliseBinutils(raw, address);
  }

  std::vector<Bytes> cases_;
  std::vector<Reading> ours_;
  std::map<Bytes, size_t> slotOf_;
  std::array<Listing, kOracleCount> listings_;
};

void CompareWithOracles(Cpu cpu);

TEST(DecoderOracle, EveryOpcodeAgreesOrIsAListedDifference) {
#if !defined(Z80_OBJDUMP) || !defined(Z80DASM)
  GTEST_SKIP() << "z80-unknown-coff-objdump or z80dasm not found";
#endif
  for (const Cpu cpu : kCpus) {
    SCOPED_TRACE(std::string("reading for ") + CpuName(cpu));
    CompareWithOracles(cpu);
  }
}

void CompareWithOracles(Cpu cpu) {
  const OracleRun run(cpu);
  for (int o = 0; o < kOracleCount; ++o) ASSERT_TRUE(run.Ran(Oracle(o))) << kOracleNames[o];

  std::map<std::pair<const Conformance*, int>, int> used;
  for (int o = 0; o < kOracleCount; ++o) {
    const Oracle oracle = Oracle(o);
    if (!(OraclesFor(cpu) & Bit(oracle))) continue;
    for (size_t i = 0; i < run.size(); ++i) {
      const Bytes& bytes = run.Case(i);
      const Reading& mine = run.Ours(i);
      const Reading theirs = run.Theirs(oracle, i);
      if (mine.text == theirs.text && mine.length == theirs.length) continue;
      const Conformance* listed = nullptr;
      for (const Conformance& c : kConformance)
        if ((c.cpus & For(cpu)) && (c.oracles & Bit(oracle)) && c.matches(bytes)) listed = &c;
      const std::string where = Hex(bytes, mine.length) + "(" + kOracleNames[o] + ")";
      if (!listed) {
        ADD_FAILURE() << where << ": ours \"" << mine.text << "\" (" << mine.length
                      << " bytes), oracle \"" << theirs.text << "\" (" << theirs.length
                      << " bytes)";
        continue;
      }
      ++used[{listed, o}];
      const Reading expected = listed->expected(bytes, oracle, run);
      EXPECT_EQ(mine.text, expected.text) << where << " " << listed->family;
      EXPECT_EQ(mine.length, expected.length) << where << " " << listed->family;
    }
  }
  for (const Conformance& c : kConformance) {
    if (!(c.cpus & For(cpu))) continue;
    for (int o = 0; o < kOracleCount; ++o) {
      if (c.oracles & OraclesFor(cpu) & Bit(Oracle(o))) {
        EXPECT_GT((used[{&c, o}]), 0)
            << "conformance entry never needed: " << c.family << " (" << kOracleNames[o] << ")";
      }
    }
  }
}

}  // namespace
}  // namespace quarx::test
