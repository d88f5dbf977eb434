// Conditions, hit counts and logpoints against a qxemu board on a pty,
// through the real serial driver, on a loop that z80asm assembles here.
#include <gtest/gtest.h>

#include <fstream>

#include "../engine/run/run_fixture.h"
#include "../support/status_text.h"
#include "engine/breakpoints.h"
#include "tui/startup.h"

namespace quarx::testing {
namespace {

class BreakpointHits : public RunTest {
 protected:
  BreakpointHits() : RunTest(25, BREAKPOINTS_PROGRAM) {}
  void SetUp() override { OpenBoard(); }
  std::uint8_t B() { return d().regs().block[reg::kBC + 1]; }
  std::uint8_t Counter() { return Read(At("counter"), 1)[0]; }
  std::string Body() { return Hex(At("loop_body")); }
  // Every line of the data window that holds text.
  std::vector<std::string> DataLines() {
    std::vector<std::string> lines;
    for (int r = 0; r < d().DataWindow.height; ++r)
      if (std::string line = DataRow(r); !line.empty()) lines.push_back(line);
    return lines;
  }
};

TEST_F(BreakpointHits, ConditionsOnARegisterAndOnMemoryStopAtTheirPass) {
  // A bare B is the number 0B, as in every expression; 'B is the register.
  ASSERT_EQ(Run("B " + Body() + " IF 'B = 3"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(PC(), At("loop_body"));
  EXPECT_EQ(B(), 3);
  EXPECT_EQ(StatusLine().substr(20, 15), "(breakpoint #1)");

  // New options on the same breakpoint: the byte at counter, a word too.
  ASSERT_EQ(Run("B " + Body() + " IF [" + Hex(At("counter")) + "] >= 7 AND [" +
                Hex(At("counter")) + "].W <> 0"),
            err::kOk);
  EXPECT_EQ(LastDataLine(), "Changed breakpoint #1");
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(B(), 7);
  EXPECT_EQ(Counter(), 7);
  // The breakpoint bytes are out of memory again after every pass.
  EXPECT_EQ(Read(At("loop_body"), 1)[0], 0x00);
}

TEST_F(BreakpointHits, CountsStopOnTheNthPassOrEveryNth) {
  ASSERT_EQ(Run("B " + Body() + " COUNT 5"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(B(), 5);
  ASSERT_EQ(Run("Go"), err::kOk);  // and every pass after it
  EXPECT_EQ(B(), 6);

  ASSERT_EQ(Run("B " + Body() + " COUNT %3"), err::kOk);  // set again: counting starts over
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(B(), 9);
  ASSERT_EQ(Run("B " + Body() + " RESET"), err::kOk);
  EXPECT_EQ(LastDataLine(), "Count of breakpoint #1 reset");
  ASSERT_EQ(Run("Go"), err::kOk);  // three more would be past the loop
  EXPECT_EQ(PC(), At("after_outer") + 1);  // ran to the HALT
}

// Go while tracing runs as single steps: its breakpoints keep their
// conditions, counts and log texts all the same.
TEST_F(BreakpointHits, TracedGoJudgesTheBreakpointsAlike) {
  WorkInDirectory();
  ASSERT_EQ(Run("Trace run.trc"), err::kOk);
  ASSERT_EQ(Run("B " + Hex(At("loop")) + " LOG \"at {'B:u}\""), err::kOk);
  ASSERT_EQ(Run("B " + Body() + " IF [" + Hex(At("counter")) + "] = 3"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(PC(), At("loop_body"));
  EXPECT_EQ(B(), 3);
  EXPECT_EQ(LastDataLine(), "at 2.");  // B before its third INC
  ASSERT_EQ(Run("Trace"), err::kOk);
}

TEST_F(BreakpointHits, ALogpointPrintsEveryPassAndNeverStops) {
  WorkInDirectory();
  ASSERT_EQ(Run("Capture log.cap"), err::kOk);
  ASSERT_EQ(Run("B " + Body() + " LOG \"pass {'B:u} counter={[" + Hex(At("counter")) +
                "]} hl={HL}\""),
            err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(PC(), At("after_outer") + 1);  // ran to the HALT
  const std::string hl = " hl=" + Hex(At("counter"));
  EXPECT_EQ(DataLines().back(), "pass 10. counter=000A" + hl);
  ASSERT_EQ(Run("Capture"), err::kOk);
  std::string expected;
  for (int pass = 1; pass <= 10; ++pass) {
    char line[64];
    std::snprintf(line, sizeof line, "pass %d. counter=%04X%s\n", pass, pass, hl.c_str());
    expected += line;
  }
  EXPECT_EQ(ReadFile(Path("log.cap")), expected);

  // A count on a logpoint logs only the hits it lets through.
  SetPC("main");
  ASSERT_EQ(Run("B " + Body() + " COUNT %5 LOG \"five {'B:u}\""), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(LastDataLine(), "five 10.");
}

TEST_F(BreakpointHits, AConditionThatCannotBeReadStopsWithItsReason) {
  ASSERT_EQ(Run("B " + Body() + " IF 'B = 4 OR NOSUCH = 1"), err::kOk);
  EXPECT_EQ(ComposedError(Run("Go")),
            "Breakpoint #1: the condition cannot be evaluated: NOSUCH: No such symbol");
  EXPECT_EQ(PC(), At("loop_body"));  // stopped at the first hit, and shows it
  EXPECT_EQ(B(), 1);
  EXPECT_EQ(StatusLine().substr(20, 15), "(breakpoint #1)");
  // The parse errors say what was expected where, and change nothing.
  EXPECT_EQ(ComposedError(Run("B " + Body() + " IF 'B =")),
            "Breakpoint options: operand missing at the end");
  EXPECT_EQ(Run("B " + Hex(At("loop")) + " WHEN B = 1"), err::kErrorText);
  EXPECT_EQ(d().breakpoints().BreakpointCount, 1);
}

TEST_F(BreakpointHits, RecordAndPlayGiveTheSameTable) {
  WorkInDirectory();
  const std::vector<std::string> set = {
      "B " + Body() + " IF [" + Hex(At("counter")) + "].W >= 2 AND 'B < 9 COUNT %2",
      "B " + Hex(At("after_loop")) + " LOG \"done {{{'B:u}}} \"\"q\"\" and a text long enough to make the line longer than a typed one\"",
      "B " + Hex(At("leaf")),
  };
  for (const std::string& line : set) ASSERT_EQ(ErrorMessage(Run(line)), "normal") << line;
  ASSERT_EQ(Run("Record bps.cmd B"), err::kOk);
  ASSERT_EQ(Run("Record"), err::kOk);
  const std::string recorded = ReadFile(Path("bps.cmd"));
  EXPECT_EQ(recorded, "B " + Body() + " IF [" + Hex(At("counter")) +
                          "].W >= 2 AND 'B < 9 COUNT %02\n"
                          "B " + Hex(At("after_loop")) +
                          " LOG \"done {{{'B:u}}} \"\"q\"\" and a text long enough to make the line"
                          " longer than a typed one\"\n"
                          "B " + Hex(At("leaf")) + "\n");

  // Played as a user plays it, through the main loop, which stops at the
  // first line that fails (a line too long for its command, say).
  ASSERT_EQ(Run("B -"), err::kOk);
  ASSERT_EQ(Run("Play bps.cmd"), err::kOk);
  console->SetFallback("\rQuit\r", 1);
  MainLoop(d());
  EXPECT_EQ(console->BellCount(), 0) << "a played line failed";
  ASSERT_EQ(Run("Record again.cmd B"), err::kOk);
  ASSERT_EQ(Run("Record"), err::kOk);
  EXPECT_EQ(ReadFile(Path("again.cmd")), recorded);

  // And the played table behaves: the condition first holds on pass 2, so
  // the second hit it lets through is pass 3.
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(B(), 3);
}

// What a breakpoint that does not stop costs on the line: no more than a
// Go from the breakpoint, plus the reads of its memory terms.
TEST_F(BreakpointHits, APassThatDoesNotStopCostsAGoFromTheBreakpoint) {
  ASSERT_EQ(Run("B " + Body()), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  long before = board->Take().Count("exchanges");
  ASSERT_EQ(Run("Go"), err::kOk);  // pass 1 to pass 2
  const long plainGo = board->Take().Count("exchanges") - before;

  // From the start, with the counter at 0: ten passes, then five.
  const auto passes = [&](int stopAt) {
    std::uint8_t zero = 0;
    EXPECT_EQ(d().link().WriteTargetMemory(&zero, 1, {0, At("counter")}), err::kOk);
    SetPC("main");
    EXPECT_EQ(Run("B " + Body() + " IF [" + Hex(At("counter")) + "] = " + Hex(stopAt)), err::kOk);
    const long start = board->Take().Count("exchanges");
    EXPECT_EQ(Run("Go"), err::kOk);
    EXPECT_EQ(B(), stopAt);
    return board->Take().Count("exchanges") - start;
  };
  const long ten = passes(10), five = passes(5);
  ASSERT_EQ((ten - five) % 5, 0);
  const long perPass = (ten - five) / 5;
  std::printf("exchanges: a Go from the breakpoint %ld, a pass that does not stop %ld\n", plainGo,
              perPass);
  EXPECT_LE(perPass, plainGo + 1);
  EXPECT_GT(perPass, 1);
}

}  // namespace
}  // namespace quarx::testing
