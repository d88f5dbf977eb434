#include <gtest/gtest.h>

#include "test_debugger.h"

namespace quarx {
namespace {

TEST(ScreenLayout, WindowsShareTheRowsByHeight) {
  struct Case {
    int terminalRows, lines, viewer, data;
  } cases[] = {{25, 0, 9, 9}, {43, 0, 18, 18}, {50, 0, 21, 22}, {60, 0, 21, 22},
               {50, 25, 9, 9}, {50, 43, 18, 18}, {45, 50, 18, 18}};
  for (const Case& c : cases) {
    auto console = std::make_unique<MemoryConsole>(c.terminalRows, 80);
    Debugger d(std::move(console));
    d.settings.ScreenLines = c.lines;
    ASSERT_EQ(LayoutScreen(d), err::kOk);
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
  EXPECT_EQ(t.Row(13).substr(0, 79), std::string(79, '\xC4'));
  EXPECT_EQ(t.Row(24).substr(0, 34), "F1=help F2=dump F3=disasm F4=view ");
  EXPECT_EQ(t.d().ui().ScreenGetCell(24, 0).attr, t.d().settings.MenuHighlight);
  EXPECT_EQ(t.d().ui().ScreenGetCell(24, 2).attr, t.d().settings.MenuColor);
  EXPECT_EQ(t.d().ui().ScreenGetCell(5, 0).attr, t.d().settings.MainColor);
}

TEST(ScreenLayout, TooSmallATerminalIsFatal) {
  Debugger d(std::make_unique<MemoryConsole>(24, 80));
  EXPECT_EQ(LayoutScreen(d), err::kFatalError);
  Debugger narrow(std::make_unique<MemoryConsole>(25, 79));
  EXPECT_EQ(LayoutScreen(narrow), err::kFatalError);
}

}  // namespace
}  // namespace quarx
