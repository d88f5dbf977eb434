// The Z180's MMU and internal I/O, which the sz80 simulator does not model:
// checked against the Z180's documented register behaviour.
#include <gtest/gtest.h>

#include "z180_test_bus.h"

namespace {

using qxemu::Z180;
using qxemu::Z180Mmu;
using qxemu_test::Reg;
using qxemu_test::SetReg;
using qxemu_test::TestBus;
using Bytes = std::vector<std::uint8_t>;

struct MapCase {
  std::uint8_t cbar, cbr, bbr;
  std::uint16_t logical;
  std::uint32_t physical;
};

TEST(Z180Mmu, CommonAreasAndTheBankAreaForSeveralSettings) {
  const MapCase cases[] = {
      // After reset: common area 0 up to EFFFh, common area 1 from F000h
      // with CBR 0, so everything is physical 0-FFFFh.
      {0xF0, 0x00, 0x00, 0x0000, 0x00000},
      {0xF0, 0x00, 0x00, 0xEFFF, 0x0EFFF},
      {0xF0, 0x00, 0x00, 0xF000, 0x0F000},
      // Bank area 4000h-7FFFh through BBR, common area 1 from 8000h.
      {0x84, 0x70, 0x0E, 0x3FFF, 0x03FFF},
      {0x84, 0x70, 0x0E, 0x4000, 0x12000},
      {0x84, 0x70, 0x0E, 0x7FFF, 0x15FFF},
      {0x84, 0x70, 0x0E, 0x8000, 0x78000},
      {0x84, 0x70, 0x0E, 0xFFFF, 0x7FFFF},
      // No common area 0: the bank area starts at 0000h.
      {0xE0, 0x7F, 0x80, 0x0000, 0x80000},
      {0xE0, 0x7F, 0x80, 0xDFFF, 0x8DFFF},
      {0xE0, 0x7F, 0x80, 0xE000, 0x8D000},
      // The sum wraps at 1 MB, as the 20 address lines do.
      {0xF0, 0xFF, 0x00, 0xF000, 0x0E000},
      {0xC8, 0x40, 0xF8, 0x8000, 0x00000},
      {0xC8, 0x40, 0xF8, 0xC123, 0x4C123},
  };
  for (const MapCase& c : cases) {
    Z180Mmu mmu{c.cbar, c.cbr, c.bbr};
    EXPECT_EQ(mmu.Physical(c.logical), c.physical)
        << std::hex << "CBAR " << int(c.cbar) << " CBR " << int(c.cbr) << " BBR " << int(c.bbr) << " at "
        << c.logical;
  }
}

struct Machine {
  explicit Machine(const Bytes& code, std::uint16_t origin = 0x0100) {
    bus.Load(origin, code);
    SetReg(cpu, regPC, origin);
    SetReg(cpu, regSP, 0x8000);
  }
  TestBus bus;
  Z180 cpu{bus, 0};
};

TEST(Z180Mmu, AProgramSwitchesBbrAndReadsThroughIt) {
  Machine m({
      0x3E, 0x84, 0xED, 0x39, 0x3A,  // CBAR = 84h: bank area 4000h-7FFFh
      0x3E, 0x0E, 0xED, 0x39, 0x39,  // BBR = 0Eh
      0x3A, 0x00, 0x40, 0x47,        // B = (4000h), physical 12000h
      0x3E, 0x0F, 0xED, 0x39, 0x39,  // BBR = 0Fh
      0x3A, 0x00, 0x40, 0x4F,        // C = (4000h), physical 13000h
      0x3E, 0x55, 0x32, 0x01, 0x40,  // (4001h) = 55h, physical 13001h
      0x76,
  });
  m.bus.memory[0x12000] = 0xAA;
  m.bus.memory[0x13000] = 0xBB;
  ASSERT_TRUE(qxemu_test::RunToHalt(m.cpu));
  EXPECT_EQ(Reg(m.cpu, regBC), 0xAABB);
  EXPECT_EQ(m.bus.memory[0x13001], 0x55);
  EXPECT_EQ(m.bus.memory[0x04001], 0x00);
  EXPECT_EQ(m.cpu.ReadLogical(0x4001), 0x55);
}

TEST(Z180Io, RegistersReadTheirResetValuesAndTheOthersIgnoreWrites) {
  Machine m({});
  struct Expect {
    std::uint8_t reg, value;
  };
  const Expect reset[] = {{0x3F, 0x1F}, {0x3A, 0xF0}, {0x38, 0x00}, {0x39, 0x00}, {0x34, 0x39},
                          {0x04, 0x02}, {0x10, 0x00}, {0x0C, 0xFF}, {0x3E, 0xFF}, {0x32, 0xF0}};
  for (Expect e : reset) EXPECT_EQ(m.cpu.PortIn(e.reg), e.value) << std::hex << int(e.reg);
  // OMCR, DCNTL and RCR are not emulated: a write changes nothing.
  for (std::uint8_t reg : {0x3E, 0x32, 0x36}) {
    std::uint8_t before = m.cpu.PortIn(reg);
    m.cpu.PortOut(reg, std::uint8_t(~before));
    EXPECT_EQ(m.cpu.PortIn(reg), before) << std::hex << int(reg);
  }
  EXPECT_TRUE(m.bus.outputs.empty());
}

TEST(Z180Io, IcrMovesTheBlockAndOnlyAnUpperByteOfZeroReachesIt) {
  Machine m({});
  m.bus.inputs[0x123F] = 0x77;
  EXPECT_EQ(m.cpu.PortIn(0x123F), 0x77) << "an upper byte other than 0 goes outside";
  m.cpu.PortOut(0x003F, 0xC0);
  EXPECT_EQ(m.cpu.PortIn(0x00FF), 0xDF);
  EXPECT_EQ(m.cpu.PortIn(0x00FA), 0xF0) << "CBAR at C0h + 3Ah";
  m.bus.inputs[0x003F] = 0x42;
  EXPECT_EQ(m.cpu.PortIn(0x003F), 0x42) << "00h-3Fh are outside now";
}

// PRT0 counts every 20 cycles from TMDR0 down to 0 and reloads RLDR0: with
// RLDR0 = 9 it interrupts every 200 cycles, through the vector at
// I * 256 + IL + 4.
const Bytes kPrtProgram = {
    0x3E, 0x20, 0xED, 0x47,        // I = 20h
    0x3E, 0x40, 0xED, 0x39, 0x33,  // IL = 40h
    0x3E, 0x09, 0xED, 0x39, 0x0E,  // RLDR0L = 9
    0xED, 0x39, 0x0C,              // TMDR0L = 9
    0xAF, 0xED, 0x39, 0x0F,        // RLDR0H = 0
    0xED, 0x39, 0x0D,              // TMDR0H = 0
    0x3E, 0x11, 0xED, 0x39, 0x10,  // TCR: TIE0, TDE0
    0xFB,                          // EI
};
const Bytes kPrtHandler = {
    0xED, 0x38, 0x10,  // IN0 A,(TCR)
    0xED, 0x38, 0x0C,  // IN0 A,(TMDR0L): clears TIF0
    0x2A, 0x00, 0x30,  // LD HL,(3000h)
    0x23,              // INC HL
    0x22, 0x00, 0x30,  // LD (3000h),HL
    0xFB, 0xED, 0x4D,  // EI; RETI
};

unsigned RunPrtProgram(const Bytes& idle, bool& slept) {
  Bytes code = kPrtProgram;
  code.insert(code.end(), idle.begin(), idle.end());
  Machine m(code);
  m.bus.Load(0x0200, kPrtHandler);
  m.bus.memory[0x2044] = 0x00;
  m.bus.memory[0x2045] = 0x02;
  slept = false;
  while (m.cpu.cycles() < 100000) {
    m.cpu.Step();
    slept = slept || m.cpu.waiting();
  }
  return m.bus.memory[0x3000] | m.bus.memory[0x3001] << 8;
}

TEST(Z180Io, Prt0InterruptsPeriodicallyThroughTheIlVector) {
  bool slept;
  unsigned busy = RunPrtProgram({0x18, 0xFE}, slept);  // JR $
  EXPECT_NEAR(busy, 100000 / 200, 2);
  EXPECT_FALSE(slept);
  unsigned sleeping = RunPrtProgram({0xED, 0x76, 0x18, 0xFC}, slept);  // SLP; JR back
  EXPECT_TRUE(slept);
  EXPECT_NEAR(sleeping, busy, 1) << "SLP waits for the same interrupts";
}

// An interrupt waiting at EI is taken after the next instruction, also when
// that is one of the Z180's own, and vectored as in mode 2 in any mode.
TEST(Z180Io, AnInterruptWaitsOneInstructionAfterEi) {
  Machine m({0xFB, 0xED, 0x4C, 0x00});  // EI; MLT BC; NOP
  m.bus.memory[0x000E] = 0x34;
  m.bus.memory[0x000F] = 0x12;
  m.cpu.PortOut(0x0000, 0x40);  // RE
  m.cpu.PortOut(0x0004, 0x08);  // RIE
  m.cpu.io().asci(0).Receive('k');
  m.cpu.Step();
  m.cpu.Step();
  EXPECT_EQ(Reg(m.cpu, regPC), 0x0103);
  m.cpu.Step();
  EXPECT_EQ(Reg(m.cpu, regPC), 0x1234);
  EXPECT_EQ(m.bus.memory[0x7FFE] | m.bus.memory[0x7FFF] << 8, 0x0103);
  EXPECT_EQ(Reg(m.cpu, regIFF1), 0);
}

TEST(Z180Io, Asci0ReceivesInterruptsAndSends) {
  Machine m({});
  qxemu::Asci& asci = m.cpu.io().asci(0);
  asci.Receive('x');
  EXPECT_EQ(m.cpu.PortIn(0x0004) & 0x80, 0) << "the receiver is off after reset";
  m.cpu.PortOut(0x0000, 0x64);  // RE, TE, 8 bits
  m.cpu.PortOut(0x0004, 0x08);  // RIE
  EXPECT_FALSE(m.cpu.io().PendingVector());
  asci.Receive('x');
  EXPECT_EQ(m.cpu.PortIn(0x0004), 0x80 | 0x08 | 0x02);
  EXPECT_EQ(m.cpu.io().PendingVector(), std::optional<std::uint8_t>(0x0E));
  asci.Receive('y');
  EXPECT_EQ(m.cpu.PortIn(0x0004) & 0x40, 0x40) << "overrun";
  EXPECT_EQ(m.cpu.PortIn(0x0008), 'x');
  m.cpu.PortOut(0x0000, 0x64);  // EFR 0 clears the overrun
  EXPECT_EQ(m.cpu.PortIn(0x0004), 0x08 | 0x02);
  EXPECT_FALSE(m.cpu.io().PendingVector());
  m.cpu.PortOut(0x0006, 'z');
  EXPECT_EQ(asci.TakeSent(), std::optional<std::uint8_t>('z'));
  EXPECT_EQ(asci.TakeSent(), std::nullopt);
}

}  // namespace
