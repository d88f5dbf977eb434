// The breakpoint table on the simulation target: numbering, overlaps,
// limits, the Break command's forms, recording, viewer clicks and the mark
// in disassembly lines.
#include <gtest/gtest.h>

#include "tui/viewer_hooks.h"
#include "tui/disassembly_row.h"
#include "engine/breakpoints.h"
#include "run_fixture.h"
#include "tui/viewer_rows.h"
#include "tui/keys.h"
#include "engine/disassembler.h"

namespace quarx::testing {
namespace {

// Opens the simulation target afresh for each test, so no qxemu board is needed. Commands go in
// through Run as typed lines, while table() reaches the same table directly, to check it or to
// force a state.
class BreakpointsTest : public RunTest {
 protected:
  void SetUp() override { OpenSimulation(); }
  Breakpoints& table() { return d().breakpoints(); }
  // Numbers come back in table order, unsorted, so a test sees position and number together.
  std::vector<int> Numbers() {
    std::vector<int> numbers;
    for (int i = 0; i < table().BreakpointCount; ++i)
      numbers.push_back(table().BreakpointTable[i].number);
    return numbers;
  }
};

TEST_F(BreakpointsTest, FreedNumberIsReusedAndListedLast) {
  for (const char* line : {"B 100", "B 101", "B 102"}) ASSERT_EQ(Run(line), err::kOk);
  EXPECT_EQ(LastDataLine(), "Inserted breakpoint #3");
  ASSERT_EQ(Run("B -#1"), err::kOk);
  EXPECT_EQ(LastDataLine(), "Removed breakpoint #1");
  ASSERT_EQ(Run("B 200"), err::kOk);
  EXPECT_EQ(LastDataLine(), "Inserted breakpoint #1");
  // Removing #1 left 2, 3; the new breakpoint took the freed 1 but went in at the end, index 2.
  EXPECT_EQ(Numbers(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(table().BreakpointTable[2].address.offset, 0x200);
}

TEST_F(BreakpointsTest, BreakAloneRunsTheBreakpointsDialog) {
  ASSERT_EQ(Run("B 100"), err::kOk);
  console->PushKey(key::kEsc);  // left at once: nothing changes
  EXPECT_EQ(Run("B"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_EQ(Numbers(), (std::vector<int>{1}));
  // Add... asks for the address, the dialog opens again on the new table,
  // Delete removes the number typed, and Esc leaves.
  console->PushKey(AltKeyOf('a'));
  // All keys are queued before the command runs; the dialog takes them in order, and an empty
  // script afterwards proves none was left over.
  console->PushKeys("200\r");
  console->PushKeys("1");
  console->PushKey(AltKeyOf('d'));
  console->PushKey(key::kEsc);
  // Trailing blanks and tabs still count as Break without an argument.
  EXPECT_EQ(Run("Break \t"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_EQ(Numbers(), (std::vector<int>{2}));
  EXPECT_EQ(table().BreakpointTable[0].address.offset, 0x200);
}

TEST_F(BreakpointsTest, OverlapsFollowTheBreakpointLength) {
  struct Case {
    int length;
    const char* second;
    Status expected;
  };
  // With length 3 a breakpoint at 100 covers 100 to 102: one at 102 or at FE (FE to 100) shares a
  // byte, while 103 and FD (FD to FF) just touch. The very same address has its own error.
  const Case cases[] = {
      {1, "B 101", err::kOk},
      {1, "B FF", err::kOk},
      {3, "B 102", err::kBreakpointOverlapsAnother},
      {3, "B FE", err::kBreakpointOverlapsAnother},
      {3, "B 103", err::kOk},
      {3, "B FD", err::kOk},
      {1, "B 100", err::kDuplicateBreakpoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    // Zeroing the count empties the table; otherwise the next case's B 100 would be a duplicate.
    table().BreakpointCount = 0;
    d().link().BreakpointLength = c.length;
    ASSERT_EQ(Run("B 100"), err::kOk);
    EXPECT_EQ(Run(c.second), c.expected);
    EXPECT_EQ(table().BreakpointCount, c.expected == err::kOk ? 2 : 1);
  }
}

TEST_F(BreakpointsTest, TheHundredAndFirstFindsNoStorage) {
  for (int i = 0; i < Breakpoints::kMaxBreakpoints; ++i)
    ASSERT_EQ(Run("B " + Hex(0x1000 + i)), err::kOk);
  EXPECT_EQ(Run("B 2000"), err::kNoBreakpointStorage);
  EXPECT_EQ(table().BreakpointCount, 100);
}

TEST_F(BreakpointsTest, RemovalErrors) {
  ASSERT_EQ(Run("B 100"), err::kOk);
  // Missing, zero, unused and unreadable numbers, and an address without a breakpoint, all give
  // one error.
  for (const char* line : {"B -#", "B -#0", "B -#7", "B -#x", "B -200"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(line), err::kNoSuchBreakpoint);
  }
  // Lengthened after insertion, the breakpoint at 100 now covers 101 too. Naming 101 is an
  // overlap, not a removal: only the start address removes it.
  d().link().BreakpointLength = 2;
  EXPECT_EQ(Run("B -101"), err::kBreakpointOverlapsAnother);
  EXPECT_EQ(Run("B -100"), err::kOk);
  EXPECT_EQ(table().BreakpointCount, 0);
}

TEST_F(BreakpointsTest, RemoveAllEvenWhenEmpty) {
  EXPECT_EQ(Run("B -"), err::kOk);
  EXPECT_EQ(LastDataLine(), "Removed all breakpoints");
  ASSERT_EQ(Run("B 100"), err::kOk);
  ASSERT_EQ(Run("B 200"), err::kOk);
  EXPECT_EQ(Run("B -  "), err::kOk);
  EXPECT_EQ(table().BreakpointCount, 0);
}

TEST_F(BreakpointsTest, BadAddressIsTheEvaluatorsError) {
  EXPECT_NE(Run("B nosuchsymbol"), err::kOk);
  EXPECT_EQ(table().BreakpointCount, 0);
}

TEST_F(BreakpointsTest, RecordingWritesBreakpointsThatPlayBack) {
  ASSERT_EQ(Run("B 100"), err::kOk);
  ASSERT_EQ(Run("B 0A123"), err::kOk);
  const std::string file = Path("bp.cmd");
  ASSERT_EQ(Run("Record " + file + " B"), err::kOk);
  ASSERT_EQ(Run("Stop"), err::kOk);
  const std::string text = ReadFile(file);
  EXPECT_EQ(text, "B 0100\nB 0A123\n");

  // The table must be empty before playback, or the recorded lines would meet their own
  // breakpoints as duplicates.
  ASSERT_EQ(Run("B -"), err::kOk);
  RunLines(text);
  ASSERT_EQ(table().BreakpointCount, 2);
  EXPECT_EQ(table().BreakpointTable[1].address.offset, 0xA123);
}

TEST_F(BreakpointsTest, ViewerClickTogglesTheRowsBreakpoint) {
  TextWindow& viewer = d().ViewerWindow;
  // Puts address 0100 on viewer row 2, the row clicked below; drawing again refreshes the mark
  // after the table changes.
  auto draw = [&] { ASSERT_EQ(DisassembleLine(d(), 0, {0, 0x100}, 2, viewer), err::kOk); };
  draw();
  EXPECT_EQ(WindowRow(viewer, 2).substr(22, 2), "  ");
  d().ui().MouseRow = viewer.top + 2;
  d().ui().MouseColumn = viewer.left + 10;
  // Only the button's release is taken, and it merely fills CommandBuffer; the test has to run the
  // line itself.
  EXPECT_EQ(ViewerClick(d(), key::kMouseDown), -1);
  ASSERT_EQ(ViewerClick(d(), key::kMouseUp), 0);
  EXPECT_STREQ(d().CommandBuffer, "B  0100");
  ASSERT_EQ(Run(d().CommandBuffer), err::kOk);
  draw();
  EXPECT_EQ(WindowRow(viewer, 2).substr(23, 1), "*");
  ASSERT_EQ(ViewerClick(d(), key::kMouseUp), 0);
  EXPECT_STREQ(d().CommandBuffer, "B -0100");
  ASSERT_EQ(Run(d().CommandBuffer), err::kOk);
  EXPECT_EQ(table().BreakpointCount, 0);

  // Rows without an address, and clicks outside the viewer, are not taken.
  d().ui().MouseRow = viewer.top + 3;
  EXPECT_EQ(ViewerClick(d(), key::kMouseUp), -1);
  d().ui().MouseRow = viewer.top - 1;
  EXPECT_EQ(ViewerClick(d(), key::kMouseUp), -1);
}

TEST_F(BreakpointsTest, StopReasonNamesTheTableBreakpoint) {
  ASSERT_EQ(Run("B 100"), err::kOk);
  ASSERT_EQ(Run("B 180"), err::kOk);
  auto& block = d().regs().block;
  block[reg::kStopState] = 1;
  // The PC is stored low byte first: 80, 01 is 0180, the address of breakpoint #2.
  block[reg::kPC] = 0x80;
  block[reg::kPC + 1] = 0x01;
  // The block is written directly, so Changed must follow before the status line is read.
  d().regs().Changed();
  EXPECT_EQ(StatusLine().substr(20, 15), "(breakpoint #2)");
  block[reg::kPC] = 0x81;  // a step's own breakpoint: no number
  d().regs().Changed();
  // Thirteen characters take in the one after the closing bracket, proving that no number follows.
  EXPECT_EQ(StatusLine().substr(20, 13), "(breakpoint)\xC4");
}

}  // namespace
}  // namespace quarx::testing
