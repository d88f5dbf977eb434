#include <gtest/gtest.h>

#include "commands/dispatcher.h"
#include "tui/startup.h"
#include "target/link.h"
#include "engine/watches.h"
#include "tui/viewer.h"
#include "../../support/test_debugger.h"
#include "engine/registers.h"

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

// The screen is as wide as the terminal, up to what window coordinates
// hold: the bars, the register, status and command windows take every
// column, the viewer and data windows all but the scroll bar's.
TEST(ScreenLayout, WindowsTakeTheTerminalsWidth) {
  struct Case {
    int terminal, columns;
  } cases[] = {{80, 80}, {81, 81}, {120, 120}, {255, 255}, {300, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    Debugger d(std::make_unique<MemoryConsole>(25, c.terminal));
    ASSERT_EQ(LayoutScreen(d), err::kOk);
    for (const TextWindow* w : {&d.MenuBarWindow, &d.RegisterWindow, &d.StatusWindow,
                                &d.CommandWindow})
      EXPECT_EQ(w->width, c.columns);
    for (const TextWindow* w : {&d.ViewerWindow, &d.ViewerStatusWindow, &d.DataWindow})
      EXPECT_EQ(w->width, c.columns - 1);
    EXPECT_EQ(d.ScrollBarWindow.left, c.columns - 1);
    WindowSystem& ui = d.ui();
    EXPECT_EQ(ui.RowText(3), std::string(c.columns, '\xC4'));
    EXPECT_EQ(ui.RowText(13), std::string(c.columns - 1, '\xC4') + " ");
    for (int row : {0, 24}) EXPECT_EQ(ui.ScreenGetCell(row, c.columns - 1).attr, d.settings.MenuColor);
  }
}

// Watches in the register window have the columns right of the registers;
// at 80 columns they are squeezed into what is left.
TEST(ScreenLayout, RegisterWindowWatchesUseTheWidth) {
  for (int columns : {80, 120}) {
    SCOPED_TRACE(columns);
    Debugger d(std::make_unique<MemoryConsole>(25, columns));
    ASSERT_EQ(LayoutScreen(d), err::kOk);
    ASSERT_EQ(d.link().LinkOpen(0, 0), kLinkSimulation);
    d.regs().Changed();
    ASSERT_EQ(ExecuteCommand(d, "Watch 100 4 u r"), err::kOk);
    ASSERT_EQ(ExecuteCommand(d, "Watch 104 2 x r"), err::kOk);
    const int end = d.RegisterTextEnd;
    auto watch = [&](int row) {
      std::string text = d.ui().RowText(1 + row).substr(end);
      return text.erase(text.find_last_not_of(' ') + 1);
    };
    if (columns == 80) {
      EXPECT_EQ(watch(0), "  1) 01");
    } else {
      EXPECT_EQ(watch(0), "  1) 0100 = 0. 0. 0. 0.");
      EXPECT_EQ(watch(1), "  2) 0104 = 00 00");
    }
  }
}

TEST(ScreenLayout, TooSmallATerminalIsFatal) {
  Debugger d(std::make_unique<MemoryConsole>(24, 80));
  EXPECT_EQ(LayoutScreen(d), err::kFatalError);
  Debugger narrow(std::make_unique<MemoryConsole>(25, 79));
  EXPECT_EQ(LayoutScreen(narrow), err::kFatalError);
}

TEST(ScreenLayout, AResizeThatKeepsTheRowsKeepsTheScreen) {
  testing::TestDebugger t;
  ASSERT_EQ(t.d().link().LinkOpen(0, 0), kLinkSimulation);
  t.d().regs().Changed();
  ASSERT_EQ(t.Run("Value 1234"), err::kOk);
  const std::string registers = t.Row(1), data = t.LastDataLine();
  ASSERT_NE(data, "");
  t.console().Resize(25, 100);
  ScreenResized(t.d());
  EXPECT_EQ(t.Row(1).substr(0, 80), registers);  // laid out 100 wide, the text kept
  EXPECT_EQ(t.LastDataLine(), data);
}

// A resize to another width lays the screen out again and keeps what it
// showed; back at 80 columns every row is as it was.
TEST(ScreenLayout, AResizeToAnotherWidthLaysTheScreenOutAgain) {
  testing::TestDebugger t;
  ASSERT_EQ(t.d().link().LinkOpen(0, 0), kLinkSimulation);
  t.d().regs().Changed();
  t.d().viewer().RefreshForPC();
  ASSERT_EQ(t.Run("Watch 100 1 u r"), err::kOk);
  ASSERT_EQ(t.Run("Value 1234"), err::kOk);
  WindowGoto(t.d().CommandWindow, 0, 0);
  wprintf(t.d().CommandWindow, "\r>Dump 1");  // a line being typed
  std::vector<std::string> before;
  for (int r = 0; r < 25; ++r) before.push_back(t.Row(r));

  t.console().Resize(25, 120);
  ScreenResized(t.d());
  EXPECT_EQ(t.d().DataWindow.width, 119);
  EXPECT_EQ(t.d().ScrollBarWindow.left, 119);
  for (int r = 0; r < 25; ++r) {
    SCOPED_TRACE(r);
    const std::string row = t.Row(r);
    ASSERT_EQ(row.size(), 120u);
    if (r == 0 || r == 24) continue;  // the bars: their own tests
    if (r == 3 || r == 13)            // rules: on to the new end
      EXPECT_EQ(row.substr(79), std::string(r == 3 ? 41 : 40, '\xC4') + (r == 3 ? "" : " "));
    else if (r >= 4 && r < 23)        // the scroll bar's old column is the text's now
      EXPECT_EQ(row.substr(0, 79), before[r].substr(0, 79));
    else
      EXPECT_EQ(row.substr(0, 80), before[r]);
  }

  t.console().Resize(25, 80);
  ScreenResized(t.d());
  for (int r = 0; r < 25; ++r) EXPECT_EQ(t.Row(r), before[r]) << r;
}

// A new layout would lose a dialog open over the screen: the new width
// comes at the main loop's next prompt, once the dialog is closed.
TEST(ScreenLayout, AResizeUnderADialogWaitsForThePrompt) {
  testing::TestDebugger t;
  TextWindow box{&t.d().ui()};
  box.top = 5;
  box.left = 20;
  box.height = 5;
  box.width = 40;
  ASSERT_EQ(WindowOpen(box, 2, "Box"), err::kOk);
  t.console().Resize(25, 120);
  ScreenResized(t.d());
  EXPECT_EQ(t.d().DataWindow.width, 79);
  EXPECT_NE(t.Row(4).find(" Box "), std::string::npos);
  ASSERT_EQ(WindowClose(box), err::kOk);
  t.console().PushKeys("Quit\r");
  MainLoop(t.d());
  EXPECT_EQ(t.d().DataWindow.width, 119);
  EXPECT_EQ(t.Row(3).substr(100), std::string(20, '\xC4'));
}

TEST(ScreenLayout, AResizeThatChangesTheRowsDrawsTheScreenAgain) {
  testing::TestDebugger t(50);
  ASSERT_EQ(t.d().link().LinkOpen(0, 0), kLinkSimulation);
  t.d().settings.ScreenLines = 50;
  ASSERT_EQ(LayoutScreen(t.d()), err::kOk);
  ASSERT_EQ(t.d().settings.ScreenLines, 50);
  t.console().Resize(30, 100);
  ScreenResized(t.d());
  EXPECT_EQ(t.d().settings.ScreenLines, 25);
  EXPECT_EQ(t.d().CommandWindow.top, 23);
  EXPECT_EQ(t.WindowRow(t.d().RegisterWindow, 0).substr(0, 8), " A   BC ");
  EXPECT_NE(t.WindowRow(t.d().ViewerWindow, 0).find("NOP"), std::string::npos);
}

}  // namespace
}  // namespace quarx
