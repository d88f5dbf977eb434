/*
 * Checks how LayoutScreen divides the terminal's rows among the windows, and what ScreenResized
 * keeps or draws again when the terminal changes size. Some tests read the window rectangles
 * straight from the debugger, others read characters and colours back from the in-memory console.
 * ScreenLines works both ways: a test may set the height it wants there, and LayoutScreen leaves
 * in it the height really used.
 */
#include <gtest/gtest.h>

#include "link/link.h"
#include "test_debugger.h"
#include "z80/registers.h"

namespace quarx {
namespace {

TEST(ScreenLayout, WindowsShareTheRowsByHeight) {
  // With lines at 0 the terminal decides. In 50 rows the viewer starts at row 4 and takes 21, its
  // status line takes 1 and the data window 22, so the command window starts at 4 + 21 + 1 + 22 =
  // 48. A request for 50 lines on 45 rows falls back to the 43-line layout.
  struct Case {
    int terminalRows, lines, viewer, data;
  } cases[] = {{25, 0, 9, 9}, {43, 0, 18, 18}, {50, 0, 21, 22}, {60, 0, 21, 22},
               {50, 25, 9, 9}, {50, 43, 18, 18}, {45, 50, 18, 18}};
  for (const Case& c : cases) {
    auto console = std::make_unique<MemoryConsole>(c.terminalRows, 80);
    Debugger d(std::move(console));
    d.settings.ScreenLines = c.lines;
    ASSERT_EQ(LayoutScreen(d), err::kOk);
    // Read back after the layout, because a 0 or a height the terminal cannot hold has been
    // replaced by then.
    int rows = d.settings.ScreenLines;
    SCOPED_TRACE(rows);
    EXPECT_EQ(d.ViewerWindow.top, 4);
    EXPECT_EQ(d.ViewerWindow.height, c.viewer);
    EXPECT_EQ(d.ViewerStatusWindow.top, 4 + c.viewer);
    EXPECT_EQ(d.DataWindow.top, 5 + c.viewer);
    EXPECT_EQ(d.DataWindow.height, c.data);
    EXPECT_EQ(d.CommandWindow.top, rows - 2);
    EXPECT_EQ(d.ScrollBarWindow.height, c.viewer + 1 + c.data);
    EXPECT_EQ(d.ScrollBarWindow.left, 79);
    EXPECT_EQ(d.DataWindow.width, 79);
  }
}

TEST(ScreenLayout, DrawsRulesAndTheFunctionKeyBar) {
  testing::TestDebugger t;
  EXPECT_EQ(t.Row(3), std::string(80, '\xC4'));
  // The last column of this row belongs to the scroll bar, so the rule is 79 wide here.
  EXPECT_EQ(t.Row(13).substr(0, 79), std::string(79, '\xC4'));
  EXPECT_EQ(t.Row(24).substr(0, 34), "F1=help F2=dump F3=disasm F4=view ");
  // Column 0 is the F of "F1" and column 2 the equals sign: the key's name is highlighted, what
  // follows is in the plain menu colour.
  EXPECT_EQ(t.d().ui().ScreenGetCell(24, 0).attr, t.d().settings.MenuHighlight);
  EXPECT_EQ(t.d().ui().ScreenGetCell(24, 2).attr, t.d().settings.MenuColor);
  EXPECT_EQ(t.d().ui().ScreenGetCell(5, 0).attr, t.d().settings.MainColor);
}

TEST(ScreenLayout, TooSmallATerminalIsFatal) {
  Debugger d(std::make_unique<MemoryConsole>(24, 80));
  // 25 rows by 80 columns is the least that works: one row less fails here, one column less below.
  EXPECT_EQ(LayoutScreen(d), err::kFatalError);
  Debugger narrow(std::make_unique<MemoryConsole>(25, 79));
  EXPECT_EQ(LayoutScreen(narrow), err::kFatalError);
}

TEST(ScreenLayout, AResizeThatKeepsTheRowsKeepsTheScreen) {
  testing::TestDebugger t;
  ASSERT_EQ(t.d().link().LinkOpen(0, 0), kLinkSimulation);
  t.d().regs().ShowRegisters(&t.d().RegisterWindow);
  ASSERT_EQ(t.Run("Value 1234"), err::kOk);
  const std::string registers = t.Row(1), data = t.LastDataLine();
  ASSERT_NE(data, "");
  t.console().Resize(25, 100);
  ScreenResized(t.d());
  EXPECT_EQ(t.Row(1).substr(0, 80), registers);  // laid out 100 wide, the text kept
  EXPECT_EQ(t.LastDataLine(), data);
}

TEST(ScreenLayout, AResizeThatChangesTheRowsDrawsTheScreenAgain) {
  testing::TestDebugger t(50);
  ASSERT_EQ(t.d().link().LinkOpen(0, 0), kLinkSimulation);
  t.d().settings.ScreenLines = 50;
  ASSERT_EQ(LayoutScreen(t.d()), err::kOk);
  ASSERT_EQ(t.d().settings.ScreenLines, 50);
  // 30 rows are too few for the 43-line layout, so the screen drops to 25 lines and the command
  // window to row 23.
  t.console().Resize(30, 100);
  ScreenResized(t.d());
  EXPECT_EQ(t.d().settings.ScreenLines, 25);
  EXPECT_EQ(t.d().CommandWindow.top, 23);
  EXPECT_EQ(t.WindowRow(t.d().RegisterWindow, 0).substr(0, 8), " A   BC ");
  EXPECT_NE(t.WindowRow(t.d().ViewerWindow, 0).find("NOP"), std::string::npos);
}

}  // namespace
}  // namespace quarx
