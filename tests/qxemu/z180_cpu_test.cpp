// What the sz80 simulator does not model, checked against the Z180's
// documented behaviour: MLT SP, TSTIO, OTIM and its kin and SLP (the
// simulator stops on them as invalid), the undefined-opcode trap (the
// simulator has none: it stops on some undefined opcodes and runs others,
// such as DD 24, ED 70 and CB 30, as a Z80 would), and the cycle counts (its
// ticks are not cycles).
#include <gtest/gtest.h>

#include "z180_test_bus.h"

namespace {

using qxemu::Z180;
using qxemu_test::Reg;
using qxemu_test::SetReg;
using qxemu_test::TestBus;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kOrigin = 0x0100, kStack = 0x8000;

struct Machine {
  explicit Machine(const Bytes& code) {
    bus.Load(kOrigin, code);
    SetReg(cpu, regPC, kOrigin);
    SetReg(cpu, regSP, kStack);
  }
  TestBus bus;
  Z180 cpu{bus, 0};
};

struct Regs {
  std::uint16_t af, bc, de, hl, sp;
};

struct InstructionCase {
  const char* name;
  Bytes code;
  Regs before;
  Regs after;
  std::uint16_t pc_after;  // relative to the instruction
  unsigned cycles;
};

void PrintTo(const InstructionCase& c, std::ostream* out) { *out << c.name; }

class Z180Instruction : public ::testing::TestWithParam<InstructionCase> {};

TEST_P(Z180Instruction, RegistersFlagsAndCycles) {
  const InstructionCase& c = GetParam();
  Machine m(c.code);
  m.bus.memory[0x2000] = 0x85;
  m.bus.memory[0x1FFF] = 0x05;
  m.bus.inputs[0x0045] = 0x3C;
  SetReg(m.cpu, regAF, c.before.af);
  SetReg(m.cpu, regBC, c.before.bc);
  SetReg(m.cpu, regDE, c.before.de);
  SetReg(m.cpu, regHL, c.before.hl);
  SetReg(m.cpu, regSP, c.before.sp);
  EXPECT_EQ(m.cpu.Step(), c.cycles);
  EXPECT_EQ(Reg(m.cpu, regAF), c.after.af);
  EXPECT_EQ(Reg(m.cpu, regBC), c.after.bc);
  EXPECT_EQ(Reg(m.cpu, regDE), c.after.de);
  EXPECT_EQ(Reg(m.cpu, regHL), c.after.hl);
  EXPECT_EQ(Reg(m.cpu, regSP), c.after.sp);
  EXPECT_EQ(Reg(m.cpu, regPC), kOrigin + c.pc_after);
}

// Flags: S 80, Z 40, H 10, P/V 04, N 02, C 01.
INSTANTIATE_TEST_SUITE_P(
    Documented, Z180Instruction,
    ::testing::Values(
        InstructionCase{"MltSp", {0xED, 0x7C}, {0, 0, 0, 0, 0x1234}, {0, 0, 0, 0, 0x03A8}, 2, 17},
        InstructionCase{"MltBcCycles", {0xED, 0x4C}, {0, 0xFFFF, 0, 0, kStack}, {0, 0xFE01, 0, 0, kStack}, 2, 17},
        InstructionCase{"TstRegCycles", {0xED, 0x04}, {0x0F00, 0xF000, 0, 0, kStack}, {0x0F54, 0xF000, 0, 0, kStack}, 2, 7},
        InstructionCase{"TstMemCycles", {0xED, 0x34}, {0x8000, 0, 0, 0x2000, kStack}, {0x8090, 0, 0, 0x2000, kStack}, 2, 10},
        InstructionCase{"TstImmCycles", {0xED, 0x64, 0x01}, {0x0100, 0, 0, 0, kStack}, {0x0110, 0, 0, 0, kStack}, 3, 9},
        // The port is C with 0 on the upper address byte, whatever B is.
        InstructionCase{"Tstio", {0xED, 0x74, 0x0F}, {0x00C3, 0x1245, 0, 0, kStack}, {0x0014, 0x1245, 0, 0, kStack}, 3, 12},
        InstructionCase{"In0Cycles", {0xED, 0x38, 0x45}, {0xFF01, 0, 0, 0, kStack}, {0x3C05, 0, 0, 0, kStack}, 3, 12},
        InstructionCase{"Out0Cycles", {0xED, 0x39, 0x45}, {0x1200, 0, 0, 0, kStack}, {0x1200, 0, 0, 0, kStack}, 3, 13},
        // OTIM and kin: flags from B - 1, N from the data's top bit, C on
        // a borrow out of B.
        InstructionCase{"OtimLast", {0xED, 0x83}, {0, 0x0150, 0, 0x2000, kStack}, {0x0046, 0x0051, 0, 0x2001, kStack}, 2, 14},
        InstructionCase{"OtdmHalfBorrow", {0xED, 0x8B}, {0, 0x1060, 0, 0x1FFF, kStack}, {0x0014, 0x0F5F, 0, 0x1FFE, kStack}, 2, 14},
        InstructionCase{"OtimFromZero", {0xED, 0x83}, {0, 0x0050, 0, 0x2000, kStack}, {0x0097, 0xFF51, 0, 0x2001, kStack}, 2, 14},
        InstructionCase{"OtimrRepeats", {0xED, 0x93}, {0, 0x0250, 0, 0x2000, kStack}, {0x0002, 0x0151, 0, 0x2001, kStack}, 0, 16},
        InstructionCase{"OtimrEnds", {0xED, 0x93}, {0, 0x0150, 0, 0x2000, kStack}, {0x0046, 0x0051, 0, 0x2001, kStack}, 2, 14},
        InstructionCase{"OtdmrRepeats", {0xED, 0x9B}, {0, 0x0360, 0, 0x2000, kStack}, {0x0002, 0x025F, 0, 0x1FFF, kStack}, 0, 16},
        InstructionCase{"Slp", {0xED, 0x76}, {0, 0, 0, 0, kStack}, {0, 0, 0, 0, kStack}, 2, 8}));

TEST(Z180Instruction, OtimWritesToPortCWithTheUpperByteZero) {
  Machine m({0xED, 0x93});  // OTIMR
  m.bus.memory[0x2000] = 0x11;
  m.bus.memory[0x2001] = 0x22;
  SetReg(m.cpu, regBC, 0x0250);
  SetReg(m.cpu, regHL, 0x2000);
  m.cpu.Step();
  m.cpu.Step();
  using Out = std::pair<std::uint16_t, std::uint8_t>;
  EXPECT_EQ(m.bus.outputs, (std::vector<Out>{{0x0050, 0x11}, {0x0051, 0x22}}));
}

struct TrapCase {
  const char* name;
  Bytes code;
  bool third_byte;  // UFO: the third opcode byte was the undefined one
};

void PrintTo(const TrapCase& c, std::ostream* out) { *out << c.name; }

class Z180Trap : public ::testing::TestWithParam<TrapCase> {};

// The undefined opcode sets TRAP (and UFO for a third byte) in ITC, pushes
// the start plus 1 (UFO 0) or plus 2 (UFO 1), and goes to 0000h.
TEST_P(Z180Trap, SetsItcPushesPcAndGoesToZero) {
  const TrapCase& c = GetParam();
  Machine m(c.code);
  m.cpu.Step();
  EXPECT_EQ(Reg(m.cpu, regPC), 0);
  EXPECT_EQ(Reg(m.cpu, regSP), kStack - 2);
  const unsigned pushed = m.bus.memory[kStack - 2] | m.bus.memory[kStack - 1] << 8;
  EXPECT_EQ(pushed, kOrigin + (c.third_byte ? 2u : 1u));
  EXPECT_EQ(m.cpu.io().itc(), 0x80 | (c.third_byte ? 0x40 : 0) | 0x39);
  EXPECT_EQ(m.cpu.TakeTrap(), std::optional<std::uint16_t>(kOrigin));
  EXPECT_EQ(m.cpu.TakeTrap(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Undefined, Z180Trap,
    ::testing::Values(TrapCase{"SecondNeg", {0xED, 0x54}, false}, TrapCase{"SecondIm0", {0xED, 0x4E}, false},
                      TrapCase{"SecondLdNnHl", {0xED, 0x63, 0x00, 0x20}, false},
                      TrapCase{"InFlagsC", {0xED, 0x70}, false}, TrapCase{"OutC0", {0xED, 0x71}, false},
                      TrapCase{"Ed77", {0xED, 0x77}, false}, TrapCase{"Out0Hl", {0xED, 0x31, 0x10}, false},
                      TrapCase{"EdC0", {0xED, 0xC0}, false}, TrapCase{"EdBc", {0xED, 0xBC}, false},
                      TrapCase{"Sll", {0xCB, 0x30}, false}, TrapCase{"IncIxh", {0xDD, 0x24}, false},
                      TrapCase{"LdIylB", {0xFD, 0x68}, false}, TrapCase{"DdNop", {0xDD, 0x00}, false},
                      TrapCase{"DdHalt", {0xDD, 0x76}, false},
                      TrapCase{"IndexedCbCopy", {0xDD, 0xCB, 0x05, 0x00}, true},
                      TrapCase{"IndexedSll", {0xFD, 0xCB, 0x05, 0x36}, true}));

TEST(Z180Trap, DefinedPrefixedInstructionsRunAsOnTheZ80) {
  // LD IX,1234h; BIT 0,(IX+5); NEG; IM 2; LDIR with BC = 1.
  Machine m({0xDD, 0x21, 0x34, 0x12, 0xDD, 0xCB, 0x05, 0x46, 0xED, 0x44, 0xED, 0x5E, 0xED, 0xB0});
  SetReg(m.cpu, regAF, 0x0100);
  SetReg(m.cpu, regBC, 1);
  for (int i = 0; i < 5; ++i) m.cpu.Step();
  EXPECT_EQ(m.cpu.TakeTrap(), std::nullopt);
  EXPECT_EQ(Reg(m.cpu, regIX), 0x1234);
  EXPECT_EQ(Reg(m.cpu, regAF) >> 8, 0xFF);
  EXPECT_EQ(Reg(m.cpu, regIM), 2);
  EXPECT_EQ(Reg(m.cpu, regPC), kOrigin + 14);
}

TEST(Z180Trap, ItcTrapIsClearedOnlyByWritingZero) {
  Machine m({0xED, 0x77});
  m.cpu.Step();
  m.cpu.PortOut(0x0034, 0xFF);
  EXPECT_EQ(m.cpu.PortIn(0x0034), 0xBF) << "writing 1 leaves TRAP; UFO is read-only";
  m.cpu.PortOut(0x0034, 0x01);
  EXPECT_EQ(m.cpu.PortIn(0x0034), 0x39);
}

}  // namespace
