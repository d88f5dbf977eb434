/*
 * Checks the screen layer below the windows: choosing a grid height, shutting down, drawing on
 * cells, saving and restoring rectangles, and presenting. Drawing changes the grid of the
 * WindowSystem, and tests read it back there without a flush. The last test covers the tables
 * between code page 437 and Unicode, which the screen and the typed keys rely on.
 */
#include <string>
#include <vector>

#include "base/status.h"
#include "base/cp437.h"
#include "tui/keys.h"
#include "ui_fixture.h"

namespace quarx {
namespace {

TEST(WindowSystemInitTest, HeightsWithinTheTerminal) {
  struct Case {
    int terminalRows, lines, rows;
  };
  // The grid is 25, 43 or 50 rows high. A request that does not fit falls to the next lower
  // height: 50 on a terminal of 45 rows gives 43. With 0 or an unknown number such as 7, the
  // highest that fits is taken.
  const Case cases[] = {
      {25, 0, 25}, {30, 0, 25}, {43, 0, 43}, {49, 0, 43}, {60, 0, 50},
      {60, 25, 25}, {60, 43, 43}, {60, 50, 50}, {45, 50, 43}, {30, 50, 25}, {60, 7, 50},
  };
  for (const Case& c : cases) {
    WindowSystem ui(std::make_unique<MemoryConsole>(c.terminalRows, 80));
    EXPECT_EQ(ui.WindowSystemInit(c.lines), c.rows) << c.terminalRows << " " << c.lines;
    EXPECT_EQ(ui.Rows(), c.rows);
    EXPECT_EQ(ui.RowText(c.rows - 1).size(), 80u);
  }
}

TEST(WindowSystemInitTest, SmallTerminalIsFatalWithAMessage) {
  // Each size misses the minimum by one, in rows or in columns.
  for (auto [rows, columns] : {std::pair{24, 80}, std::pair{25, 79}}) {
    WindowSystem ui(std::make_unique<MemoryConsole>(rows, columns));
    EXPECT_EQ(ui.WindowSystemInit(0), err::kFatalError);
    EXPECT_NE(ui.InitError().find("at least 80 columns and 25 rows"), std::string::npos);
  }
}

TEST(WindowSystemInitTest, ShutdownClosesWindowsAndRestoresTheCursor) {
  WindowSystem ui(std::make_unique<MemoryConsole>(50, 80));
  ui.WindowSystemInit(25);
  TextWindow w{&ui};
  w.top = 40;
  w.left = 1;
  w.height = 2;
  w.width = 10;
  // The window covers rows 40 and 41 with a border to row 42, so it needs the 50-row grid.
  // Shutdown has to close it and go back to 25 rows.
  ASSERT_EQ(ui.WindowSystemInit(50), 50);
  ASSERT_EQ(WindowOpen(w, 1, nullptr), 0);
  ui.ScreenSetCursor(41, 3);
  ui.CursorShape(CursorStyle::kHalfBlock);
  ui.WindowSystemShutdown();
  EXPECT_EQ(ui.stackHead, nullptr);
  EXPECT_EQ(ui.Rows(), 25);
  EXPECT_EQ(ui.CursorRow(), 0);
  EXPECT_EQ(ui.CurrentCursorShape(), CursorStyle::kNormal);
}

TEST(WindowSystemInitTest, WithoutATerminalNothingWaits) {
  WindowSystem ui(nullptr);
  EXPECT_EQ(ui.WindowSystemInit(0), err::kFatalError);
  EXPECT_EQ(ui.InitError(), "No terminal to show the screen on");
  ui.Flush();
  // Esc stands in for a key, so a caller that waits for input gets an answer instead of hanging.
  // The same object works once a console is attached.
  EXPECT_EQ(ui.GetKey(), key::kEsc);
  ui.AttachConsole(std::make_unique<MemoryConsole>());
  EXPECT_EQ(ui.WindowSystemInit(0), 25);
}

class ScreenTest : public UiTest {};

TEST_F(ScreenTest, BoxStyles) {
  struct Case {
    int style;
    const char* top;
    const char* middle;
    const char* bottom;
  };
  const Case cases[] = {
      {0, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},
      {1, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
      {2, "\xDB\xDB\xDB\xDB", "\xDB  \xDB", "\xDB\xDB\xDB\xDB"},
  };
  for (const Case& c : cases) {
    ui->ScreenFill(' ', 0x07, 0, 0, 24, 79);
    // The bounds are inclusive: rows 2 to 4 and columns 3 to 6 give a box of three by four cells.
    // Its inside is left as it was.
    ui->ScreenBox(c.style, 0x1E, 2, 3, 4, 6);
    EXPECT_EQ(Text(2, 3, 6), c.top);
    EXPECT_EQ(Text(3, 3, 6), c.middle);
    EXPECT_EQ(Text(4, 3, 6), c.bottom);
    EXPECT_EQ(ui->ScreenGetCell(4, 6).attr, 0x1E);
  }
}

TEST_F(ScreenTest, ScrollUpMovesOnlyTheRectangle) {
  for (int r = 0; r < 25; ++r) ui->ScreenFill(static_cast<std::uint8_t>('a' + r), 0x07, r, 0, r, 79);
  // Moves rows 1 to 4 up by two in columns 10 to 12 only. Row 1 takes the d of row 3, row 2 the e
  // of row 4, and rows 3 and 4 are blanked in 0x30. Columns 9 and 13 keep their letters.
  ui->ScreenScrollUp(2, 1, 10, 4, 12, 0x30);
  EXPECT_EQ(Text(1, 9, 13), "bdddb");
  EXPECT_EQ(Text(2, 9, 13), "ceeec");
  EXPECT_EQ(Text(3, 9, 13), "d   d");
  EXPECT_EQ(Text(4, 9, 13), "e   e");
  EXPECT_EQ(ui->ScreenGetCell(4, 11).attr, 0x30);
}

TEST_F(ScreenTest, SaveAndRestoreRectangles) {
  ui->ScreenPutCell(1, 1, 'x', 0x12);
  ui->ScreenPutCell(2, 2, 'y', 0x34);
  std::vector<std::uint8_t> saved;
  ui->ScreenSaveRect(saved, 1, 1, 2, 2);
  // Cells are stored row by row, the character first and then its attribute.
  EXPECT_EQ(saved, (std::vector<std::uint8_t>{'x', 0x12, ' ', 0x07, ' ', 0x07, 'y', 0x34}));
  ui->ScreenFill('#', 0x70, 0, 0, 5, 5);
  ui->ScreenRestoreRect(saved, 1, 1, 2, 2);
  EXPECT_EQ(Text(1, 0, 3), "#x #");
  EXPECT_EQ(Text(2, 0, 3), "# y#");
  // A short buffer restores what it holds and nothing else.
  ui->ScreenRestoreRect({'z', 0x07}, 5, 5, 9, 9);
  EXPECT_EQ(Text(5, 4, 6), "#z ");
}

TEST_F(ScreenTest, CellsOffTheGridAreIgnored) {
  ui->ScreenPutCell(-1, 0, 'x', 0x07);
  ui->ScreenPutCell(25, 0, 'x', 0x07);
  ui->ScreenPutCell(0, 80, 'x', 0x07);
  ui->ScreenFill('x', 0x07, -5, -5, 30, 100);
  EXPECT_EQ(ui->ScreenGetCell(-1, -1), Cell{});
  EXPECT_EQ(ui->ScreenGetCell(24, 79).ch, 'x');
  ui->ScreenBox(7, 0x07, -1, -1, 30, 90);  // unknown style: double line
  std::vector<std::uint8_t> saved;
  ui->ScreenSaveRect(saved, 23, 78, 26, 81);
  // The size follows the rectangle asked for, not the part on the grid: 4 rows by 4 columns by 2
  // bytes is 32.
  EXPECT_EQ(saved.size(), 32u);
}

TEST_F(ScreenTest, FlushSometimesPresentsAFewTimesASecond) {
  std::uint32_t now = 100;
  ui->tickSource = [&] { return now; };
  ui->Flush();
  const int base = console->PresentCount();
  // The flush was at tick 100, so 101 to 103 are too early and 104 is the first tick that presents
  // again.
  for (int i = 0; i < 3; ++i) {
    ++now;
    ui->FlushSometimes();
  }
  EXPECT_EQ(console->PresentCount(), base);
  ++now;
  ui->FlushSometimes();
  EXPECT_EQ(console->PresentCount(), base + 1);
}

TEST(Cp437Test, TableAndTypedCharacters) {
  struct Case {
    std::uint8_t code;
    char32_t ch;
  };
  const Case cases[] = {{0x00, U' '}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x41, U'A'},
                        {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'},
                        {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xB0, U'\u2591'}, {0xFB, U'\u221A'},
                        {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.ch) << int(c.code);
    // The way back is not checked for the control range: code 0x00 shows as a space, for example,
    // and a space belongs to 0x20.
    if (c.code >= 0x20 && c.code != 0x7F) {
      EXPECT_EQ(UnicodeToCp437(c.ch), c.code) << int(c.code);
    }
  }
  // The counter is an int because an 8-bit one would wrap after 0xFF and never end the loop. The
  // round trip also proves that no two upper codes share a character.
  for (int code = 0x80; code <= 0xFF; ++code)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  // Code 0xE1 is shown as the sharp s, but a typed beta is accepted for it too.
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // typed beta
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);    // no euro sign in the code page
}

}  // namespace
}  // namespace quarx
