// The engine and the commands on their own, with no screen and no terminal
// library, against qxemu through the real serial driver on a pty: a Step
// and a Go report their stops as values, and the registers are the board's.
#include <gtest/gtest.h>

#include <cstdint>

#include "../support/engine_session.h"

namespace quarx::testing {
namespace {

// LD A,42h; LD HL,1234h; INC A; NOP; NOP; HALT
const std::vector<std::uint8_t> kProgram = {0x3E, 0x42, 0x21, 0x34, 0x12, 0x3C, 0x00, 0x00, 0x76};
constexpr std::uint16_t kOrigin = 0x8000;

class EngineOnBoard : public SessionOnBoard {
 protected:
  void SetUp() override {
    Connect();
    LoadAt(kOrigin, kProgram);
  }
};

TEST_F(EngineOnBoard, AStepReportsItsStopAndTheBoardsRegisters) {
  ASSERT_EQ(Run("Step"), err::kOk);
  ASSERT_EQ(front_.stops.size(), 1u);
  const StopEvent& stop = front_.stops[0];
  EXPECT_EQ(stop.cause, StopCause::kStep);
  EXPECT_EQ(stop.pc, (TargetAddress{0, kOrigin + 2}));
  EXPECT_EQ(stop.breakpoint, -1);
  EXPECT_EQ(Register("A"), 0x42);
  EXPECT_EQ(session_.regs().CurrentPC.offset, kOrigin + 2);
  EXPECT_GT(front_.registerChanges, 0);
  EXPECT_EQ(front_.runStates.front(), RunState::kRunning);
}

TEST_F(EngineOnBoard, GoStopsAtABreakpointGivenAsAValue) {
  ASSERT_EQ(Run("B 8006"), err::kOk);
  EXPECT_NE(front_.text.find("Inserted breakpoint #1"), std::string::npos) << front_.text;
  ASSERT_EQ(front_.breakpointChanges.size(), 1u);
  ASSERT_EQ(Run("Go"), err::kOk);
  ASSERT_EQ(front_.stops.size(), 1u);
  const StopEvent& stop = front_.stops[0];
  EXPECT_EQ(stop.cause, StopCause::kBreakpoint);
  EXPECT_EQ(stop.breakpoint, 1);
  EXPECT_EQ(stop.pc, (TargetAddress{0, 0x8006}));
  EXPECT_EQ(Register("A"), 0x43);
  EXPECT_EQ(Register("HL"), 0x1234);
  // The table's bytes are out of the board's memory again.
  std::uint8_t byte = 0xFF;
  ASSERT_EQ(session_.link().ReadTargetMemory(&byte, 1, {0, 0x8006}), err::kOk);
  EXPECT_EQ(byte, 0x00);
}

TEST_F(EngineOnBoard, ACommandThatWantsADialogSaysSoWithoutAScreen) {
  EXPECT_EQ(Run("B"), err::kOperandMissing);
  EXPECT_EQ(Run("View"), err::kUnknownCommand);
  EXPECT_EQ(front_.asked, (std::vector<std::string>{"dialog Break", "screen View"}));
}

// The RST routine jumps back to the RST twice before it returns, so the
// record after the RST is reached twice by deeper activations first (the
// RST's mnemonic reads "RST\t30H": a whole-word match missed it, and Next
// stopped at the innermost return).
TEST_F(EngineOnBoard, NextOverARecursiveRstEndsWhenTheOuterActivationReturns) {
  LoadAt(0x0030, {0x05, 0xC8, 0xC3, 0x05, 0x80});  // DEC B; RET Z; JP 8005h
  // LD SP,9000h; LD B,3; RST 30H; NOP; RET
  LoadAt(kOrigin, {0x31, 0x00, 0x90, 0x06, 0x03, 0xF7, 0x00, 0xC9});
  ASSERT_EQ(Run("Step"), err::kOk);
  ASSERT_EQ(Run("Step"), err::kOk);
  ASSERT_EQ(Run("Next"), err::kOk);
  EXPECT_EQ(session_.regs().CurrentPC.offset, kOrigin + 6);
  EXPECT_EQ(Register("SP"), 0x9000);
  EXPECT_EQ(Register("B"), 0);
}

}  // namespace
}  // namespace quarx::testing
