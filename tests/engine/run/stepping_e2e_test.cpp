// Go, Step and Next against a qxemu board on a pty, through the real serial
// driver, on the test program assembled at build time.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "base/cancellation.h"
#include "../../support/status_text.h"
#include "target/link.h"
#include "engine/breakpoints.h"
#include "engine/run_control.h"
#include "run_fixture.h"
#include "tui/keys.h"
#include "engine/disassembler.h"

namespace quarx::testing {
namespace {

// On every board of the table; SteppingMoreTest's cases only where the
// suites run whole.
class SteppingTest : public BoardRunTest {
 protected:
  void SetUp() override { OpenBoard(); }
  std::uint16_t Reg(int offset) { return d().regs().Word(offset); }
};
class SteppingMoreTest : public SteppingTest {};

TEST_P(SteppingTest, GoStopsAtABreakpointAndNamesIt) {
  ASSERT_EQ(Run("B " + Hex(At("go_stop"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(PC(), At("go_stop"));
  EXPECT_EQ(StatusLine().substr(20, 15), "(breakpoint #1)");
  // The program really ran: the counter went up and the word was stored.
  EXPECT_EQ(Read(At("counter"), 1)[0], 6);
  EXPECT_EQ(Read(At("word"), 2), (std::vector<std::uint8_t>{0x01, 0x80}));
  // And the breakpoint instruction is gone from memory again.
  EXPECT_EQ(Read(At("go_stop"), 1)[0], 0x00);
}

TEST_P(SteppingMoreTest, GoFromABreakpointRunsPastIt) {
  ASSERT_EQ(Run("B " + Hex(At("after_call"))), err::kOk);
  ASSERT_EQ(Run("B " + Hex(At("go_stop"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(PC(), At("after_call"));
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(PC(), At("go_stop"));
  EXPECT_EQ(StatusLine().substr(20, 15), "(breakpoint #2)");
}

TEST_P(SteppingMoreTest, GoWithAnAddressStartsThere) {
  ASSERT_EQ(Run("B " + Hex(At("go_stop"))), err::kOk);
  SetPC("main");
  ASSERT_EQ(Run("G " + Hex(At("after_rst"))), err::kOk);
  EXPECT_EQ(PC(), At("go_stop"));
  EXPECT_EQ(Read(At("counter"), 1)[0], 5);  // the increment was skipped
}

TEST_P(SteppingTest, StepFollowsTheInstructionTheCpuRuns) {
  SetPC("main");
  ASSERT_EQ(Run("Step"), err::kOk);  // ld sp
  ASSERT_EQ(Run("Step"), err::kOk);  // ld a,1
  EXPECT_EQ(PC(), At("call_site"));
  ASSERT_EQ(Run("Step"), err::kOk);  // call: into the routine
  EXPECT_EQ(PC(), At("sub"));
  EXPECT_EQ(Read(At("sub"), 1)[0], 0x0E);  // no breakpoint byte left behind
  ASSERT_EQ(Run("ST"), err::kOk);
  ASSERT_EQ(Run("ST"), err::kOk);
  EXPECT_EQ(PC(), At("sub_inside") + 1);
  ASSERT_EQ(Run("Step"), err::kOk);  // ret: the return address from the stack
  EXPECT_EQ(PC(), At("after_call"));
  ASSERT_EQ(Run("Step"), err::kOk);
  ASSERT_EQ(Run("Step"), err::kOk);  // xor a sets Z
  EXPECT_EQ(PC(), At("cond_taken"));
  ASSERT_EQ(Run("Step"), err::kOk);  // jr z: taken
  EXPECT_EQ(PC(), At("taken"));
  ASSERT_EQ(Run("Step"), err::kOk);  // jr nz: not taken
  EXPECT_EQ(PC(), At("not_taken"));
}

TEST_P(SteppingTest, NextStepsOverACallEvenWithABreakpointInside) {
  ASSERT_EQ(Run("B " + Hex(At("sub_inside"))), err::kOk);
  SetPC("main");
  ASSERT_EQ(Run("N"), err::kOk);
  ASSERT_EQ(Run("N"), err::kOk);
  ASSERT_EQ(Run("Next"), err::kOk);
  EXPECT_EQ(PC(), At("after_call"));
  EXPECT_EQ(Reg(reg::kBC) & 0xFF, 4);  // the routine ran: C = 3 + 1
  EXPECT_EQ(Read(At("sub_inside"), 1)[0], 0x0C);
  EXPECT_EQ(StatusLine().substr(20, 12), "(breakpoint)");
}

TEST_P(SteppingTest, StepAtAnRstRunsTheWholeRoutine) {
  SetPC("main");
  ASSERT_EQ(Run("Step"), err::kOk);  // ld sp: a usable stack
  const std::uint16_t d0 = Reg(reg::kDE) >> 8;
  SetPC("rst_site");
  ASSERT_EQ(Run("Step"), err::kOk);
  EXPECT_EQ(PC(), At("after_rst"));
  EXPECT_EQ((Reg(reg::kDE) >> 8) - d0, 2);
}

TEST_P(SteppingMoreTest, AJumpToItselfCannotBeStepped) {
  for (const char* label : {"self", "self_jp"}) {
    SCOPED_TRACE(label);
    SetPC(label);
    const auto before = Read(At(label), 3);
    EXPECT_EQ(Run("Step"), err::kBreakpointOverlapsInstruction);
    EXPECT_EQ(PC(), At(label));
    EXPECT_EQ(Read(At(label), 3), before);
  }
}

TEST_P(SteppingMoreTest, StepAtHaltReportsTheHalt) {
  if (GetParam().firmware) GTEST_SKIP() << kHaltIsNoStop;
  SetPC("jr_near_target");
  ASSERT_EQ(Run("Step"), err::kOk);  // nop
  ASSERT_EQ(Run("Step"), err::kOk);  // halt
  EXPECT_EQ(StatusLine().substr(20, 9), "(halted)\xC4");
}

// Next over the call a recursive routine makes to itself stops where that
// activation returns, not where an inner one does, though an inner one
// reaches the address after the call first.
TEST_P(SteppingTest, NextOverARecursiveCallStopsInTheSameActivation) {
  SetPC("recurse_site");
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Run("Step"), err::kOk);  // ld, call, dec, jr
  ASSERT_EQ(PC(), At("recurse_call"));
  const std::uint16_t sp = Reg(reg::kSP);
  ASSERT_EQ(Run("Next"), err::kOk);
  EXPECT_EQ(PC(), At("recurse_return"));
  EXPECT_EQ(Reg(reg::kSP), sp);
  EXPECT_EQ(Reg(reg::kBC) >> 8, 0);  // every inner activation ran
  EXPECT_EQ(d().run().StepBytesLeft(), 0);
  EXPECT_EQ(Read(At("recurse_return"), 1)[0], 0x00);
}

// Sets BreakFlag, as Ctrl-C does, once the board has started running.
class CtrlCDuringRun {
 public:
  explicit CtrlCDuringRun(QxemuProcess& board)
      : thread_([&board] {
          if (!board.WaitForCount("runs")) ADD_FAILURE() << "the board never ran the program";
          BreakFlag = 1;
        }) {}
  ~CtrlCDuringRun() {
    thread_.join();
    BreakFlag = 0;
  }

 private:
  std::thread thread_;
};

// Ctrl-C while a called routine runs forever: the board takes the host's
// stop request, stops the program and sends its stop frame, so the run
// ends where the program was, with every byte it planted taken out.
TEST_P(SteppingMoreTest, CtrlCStopsTheRunningBoardAndShowsWhere) {
  if (GetParam().firmware)
    GTEST_SKIP() << "the firmware takes the host's stop only in its -int images, and only while the "
                    "program runs with interrupts on";
  ASSERT_EQ(Run("B " + Hex(At("after_hang"))), err::kOk);
  SetPC("hang_site");
  {
    CtrlCDuringRun ctrlC(*board);
    EXPECT_EQ(Run("Go"), err::kOk);
  }
  EXPECT_FALSE(d().link().TargetRunning());
  EXPECT_EQ(PC(), At("forever"));
  EXPECT_EQ(StatusLine().substr(20, 18), "(stopped by host)\xC4");
  EXPECT_FALSE(d().breakpoints().BreakpointsPlanted);
  EXPECT_EQ(Read(At("after_hang"), 1)[0], 0x00);
  EXPECT_EQ(board->Take().Count("stop.0C"), 1);

  // The same in a Next over the call, which the stop of the target's own
  // ends: the step's byte comes out as well.
  SetPC("hang_site");
  {
    CtrlCDuringRun ctrlC(*board);
    EXPECT_EQ(Run("Next"), err::kOk);
  }
  EXPECT_EQ(StatusLine().substr(20, 18), "(stopped by host)\xC4");
  EXPECT_EQ(PC(), At("forever"));
  EXPECT_EQ(d().run().StepBytesLeft(), 0);
  EXPECT_EQ(Read(At("after_hang"), 1)[0], 0x00);
}

// A board whose monitor does not know the stop request takes its bytes as
// keys and runs on.
class NoStopRequestTest : public BoardRunTest {
 protected:
  // The firmware's plain images are such monitors.
  void SetUp() override { OpenBoard({"--no-host-stop"}); }
};

// The run is abandoned with the board still running and the step's byte
// still in its memory.  While the board runs on, the status line says so
// and requests are held back, since the program would take them as keys;
// once the board is stopped from outside, its stop frame comes and the
// first request puts the byte back before the command reads anything.
TEST_P(NoStopRequestTest, StepBytesLeftByAnAbortedRunGoBackWhenTheTargetAnswers) {
  SetPC("main");
  ASSERT_EQ(Run("Step"), err::kOk);  // ld sp
  SetPC("hang_site");
  {
    CtrlCDuringRun ctrlC(*board);
    EXPECT_EQ(Run("Next"), err::kAborted);
  }
  EXPECT_EQ(d().run().StepBytesLeft(), 1);
  EXPECT_TRUE(d().link().TargetRunning());
  EXPECT_EQ(StatusLine().substr(20, 16), "(still running)\xC4");

  // Asked to stop it first, the user declines: nothing is sent.
  const long requests = board->Take().Count("exchanges");
  console->PushKey(key::kEsc);
  std::uint8_t byte = 0;
  EXPECT_EQ(ComposedError(d().link().ReadTargetMemory(&byte, 1, {0, At("after_hang")})), "Target still running: stop it with its NMI or reset button");
  EXPECT_EQ(board->Take().Count("exchanges"), requests);
  // Only the stop request the monitor did not know; qxemu reads it on the
  // firmware's line as a frame, none of the requests it counts.
  if (GetParam().BuiltIn()) {
    EXPECT_EQ(board->Take().Count("keys"), 3);
  }
  EXPECT_EQ(d().run().StepBytesLeft(), 1);

  board->Signal(SIGUSR1);  // the board stops (NMI) and sends its stop frame
  ASSERT_TRUE(board->WaitForCount("stop.02"));
  EXPECT_EQ(Read(At("after_hang"), 1)[0], 0x00);
  EXPECT_EQ(d().run().StepBytesLeft(), 0);
  EXPECT_FALSE(d().link().RecoveryArmed());
  EXPECT_FALSE(d().link().TargetRunning());
  // The status line shows where the board stopped in place of the run.
  EXPECT_EQ(StatusLine().substr(20, 6), "(NMI)\xC4");
}

// The same for the breakpoint table planted by an abandoned Go: the first
// answered request takes the table out,
// so a Save or a Dump never shows the breakpoint instruction and nothing
// written afterwards is overwritten.
TEST_P(NoStopRequestTest, TableLeftByAnAbortedGoComesOutWhenTheTargetAnswers) {
  ASSERT_EQ(Run("B " + Hex(At("after_hang"))), err::kOk);
  SetPC("hang_site");
  {
    CtrlCDuringRun ctrlC(*board);
    EXPECT_EQ(Run("Go"), err::kAborted);
  }
  EXPECT_TRUE(d().breakpoints().BreakpointsPlanted);

  board->Signal(SIGUSR1);
  ASSERT_TRUE(board->WaitForCount("stop.02"));
  ASSERT_EQ(Run("Edit " + Hex(At("after_hang")) + " 5A"), err::kOk);
  EXPECT_FALSE(d().breakpoints().BreakpointsPlanted);
  EXPECT_EQ(Read(At("after_hang"), 1)[0], 0x5A);
}

// With the viewer showing source, Next runs instruction by instruction,
// over calls, until the PC starts a source line.
TEST_P(SteppingMoreTest, NextInSourceViewStepsWholeLines) {
  ASSERT_EQ(Run(std::string("FILE ") + RUN_SOURCE), err::kOk);
  ASSERT_EQ(Run("LINE 13 " + Hex(At("main"))), err::kOk);
  ASSERT_EQ(Run("LINE 16 " + Hex(At("call_site"))), err::kOk);
  ASSERT_EQ(Run("LINE 22 " + Hex(At("cond_taken"))), err::kOk);
  ASSERT_EQ(Run("B " + Hex(At("sub_inside"))), err::kOk);
  SetPC("main");
  ASSERT_EQ(Run("Next"), err::kOk);
  EXPECT_EQ(PC(), At("call_site"));
  ASSERT_EQ(Run("Next"), err::kOk);  // the call, then two more instructions
  EXPECT_EQ(PC(), At("cond_taken"));
  EXPECT_EQ(d().regs().Word(reg::kBC), 0x0204);

  // Ctrl-C ends the walk after the instruction under way.
  SetPC("main");
  BreakFlag = 1;
  EXPECT_EQ(Run("Next"), err::kAborted);
  BreakFlag = 0;
  EXPECT_EQ(PC(), At("main") + 3);
}

// The walk of a Next in the source view ends when the target stops for a
// reason of its own (a HALT here, a trap on a Z180), not only at a line.
TEST_P(SteppingMoreTest, NextInSourceViewEndsWhereTheTargetStopsItself) {
  if (GetParam().firmware) GTEST_SKIP() << kHaltIsNoStop;
  ASSERT_EQ(Run(std::string("FILE ") + RUN_SOURCE), err::kOk);
  ASSERT_EQ(Run("LINE 13 " + Hex(At("main"))), err::kOk);
  SetPC("jr_near_target");
  ASSERT_EQ(Run("Next"), err::kOk);  // nop, then halt
  EXPECT_EQ(StatusLine().substr(20, 9), "(halted)\xC4");
}

// Steps at instructions that branch to the top of memory or whose length
// is easy to get wrong: the board stops where the CPU went.  The code is
// put in free memory; 0000 holds a HALT, so a step whose records missed
// the CPU ends there rather than running on through the program.
TEST_P(SteppingMoreTest, StepStopsWhereTheCpuGoes) {
  if (GetParam().firmware)
    GTEST_SKIP() << "the cases branch to 0000h and FFFFh, the monitor firmware's vectors and workspace";
  const std::uint8_t halt = 0x76;
  ASSERT_EQ(d().link().WriteTargetMemory(&halt, 1, {0, 0x0000}), err::kOk);
  const std::uint8_t stackWords[] = {0xFF, 0xFF, 0x00, 0x03};  // FFFF, then 0300
  ASSERT_EQ(d().link().WriteTargetMemory(stackWords, 4, {0, 0xF000}), err::kOk);
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> code;
    const char* registers;  // a Register command run first, or none
    std::uint16_t stop;
    int reg;  // a register to check afterwards, or -1
    std::uint16_t value;
  } cases[] = {
      {"JP FFFF", {0xC3, 0xFF, 0xFF}, nullptr, 0xFFFF, -1, 0},
      {"JR to FFFF", {0x18, 0xBD}, nullptr, 0xFFFF, -1, 0},
      {"DJNZ to FFFF", {0x10, 0xBD}, "R BC 500", 0xFFFF, reg::kBC, 0x0400},
      {"RET to FFFF", {0xC9}, "R SP F000", 0xFFFF, reg::kSP, 0xF002},
      {"JP (HL) to FFFF", {0xE9}, "R HL FFFF", 0xFFFF, -1, 0},
      {"CALL FFFF", {0xCD, 0xFF, 0xFF}, "R SP F100", 0xFFFF, reg::kSP, 0xF0FE},
      {"LD (nn),HL, second encoding", {0xED, 0x63, 0x34, 0x12, 0x76}, "R HL BEEF", 0x0044, -1, 0},
      {"LD HL,(nn), second encoding", {0xED, 0x6B, 0x34, 0x12, 0x76}, "R HL 0", 0x0044, reg::kHL,
       0xBEEF},
      {"RETN, second encoding", {0xED, 0x55}, "R SP F002", 0x0300, reg::kSP, 0xF004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(d().link().WriteTargetMemory(c.code.data(), static_cast<int>(c.code.size()),
                                           {0, 0x0040}),
              err::kOk);
    if (c.registers) {
      ASSERT_EQ(Run(c.registers), err::kOk);
    }
    ASSERT_EQ(Run("R PC 40"), err::kOk);
    ASSERT_EQ(Run("Step"), err::kOk);
    EXPECT_EQ(PC(), c.stop);
    EXPECT_EQ(StatusLine().substr(20, 12), "(breakpoint)");
    if (c.reg >= 0) {
      EXPECT_EQ(Reg(c.reg), c.value);
    }
    EXPECT_EQ(Read(0xFFFF, 1)[0], 0x00);  // no breakpoint byte left behind
  }
  EXPECT_EQ(Read(0x1234, 2), (std::vector<std::uint8_t>{0xEF, 0xBE}));
}

// The board is a Z80: read for it, the Z180's opcodes are the NEG, IM 1 and
// 2-byte NOPs it runs, and a step plants its record after those two bytes.
// Each case ends in a HALT 2 bytes on, where a record planted by the Z180's
// length (3 for TST n, TSTIO and IN0) would never be reached.
TEST_P(SteppingMoreTest, ReadForTheZ80StepLandsWhereTheZ80Goes) {
  if (GetParam().z180) GTEST_SKIP() << "the board is a Z180";
  const std::uint16_t at = Scratch();
  EXPECT_EQ(d().dis().ReadsFor(), Cpu::kZ80);  // the board's name says so
  ASSERT_EQ(Run("CPU Z80"), err::kOk);
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> code;
    std::uint16_t a;  // A afterwards, from A = 05
  } cases[] = {
      {"ED 4C, MLT BC on a Z180", {0xED, 0x4C, 0x76}, 0xFB},
      {"ED 64, TST n on a Z180", {0xED, 0x64, 0x76, 0x00}, 0xFB},
      {"ED 74, TSTIO n on a Z180", {0xED, 0x74, 0x76, 0x00}, 0xFB},
      {"ED 38, IN0 A,(n) on a Z180", {0xED, 0x38, 0x76, 0x00}, 0x05},
      {"ED 76, SLP on a Z180", {0xED, 0x76, 0x76}, 0x05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(d().link().WriteTargetMemory(c.code.data(), static_cast<int>(c.code.size()),
                                           {0, at}),
              err::kOk);
    ASSERT_EQ(Run("R AF 0500"), err::kOk);
    ASSERT_EQ(Run("R BC 0203"), err::kOk);
    ASSERT_EQ(Run("R PC " + Hex(at)), err::kOk);
    ASSERT_EQ(Run("Step"), err::kOk);
    EXPECT_EQ(PC(), at + 2);
    EXPECT_EQ(StatusLine().substr(20, 12), "(breakpoint)");
    EXPECT_EQ(Reg(reg::kAF) >> 8, c.a);
    EXPECT_EQ(Reg(reg::kBC), 0x0203);  // no MLT
    EXPECT_EQ(Read(at + 2, 1)[0], 0x76);  // no breakpoint byte left behind
  }
}

// Read for a Z180, an opcode it traps on has no instruction after it: the
// step plants nothing, so the Z80 of this board runs on to the HALT.
TEST_P(SteppingMoreTest, ReadForTheZ180StepPlantsNothingAfterATrappedOpcode) {
  if (GetParam().z180) GTEST_SKIP() << "a Z180 traps the opcode";
  if (GetParam().firmware) GTEST_SKIP() << kHaltIsNoStop;
  ASSERT_EQ(Run("CPU Z180"), err::kOk);
  const std::uint8_t code[] = {0xDD, 0x00, 0x76};
  ASSERT_EQ(d().link().WriteTargetMemory(code, sizeof code, {0, 0x0040}), err::kOk);
  ASSERT_EQ(Run("R PC 40"), err::kOk);
  ASSERT_EQ(Run("Step"), err::kOk);
  EXPECT_EQ(StatusLine().substr(20, 9), "(halted)\xC4");
  EXPECT_EQ(Read(0x0042, 1)[0], 0x76);
}

INSTANTIATE_TEST_SUITE_P(Boards, SteppingTest, AllBoards(), BoardName);
INSTANTIATE_TEST_SUITE_P(Boards, SteppingMoreTest, WholeSuiteBoards(), BoardName);
INSTANTIATE_TEST_SUITE_P(Boards, NoStopRequestTest, WholeSuiteBoards(), BoardName);

// The built-in monitor's breakpoint instruction is an option of qxemu's.
class ThreeByteBreakpointTest : public RunTest {
 protected:
  void SetUp() override { OpenBoard({"--breakpoint", "CD3800"}); }
};

TEST_F(ThreeByteBreakpointTest, OverlapsOfTableAndSteps) {
  ASSERT_EQ(d().link().BreakpointLength, 3);
  const std::uint16_t at = At("go_stop");
  ASSERT_EQ(Run("B " + Hex(at)), err::kOk);
  EXPECT_EQ(Run("B " + Hex(at + 2)), err::kBreakpointOverlapsAnother);
  EXPECT_EQ(Run("B " + Hex(at - 2)), err::kBreakpointOverlapsAnother);

  SetPC("jr_near");  // the target lies 1 byte past the next instruction
  EXPECT_EQ(Run("Step"), err::kBreakpointOverlapsAnother);
  SetPC("self_jp");
  EXPECT_EQ(Run("Step"), err::kBreakpointOverlapsInstruction);

  // A CALL as the breakpoint instruction stops runs and steps alike.
  SetPC("main");
  ASSERT_EQ(Run("Step"), err::kOk);
  EXPECT_EQ(PC(), At("main") + 3);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(PC(), at);
  EXPECT_EQ(StatusLine().substr(20, 15), "(breakpoint #1)");
  EXPECT_EQ(Read(at, 3), (std::vector<std::uint8_t>{0x00, 0x00, 0x18}));
}

}  // namespace
}  // namespace quarx::testing
