// Port 0: the memory-only target, reached through the same link operations.
#include <gtest/gtest.h>

#include "commands/dispatcher.h"
#include "link_fixture.h"
#include "engine/disassembler.h"
#include "engine/registers.h"

namespace quarx::test {
namespace {

// Opens the link on port 0 and runs the ordinary link operations with no device behind it. Memory
// is the one part that behaves like a target's: what is written can be read back, at the same
// offset on the pages tried. Port, breakpoint and register calls succeed without changing memory
// or the host's registers, and a run ends at once. Each test starts from a fresh open in SetUp,
// and reads its results from the call's buffers, the register file or the screen windows.
class Simulation : public ::testing::Test, public LinkTest {
 protected:
  void SetUp() override { ASSERT_EQ(d->link().LinkOpen(0, 0), kLinkSimulation); }
  Link& link() { return d->link(); }
};

TEST_F(Simulation, VersionNamesTheFakeTarget) {
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  const std::string text = Text(d->DataWindow);
  EXPECT_NE(text.find("Quarx: remote debugger version 2.5.  Z80/Z180 subversion 2.5"),
            std::string::npos);
  EXPECT_NE(text.find("Target is Fake (memory simulation only)"), std::string::npos) << text;
  EXPECT_NE(text.find("  Processor type 0, buffer size 128. bytes"), std::string::npos);
  EXPECT_NE(text.find("  Breakpoint length 1, value FF (00 00 00)"), std::string::npos);
  EXPECT_NE(text.find("  Memory Mapped from 0000 to 0000"), std::string::npos);
}

TEST_F(Simulation, EveryPageSeesTheSameMemoryAndOffsetsWrap) {
  const std::uint8_t four[] = {1, 2, 3, 4};
  ASSERT_EQ(link().WriteTargetMemory(four, 1, {0x12, 0x1000}), err::kOk);
  std::uint8_t b = 0;
  for (std::uint8_t page : {0x00, 0x7F}) {
    ASSERT_EQ(link().ReadTargetMemory(&b, 1, {page, 0x1000}), err::kOk);
    EXPECT_EQ(b, 1);
  }
  // The write crosses the top of the 64K space: 1 and 2 land at FFFE and FFFF, 3 and 4 at 0000 and
  // 0001.
  ASSERT_EQ(link().WriteTargetMemory(four, 4, {0, 0xFFFE}), err::kOk);
  std::uint8_t low[2];
  ASSERT_EQ(link().ReadTargetMemory(low, 2, {0, 0x0000}), err::kOk);
  EXPECT_EQ(low[0], 3);
  EXPECT_EQ(low[1], 4);
  // Longer than the 128-byte buffer the target reports, and wrapping too: big[2] comes from offset
  // 0000, which holds 3.
  std::uint8_t big[300];
  EXPECT_EQ(link().ReadTargetMemory(big, 300, {0, 0xFFFE}), err::kOk);
  EXPECT_EQ(big[2], 3);
}

TEST_F(Simulation, PortsAndBreakpointsChangeNothing) {
  // Starts at 9 so that the 0 read back proves ReadPort stored a value.
  std::uint8_t value = 9;
  EXPECT_EQ(link().ReadPort(0x10, &value), err::kOk);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(link().WritePort(0x10, 0x55), err::kOk);
  const std::uint8_t code[] = {0x3E, 0x01};
  ASSERT_EQ(link().WriteTargetMemory(code, 2, {0, 0x100}), err::kOk);
  BreakpointRecord record{{0, 0x100}, {0xFF}, 1};
  EXPECT_EQ(link().ExchangeBreakpointBytes(1, &record), err::kOk);
  // The exchange hands back no old byte: the record still holds its own FF, and memory below still
  // holds 3E.
  EXPECT_EQ(record.bytes[0], 0xFF);
  std::uint8_t b = 0;
  ASSERT_EQ(link().ReadTargetMemory(&b, 1, {0, 0x100}), err::kOk);
  EXPECT_EQ(b, 0x3E);
}

TEST_F(Simulation, RegistersKeepWhatTheHostPutThere) {
  Registers& regs = d->regs();
  regs.block[reg::kSP] = 0x34;
  EXPECT_EQ(link().WriteRegisters(regs.block), err::kOk);
  EXPECT_EQ(link().ReadRegisters(regs.block), err::kOk);
  EXPECT_EQ(regs.block[reg::kSP], 0x34);
}

TEST_F(Simulation, RunStopsAtOnceWhereTheLastDecodePointed) {
  // NOP at 0x100, JP 1234h at 0x101, JP FFFFh at 0x104.
  const std::uint8_t code[] = {0x00, 0xC3, 0x34, 0x12, 0xC3, 0xFF, 0xFF};
  ASSERT_EQ(link().WriteTargetMemory(code, sizeof code, {0, 0x100}), err::kOk);
  Registers& regs = d->regs();
  struct Case {
    std::uint16_t at, stop;
  };
  for (Case c : {Case{0x100, 0x101}, Case{0x101, 0x1234}, Case{0x104, 0xFFFF}}) {
    // Cleared so that a target left by the previous case cannot pass for this one's. The decode
    // must come before the run, since the run takes its stop address from it: the NOP at 0x100 has
    // no branch and stops at the next address, 0x101, while the JP at 0x101 stops at 0x1234.
    d->dis().BranchTarget().reset();
    ASSERT_EQ(d->dis().DisassembleInstruction({0, c.at}, FollowInto), err::kOk);
    RegisterBlock block{};
    EXPECT_EQ(link().RunTarget(block), err::kOk);
    EXPECT_EQ(regs.Word(reg::kPC), c.stop);
    EXPECT_EQ(block[reg::kPC], 0);  // the caller's block is left alone
    char pc[8];
    std::snprintf(pc, sizeof pc, "%04X", c.stop);
    EXPECT_NE(Row(d->RegisterWindow.top + 1).find(pc), std::string::npos);
  }
}

TEST_F(Simulation, ShowCommHasNoEffect) {
  d->settings.ShowComm = 1;
  std::uint8_t b;
  EXPECT_EQ(link().ReadTargetMemory(&b, 1, {0, 0}), err::kOk);
}

}  // namespace
}  // namespace quarx::test
