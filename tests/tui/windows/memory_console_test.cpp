/*
 * Checks MemoryConsole from both sides: the key script it hands to a WindowSystem, and the cells,
 * cursor and bell count it records from one.
 */
#include "tui/memory_console.h"

#include <gtest/gtest.h>

#include <string>

#include "tui/window_system.h"

namespace quarx {
namespace {

TEST(MemoryConsoleTest, ScriptThatRunsOutGivesTheFallbackOnceThenAborts) {
  auto owned = std::make_unique<MemoryConsole>();
  // The console moves into the window system but stays the same object, so this reference holds as
  // long as ui lives.
  MemoryConsole& console = *owned;
  WindowSystem ui(std::move(owned));
  ASSERT_EQ(ui.WindowSystemInit(0), 25);
  console.PushKeys("x");
  std::string typed;
  // One scripted key and the five characters of the fallback make six; the seventh read aborts.
  for (int i = 0; i < 6; ++i) typed += static_cast<char>(ui.GetKey());
  EXPECT_EQ(typed, "xQuit\r");
  EXPECT_DEATH(ui.GetKey(), "key script has run out");
}

TEST(MemoryConsoleTest, PresentedCellsAreReadBack) {
  auto owned = std::make_unique<MemoryConsole>(30, 80);
  MemoryConsole& console = *owned;
  WindowSystem ui(std::move(owned));
  ASSERT_EQ(ui.WindowSystemInit(25), 25);
  ui.ScreenPutCell(24, 79, '\xC4', 0x1E);
  EXPECT_EQ(console.RowText(24), std::string(80, ' '));  // not presented yet
  ui.ScreenSetCursor(3, 4);
  ui.Flush();
  EXPECT_EQ(console.RowText(24), std::string(79, ' ') + "\xC4");
  EXPECT_EQ(console.At(24, 79), (Cell{0xC4, 0x1E}));
  // The grid has 25 rows on a terminal of 30, so row 25 is not presented and keeps its default
  // cell.
  EXPECT_EQ(console.At(25, 0), Cell{});  // below the grid
  EXPECT_EQ(console.PresentedRows(), 25);
  EXPECT_EQ(console.CursorRow(), 3);
  EXPECT_EQ(console.CursorColumn(), 4);
  EXPECT_EQ(console.PresentCount(), 1);
  ui.Beep();
  EXPECT_EQ(console.BellCount(), 1);
}

}  // namespace
}  // namespace quarx
