// The engine and the commands on their own, with no screen and no terminal
// library, against qxemu through the real serial driver on a pty: a Step
// and a Go report their stops as values, and the registers are the board's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>

#include "../link/qxemu_board.h"
#include "../support/recording_front_end.h"
#include "commands/dispatcher.h"
#include "commands/session.h"
#include "engine/registers.h"
#include "target/link.h"

namespace quarx::testing {
namespace {

// LD A,42h; LD HL,1234h; INC A; NOP; NOP; HALT
constexpr std::uint8_t kProgram[] = {0x3E, 0x42, 0x21, 0x34, 0x12, 0x3C, 0x00, 0x00, 0x76};
constexpr std::uint16_t kOrigin = 0x8000;

class EngineOnBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    board_ = std::make_unique<test::QxemuBoard>(std::vector<std::string>{});
    ASSERT_TRUE(board_->Ready());
    setenv("QUARX_COM1", board_->link().c_str(), 1);
    session_.Observe(&front_);
    session_.WriteTo(&front_);
    session_.link().Observe(&front_);
    ASSERT_EQ(session_.link().LinkOpen(1, 57600), kLinkPlainUart);
    ASSERT_EQ(ExecuteCommand(session_, "Version"), err::kOk);
    ASSERT_EQ(session_.link().WriteTargetMemory(kProgram, sizeof kProgram, {0, kOrigin}),
              err::kOk);
    ASSERT_EQ(session_.regs().SetPC({0, kOrigin}), err::kOk);
  }
  void TearDown() override {
    session_.link().LinkClose();
    unsetenv("QUARX_COM1");
  }

  std::uint16_t Register(const char* name) {
    const int index = LookupRegisterName(name, static_cast<int>(std::strlen(name)));
    EXPECT_GE(index, 0) << name;
    return session_.regs().RegisterValue(index);
  }

  RecordingFrontEnd front_;
  Session session_{front_};
  std::unique_ptr<test::QxemuBoard> board_;
};

TEST_F(EngineOnBoard, AStepReportsItsStopAndTheBoardsRegisters) {
  ASSERT_EQ(ExecuteCommand(session_, "Step"), err::kOk);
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
  ASSERT_EQ(ExecuteCommand(session_, "B 8006"), err::kOk);
  EXPECT_NE(front_.text.find("Inserted breakpoint #1"), std::string::npos) << front_.text;
  ASSERT_EQ(front_.breakpointChanges.size(), 1u);
  ASSERT_EQ(ExecuteCommand(session_, "Go"), err::kOk);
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
  EXPECT_EQ(ExecuteCommand(session_, "B"), err::kOperandMissing);
  EXPECT_EQ(ExecuteCommand(session_, "View"), err::kUnknownCommand);
  EXPECT_EQ(front_.asked, (std::vector<std::string>{"dialog Break", "screen View"}));
}

}  // namespace
}  // namespace quarx::testing
