// The Z180's own instructions, and which of the Z80's opcodes it defines.
#include <z80ex/z80ex.h>

#include "z180.h"

namespace qxemu {
namespace {

constexpr std::uint8_t kS = 0x80, kZ = 0x40, kH = 0x10, kP = 0x04, kN = 0x02, kC = 0x01;

bool EvenParity(std::uint8_t v) {
  v ^= v >> 4;
  v ^= v >> 2;
  v ^= v >> 1;
  return !(v & 1);
}

// S, Z and P/V of a logical result, as the Z180 sets them for TST, TSTIO
// and IN0.  Bits 5 and 3 of F are left to the caller.
std::uint8_t LogicFlags(std::uint8_t v) {
  return std::uint8_t((v & kS) | (v == 0 ? kZ : 0) | (EvenParity(v) ? kP : 0));
}

// Cycles of the Z180's own instructions, from its instruction tables.
constexpr unsigned kMltCycles = 17, kTstRegCycles = 7, kTstMemCycles = 10, kTstImmCycles = 9,
                   kTstioCycles = 12, kIn0Cycles = 12, kOut0Cycles = 13, kOtimCycles = 14,
                   kOtimRepeatCycles = 16, kSlpCycles = 8;

constexpr unsigned kMemoryOperand = 6;  // register field 6 is (HL)

constexpr Z80_REG_T kPairs[4] = {regBC, regDE, regHL, regSP};

// Sets F, keeping A.
void SetFlags(Z80EX_CONTEXT* z, std::uint8_t f) {
  z80ex_set_reg(z, regAF, Z80EX_WORD((z80ex_get_reg(z, regAF) & 0xFF00) | f));
}

std::uint8_t Flags(Z80EX_CONTEXT* z) { return z80ex_get_reg(z, regAF) & 0xFF; }

// TST and TSTIO: H set, N and C reset, bits 5 and 3 of F kept.
void SetTestFlags(Z80EX_CONTEXT* z, std::uint8_t result) {
  constexpr std::uint8_t kUndocumented = 0x28;
  SetFlags(z, std::uint8_t(LogicFlags(result) | kH | (Flags(z) & kUndocumented)));
}

}  // namespace

std::uint8_t Z180::Reg8(unsigned r) const {
  auto* z = const_cast<Z80EX_CONTEXT*>(z80_);
  switch (r) {
    case 0: return z80ex_get_reg(z, regBC) >> 8;
    case 1: return z80ex_get_reg(z, regBC) & 0xFF;
    case 2: return z80ex_get_reg(z, regDE) >> 8;
    case 3: return z80ex_get_reg(z, regDE) & 0xFF;
    case 4: return z80ex_get_reg(z, regHL) >> 8;
    case 5: return z80ex_get_reg(z, regHL) & 0xFF;
    case kMemoryOperand: return ReadLogical(z80ex_get_reg(z, regHL));
    default: return z80ex_get_reg(z, regAF) >> 8;
  }
}

void Z180::SetReg8(unsigned r, std::uint8_t value) {
  auto set = [&](Z80_REG_T pair, bool high) {
    Z80EX_WORD w = z80ex_get_reg(z80_, pair);
    w = high ? Z80EX_WORD((w & 0x00FF) | value << 8) : Z80EX_WORD((w & 0xFF00) | value);
    z80ex_set_reg(z80_, pair, w);
  };
  switch (r) {
    case 0: set(regBC, true); break;
    case 1: set(regBC, false); break;
    case 2: set(regDE, true); break;
    case 3: set(regDE, false); break;
    case 4: set(regHL, true); break;
    case 5: set(regHL, false); break;
    default: set(regAF, true); break;
  }
}

std::optional<unsigned> Z180::ExecuteEd(std::uint16_t pc, std::uint8_t op) {
  const std::uint8_t n = ReadLogical(static_cast<std::uint16_t>(pc + 2));
  const std::uint8_t a = Reg8(7);
  const unsigned r = (op >> 3) & 7;
  if (op < 0x40) {
    switch (op & 7) {
      case 0: {  // IN0 r,(n); IN0 (n) sets the flags only
        std::uint8_t v = PortIn(n);
        if (r != kMemoryOperand) SetReg8(r, v);
        SetFlags(z80_, std::uint8_t(LogicFlags(v) | (Flags(z80_) & kC)));
        Finish(pc, 3, 2);
        return kIn0Cycles;
      }
      case 1:  // OUT0 (n),r; there is no OUT0 (n),(HL)
        if (r == kMemoryOperand) return std::nullopt;
        PortOut(n, Reg8(r));
        Finish(pc, 3, 2);
        return kOut0Cycles;
      case 4: {  // TST r, TST (HL)
        SetTestFlags(z80_, a & Reg8(r));
        Finish(pc, 2, 2);
        return r == kMemoryOperand ? kTstMemCycles : kTstRegCycles;
      }
      default: return std::nullopt;
    }
  }
  switch (op) {
    case 0x4C: case 0x5C: case 0x6C: case 0x7C: {  // MLT ww
      Z80_REG_T pair = kPairs[(op >> 4) & 3];
      Z80EX_WORD w = z80ex_get_reg(z80_, pair);
      z80ex_set_reg(z80_, pair, Z80EX_WORD((w >> 8) * (w & 0xFF)));
      Finish(pc, 2, 2);
      return kMltCycles;
    }
    case 0x64:  // TST n
      SetTestFlags(z80_, a & n);
      Finish(pc, 3, 2);
      return kTstImmCycles;
    case 0x74:  // TSTIO n: the port is C, with 0 on the upper address byte
      SetTestFlags(z80_, PortIn(Reg8(1)) & n);
      Finish(pc, 3, 2);
      return kTstioCycles;
    case 0x76:  // SLP
      Finish(pc, 2, 2);
      sleeping_ = true;
      return kSlpCycles;
    case 0x83: return Otim(pc, 1, false);
    case 0x93: return Otim(pc, 1, true);
    case 0x8B: return Otim(pc, -1, false);
    case 0x9B: return Otim(pc, -1, true);
    default: return std::nullopt;
  }
}

// OTIM and its kin: (HL) goes out to port C (upper address byte 0), HL and
// C step, B counts down.  The flags follow B - 1, with N the data's top bit.
// The repeating forms run again until B is 0.
unsigned Z180::Otim(std::uint16_t pc, int direction, bool repeat) {
  const Z80EX_WORD hl = z80ex_get_reg(z80_, regHL);
  const std::uint8_t data = ReadLogical(hl);
  const std::uint8_t b = Reg8(0), c = Reg8(1);
  PortOut(c, data);
  const auto b1 = std::uint8_t(b - 1);
  z80ex_set_reg(z80_, regHL, Z80EX_WORD(hl + direction));
  z80ex_set_reg(z80_, regBC, Z80EX_WORD(b1 << 8 | std::uint8_t(c + direction)));
  std::uint8_t f = std::uint8_t((b1 & kS) | (b1 == 0 ? kZ : 0) | ((b & 0x0F) == 0 ? kH : 0) |
                                (EvenParity(b1) ? kP : 0) | (data & 0x80 ? kN : 0) | (b == 0 ? kC : 0));
  SetFlags(z80_, f);
  if (repeat && b1 != 0) {
    Finish(pc, 0, 2);
    return kOtimRepeatCycles;
  }
  Finish(pc, 2, 2);
  return kOtimCycles;
}

bool Z180DefinesEd(std::uint8_t op) {
  // The Z80's documented ED opcodes; the Z180's own are run before this is
  // asked.  The Z80's second encodings of NEG, RETN, IM, LD (nn),HL and
  // LD HL,(nn), and IN F,(C) and OUT (C),0, are not among them.
  if (op >= 0x40 && op < 0x80) {
    switch (op & 7) {
      case 0: return op != 0x70;
      case 1: return op != 0x71;
      case 2: return true;
      case 3: return op != 0x63 && op != 0x6B;
      case 4: return op == 0x44;
      case 5: return op == 0x45 || op == 0x4D;
      case 6: return op == 0x46 || op == 0x56 || op == 0x5E;
      default: return op != 0x77 && op != 0x7F;
    }
  }
  return op >= 0xA0 && op < 0xC0 && (op & 7) < 4;
}

bool Z180DefinesCb(std::uint8_t op) { return (op & 0xF8) != 0x30; }  // no SLL

bool Z180DefinesIndexedCb(std::uint8_t op) { return (op & 7) == 6 && op != 0x36; }

bool Z180DefinesIndexed(std::uint8_t op) {
  // The instructions whose HL or (HL) becomes IX, IY or (IX+d), (IY+d);
  // the halves of IX and IY are not there.
  switch (op) {
    case 0x09: case 0x19: case 0x21: case 0x22: case 0x23: case 0x29: case 0x2A: case 0x2B:
    case 0x34: case 0x35: case 0x36: case 0x39: case 0x86: case 0x8E: case 0x96: case 0x9E:
    case 0xA6: case 0xAE: case 0xB6: case 0xBE: case 0xCB: case 0xE1: case 0xE3: case 0xE5:
    case 0xE9: case 0xF9:
      return true;
    default:
      // LD r,(IX+d) and LD (IX+d),r; 76 is HALT's place.
      if (op < 0x40 || op >= 0x80 || op == 0x76) return false;
      return (op & 7) == 6 || (op & 0xF8) == 0x70;
  }
}

}  // namespace qxemu
