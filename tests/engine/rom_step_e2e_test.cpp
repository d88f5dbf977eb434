// Step and Next through a routine in ROM on a qxemu board whose memory
// refuses the breakpoint byte there: each instruction runs on the host,
// and the walk must end where qxemu running the same code natively ends.
#include <gtest/gtest.h>

#include "../engine/run/run_fixture.h"
#include "../support/status_text.h"
#include "base/cancellation.h"
#include "board.h"
#include "cpu.h"

namespace quarx::testing {
namespace {

constexpr std::uint16_t kRamFrom = 0x8000, kRamBytes = 0x100, kStackFrom = 0xEF00;

class RomStep : public RunTest {
 protected:
  RomStep() : RunTest(25, ROM_WALK_PROGRAM) {}
  void SetUp() override { OpenBoard({"--rom", "0,0x1FFF"}); }

  // The routine run natively by qxemu's CPU on a board like the target.
  struct Native {
    qxemu::RegisterBlock registers{};
    std::vector<std::uint8_t> ram, stack;
  };
  Native RunNatively() {
    qxemu::Board board(qxemu::WindowConfig{}, {0x0000, 0x1FFF, true}, {});
    const std::string program = ReadFile(ROM_WALK_PROGRAM ".bin");
    for (std::size_t i = 0; i < program.size(); ++i)
      board.Load(0, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(program[i]));
    qxemu::Cpu cpu(board, {0xED, 0xED, 0xED, 0xED}, {At("main"), 0xFF00});
    EXPECT_EQ(cpu.Run(100000), qxemu::stop::kHalt);
    Native native;
    cpu.ReadRegisters(native.registers);
    for (unsigned a = 0; a < kRamBytes; ++a) native.ram.push_back(board.CpuRead(kRamFrom + a));
    for (unsigned a = kStackFrom; a <= 0xF000; ++a)
      native.stack.push_back(board.CpuRead(static_cast<std::uint16_t>(a)));
    return native;
  }

  // Runs the command until the target stops at the HALT; how often.
  int WalkToHalt(const std::string& command) {
    int count = 0;
    do {
      const Status status = Run(command);
      EXPECT_EQ(status, err::kOk) << command << " at " << Hex(PC()) << ": " << ErrorMessage(status);
      if (status != err::kOk) break;
    } while (++count < 300 && d().regs().StopState != kStopHalted);
    return count;
  }

  void ExpectAsNative() {
    const Native native = RunNatively();
    for (int i = reg::kSP; i < RegisterBlockSize; ++i)
      EXPECT_EQ(d().regs().block[i], native.registers[i]) << "register byte " << i;
    EXPECT_EQ(Read(kRamFrom, kRamBytes), native.ram);
    EXPECT_EQ(Read(kStackFrom, 0xF000 - kStackFrom + 1), native.stack);
    // The ROM took none of the routine's writes.
    EXPECT_EQ(Read(At("table"), 1)[0], 1);
  }
};

TEST_F(RomStep, StepWalksTheRoutineAsTheCpuRunsIt) {
  const int steps = WalkToHalt("Step");
  EXPECT_GT(steps, 40);
  EXPECT_EQ(PC(), At("done") + 1);
  ExpectAsNative();
}

TEST_F(RomStep, NextWalksTheRoutineWithItsCallsWhole) {
  const int next = WalkToHalt("Next");
  EXPECT_EQ(PC(), At("done") + 1);
  ExpectAsNative();
  // Once more from the start, by single steps: the calls took one Next.
  SetPC("main");
  EXPECT_GT(WalkToHalt("Step"), next + 8);
}

TEST_F(RomStep, NextOverTheCallInRomStopsAfterIt) {
  // Step to the CALL of outer, then one Next runs outer, inner and RST 28.
  while (PC() != At("call_outer")) ASSERT_EQ(Run("Step"), err::kOk) << Hex(PC());
  const std::uint16_t sp = d().regs().Word(reg::kSP);
  const std::uint8_t e = d().regs().block[reg::kDE];
  ASSERT_EQ(Run("Next"), err::kOk);
  EXPECT_EQ(PC(), At("call_outer") + 3);
  EXPECT_EQ(d().regs().Word(reg::kSP), sp);
  EXPECT_EQ(d().regs().block[reg::kDE], e + 1);  // RST 28 ran: INC E
}

TEST_F(RomStep, ALongCallShowsItsProgressAndCtrlCStopsIt) {
  SetPC("call_slow");
  ASSERT_EQ(Run("Next"), err::kOk);
  EXPECT_EQ(PC(), At("call_slow") + 3);
  EXPECT_EQ(LastDataLine().rfind("Stepping through ROM: ", 0), 0u)
      << LastDataLine();

  SetPC("call_slow");
  BreakFlag = 1;  // Ctrl-C
  EXPECT_EQ(Run("Next"), err::kAborted);
  BreakFlag = 0;
  // Stopped between two instructions of the loop, with the registers
  // the target now holds.
  EXPECT_GE(PC(), At("slow"));
  EXPECT_LT(PC(), At("slow") + 6);
  RegisterBlock target{};
  ASSERT_EQ(d().link().ReadRegisters(target), err::kOk);
  EXPECT_EQ(target[reg::kPC], d().regs().block[reg::kPC]);
  EXPECT_EQ(target[reg::kBC + 1], d().regs().block[reg::kBC + 1]);
}

// On a Z180 board the Z180's own instructions cannot run on the host: the
// step says so and leaves the target as it was.
class Z180RomStep : public RomStep {
 protected:
  void SetUp() override { OpenBoard({"--cpu", "z180", "--rom", "0,0x1FFF"}); }
};

TEST_F(Z180RomStep, StepRefusesTheZ180sOwnInstructionsClearly) {
  ASSERT_EQ(d().link().TargetCpu, Cpu::kZ180);
  ASSERT_EQ(Run("Step"), err::kOk);  // LD SP: the same on both
  EXPECT_EQ(PC(), At("main") + 3);
  SetPC("z180_mlt");
  EXPECT_EQ(ComposedError(Run("Step")),
            "Step through ROM: the host cannot run MLT BC: it is the Z180's own instruction");
  EXPECT_EQ(PC(), At("z180_mlt"));
}

}  // namespace
}  // namespace quarx::testing
