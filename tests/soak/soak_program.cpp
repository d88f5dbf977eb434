#include "soak/soak_program.h"

#include <initializer_list>
#include <utility>

namespace quarx::testing {
namespace {

// Register codes of the 8-bit loads (6, (HL), is left out: no memory reads).
constexpr int kRegisterCodes[] = {0, 1, 2, 3, 4, 5, 7};
// Pair codes of the 16-bit loads, increments and pushes: BC, DE, HL (AF for
// pushes and pops).
constexpr int kPairCodes[] = {0, 1, 2};

class Emitter {
 public:
  Emitter(std::mt19937& random, SoakProgram& program) : random_(random), p_(program) {}

  std::uint16_t Here() const { return static_cast<std::uint16_t>(p_.start + p_.bytes.size()); }
  void Put(std::initializer_list<int> bytes) {
    for (int b : bytes) p_.bytes.push_back(static_cast<std::uint8_t>(b));
  }
  void PutWord(int opcode, std::uint16_t word) { Put({opcode, word & 0xFF, word >> 8}); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  int Byte() { return Pick(256); }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Pick(0x10000)); }

  // One loop instruction (or a short counted loop) at random; `sub` is the
  // routine CALL reaches.
  void Instruction(std::uint16_t sub) {
    p_.loop.push_back(Here());
    const int r = kRegisterCodes[Pick(7)], s = kRegisterCodes[Pick(7)];
    const int pair = kPairCodes[Pick(3)];
    switch (Pick(14)) {
      case 0: Put({0x40 | r << 3 | s}); break;                  // LD r,s
      case 1: Put({0x06 | r << 3, Byte()}); break;              // LD r,n
      case 2: PutWord(0x01 | pair << 4, Word()); break;         // LD rr,nn
      case 3: Put({0x03 | pair << 4}); break;                   // INC rr
      case 4: Put({0x0B | pair << 4}); break;                   // DEC rr
      case 5: Put({0xEB}); break;                               // EX DE,HL
      case 6: Put({0xD9}); break;                               // EXX
      case 7: Put({0x08}); break;                               // EX AF,AF'
      case 8: Put({Pick(2) ? 0xDD : 0xFD, Pick(2) ? 0x23 : 0x2B}); break;  // INC/DEC IX/IY
      case 9: Put({Pick(2) ? 0xDD : 0xFD, 0x21, Byte(), Byte()}); break;   // LD IX/IY,nn
      case 10: PutWord(0xCD, sub); break;                       // CALL sub
      case 11:
        if (depth_ < 4) {
          Put({0xC5 | Pick(4) << 4});  // PUSH qq
          ++depth_;
        } else {
          Pop();
        }
        break;
      case 12:
        if (depth_ > 0) Pop(); else Put({0x00});
        break;
      case 13: CountedLoop(); break;
    }
  }

  // What the loop leaves pushed is popped before it starts again.
  void PopAll() {
    while (depth_ > 0) {
      p_.loop.push_back(Here());
      Pop();
    }
  }

 private:
  void Pop() {
    Put({0xC1 | Pick(4) << 4});  // POP qq
    --depth_;
  }
  // LD B,n; INC rr; DJNZ back to the INC: a branch taken n-1 times.
  void CountedLoop() {
    Put({0x06, 2 + Pick(3)});
    p_.loop.push_back(Here());
    Put({0x03 | kPairCodes[Pick(3)] << 4});
    p_.loop.push_back(Here());
    Put({0x10, 0xFD});
  }

  std::mt19937& random_;
  SoakProgram& p_;
  int depth_ = 0;
};

std::uint8_t High(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }
void SetHigh(std::uint16_t& w, std::uint8_t v) { w = static_cast<std::uint16_t>((w & 0xFF) | v << 8); }
void SetLow(std::uint16_t& w, std::uint8_t v) { w = static_cast<std::uint16_t>((w & 0xFF00) | v); }

// The 8-bit registers by their code in the opcode: B C D E H L - A.
struct Half {
  std::uint16_t ModelRegisters::*pair;
  bool high;
};
constexpr Half kHalves[8] = {{&ModelRegisters::bc, true},  {&ModelRegisters::bc, false},
                             {&ModelRegisters::de, true},  {&ModelRegisters::de, false},
                             {&ModelRegisters::hl, true},  {&ModelRegisters::hl, false},
                             {&ModelRegisters::af, true},  {&ModelRegisters::af, true}};

std::uint8_t Get8(const ModelRegisters& r, int code) {
  const std::uint16_t w = r.*kHalves[code].pair;
  return static_cast<std::uint8_t>(kHalves[code].high ? w >> 8 : w);
}
void Set8(ModelRegisters& r, int code, std::uint8_t v) {
  std::uint16_t& w = r.*kHalves[code].pair;
  if (kHalves[code].high) SetHigh(w, v); else SetLow(w, v);
}

std::uint16_t& Pair(ModelRegisters& r, int code, bool af) {
  switch (code) {
    case 0: return r.bc;
    case 1: return r.de;
    case 2: return r.hl;
    default: return af ? r.af : r.sp;
  }
}

using Memory = std::array<std::uint8_t, 0x10000>;

std::uint8_t Fetch(ModelRegisters& r, const Memory& m) { return m[r.pc++]; }
std::uint16_t FetchWord(ModelRegisters& r, const Memory& m) {
  const std::uint8_t low = Fetch(r, m);
  return static_cast<std::uint16_t>(low | Fetch(r, m) << 8);
}
void Push(ModelRegisters& r, Memory& m, std::uint16_t value) {
  m[--r.sp] = static_cast<std::uint8_t>(value >> 8);
  m[--r.sp] = static_cast<std::uint8_t>(value);
}
std::uint16_t Pop(ModelRegisters& r, const Memory& m) {
  const std::uint8_t low = m[r.sp++];
  return static_cast<std::uint16_t>(low | m[r.sp++] << 8);
}

bool StepIndexed(ModelRegisters& r, Memory& m, std::uint16_t& index) {
  switch (Fetch(r, m)) {
    case 0x21: index = FetchWord(r, m); return true;
    case 0x23: ++index; return true;
    case 0x2B: --index; return true;
    default: return false;
  }
}

}  // namespace

SoakProgram MakeSoakProgram(std::mt19937& random, std::uint16_t start, std::uint16_t stack,
                            int instructions) {
  SoakProgram program;
  program.start = start;
  Emitter e(random, program);
  // The routine sits in front so CALL knows its address: JP over it.
  e.PutWord(0xC3, static_cast<std::uint16_t>(start + 9));
  const std::uint16_t sub = e.Here();
  e.Put({0x13, 0xD9, 0x23, 0xD9, 0x08, 0xC9});  // INC DE; EXX; INC HL; EXX; EX AF,AF'; RET
  e.PutWord(0x31, stack);                        // LD SP,stack
  const std::uint16_t loop = e.Here();
  for (int i = 0; i < instructions; ++i) e.Instruction(sub);
  e.PopAll();
  program.loop.push_back(e.Here());
  e.PutWord(0xC3, loop);  // JP loop
  return program;
}

bool StepModel(ModelRegisters& r, Memory& m) {
  const std::uint8_t op = Fetch(r, m);
  const int x = op >> 6, y = op >> 3 & 7, z = op & 7, p = y >> 1;
  if (x == 1 && y != 6 && z != 6) {  // LD r,s
    Set8(r, y, Get8(r, z));
    return true;
  }
  if (x == 0 && z == 6 && y != 6) {  // LD r,n
    Set8(r, y, Fetch(r, m));
    return true;
  }
  if (x == 0 && z == 1 && !(y & 1)) {  // LD rr,nn
    Pair(r, p, false) = FetchWord(r, m);
    return true;
  }
  if (x == 0 && z == 3) {  // INC rr / DEC rr
    std::uint16_t& rr = Pair(r, p, false);
    rr = static_cast<std::uint16_t>(y & 1 ? rr - 1 : rr + 1);
    return true;
  }
  if (x == 3 && z == 5 && !(y & 1)) {  // PUSH qq
    Push(r, m, Pair(r, p, true));
    return true;
  }
  if (x == 3 && z == 1 && !(y & 1)) {  // POP qq
    Pair(r, p, true) = Pop(r, m);
    return true;
  }
  switch (op) {
    case 0x00: return true;
    case 0x08: std::swap(r.af, r.af2); return true;
    case 0xD9:
      std::swap(r.bc, r.bc2);
      std::swap(r.de, r.de2);
      std::swap(r.hl, r.hl2);
      return true;
    case 0xEB: std::swap(r.de, r.hl); return true;
    case 0xC3: r.pc = FetchWord(r, m); return true;
    case 0xCD: {
      const std::uint16_t target = FetchWord(r, m);
      Push(r, m, r.pc);
      r.pc = target;
      return true;
    }
    case 0xC9: r.pc = Pop(r, m); return true;
    case 0x10: {
      const auto e = static_cast<std::int8_t>(Fetch(r, m));
      SetHigh(r.bc, static_cast<std::uint8_t>(High(r.bc) - 1));
      if (High(r.bc) != 0) r.pc = static_cast<std::uint16_t>(r.pc + e);
      return true;
    }
    case 0xDD: return StepIndexed(r, m, r.ix);
    case 0xFD: return StepIndexed(r, m, r.iy);
    default: return false;
  }
}

}  // namespace quarx::testing
