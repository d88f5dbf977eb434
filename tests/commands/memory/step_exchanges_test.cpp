// What a stop costs on the wire, counted on a qxemu board: a Step on the
// page and a Next over a CALL take five exchanges (the byte under the
// step record, planting, the run, taking out, and one read of what the
// new PC shows), and a Go from a breakpoint to another page reads the new
// page in one frame.
#include <gtest/gtest.h>

#include "engine/registers.h"
#include "memory_fixture.h"

namespace quarx::testing {
namespace {

class StepExchanges : public MemoryTest {
 protected:
  void SetUp() override {
    OpenBoard({"--buffer", "128"});
    if (IsSkipped()) return;
    // 0100: CALL 01F0, then NOPs; 01F0: RET.
    std::vector<std::uint8_t> program(0x100, 0x00);
    program[0] = 0xCD;
    program[1] = 0xF0;
    program[2] = 0x01;
    program[0xF0] = 0xC9;
    Write(0x0100, program);
    ASSERT_EQ(d().regs().SetPC({0, 0x0100}), err::kOk);
  }
  // The exchanges a command takes, and that it worked.
  long Exchanges(const std::string& command) {
    const long before = board->Take().Count("exchanges");
    EXPECT_EQ(Run(command), err::kOk) << command;
    return board->Take().Count("exchanges") - before;
  }
};

TEST_F(StepExchanges, StepAndNextOnThePageTakeFive) {
  if (IsSkipped()) return;
  EXPECT_EQ(Exchanges("Next"), 5);  // over the CALL
  EXPECT_EQ(d().regs().CurrentPC.offset, 0x0103);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Exchanges("Step"), 5) << i;
  EXPECT_EQ(d().regs().CurrentPC.offset, 0x0106);
}

TEST_F(StepExchanges, GoFromABreakpointReadsTheNewPageOnce) {
  if (IsSkipped()) return;
  ASSERT_EQ(Run("B 0110"), err::kOk);
  ASSERT_EQ(Run("B 01C0"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  ASSERT_EQ(d().regs().CurrentPC.offset, 0x0110);
  const long reads = board->Take().Count("request.READ_MEM");
  EXPECT_LE(Exchanges("Go"), 10);
  EXPECT_EQ(d().regs().CurrentPC.offset, 0x01C0);
  // The bytes under the two breakpoints, read again after the run that
  // stepped off the first, and one frame for the new page.
  EXPECT_EQ(board->Take().Count("request.READ_MEM") - reads, 2 + 1);
}

}  // namespace
}  // namespace quarx::testing
