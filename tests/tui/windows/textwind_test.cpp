/*
 * Checks text windows from opening to closing: borders, titles, formatted output and the stack of
 * open windows. WindowOpen saves the cells under the window, draws it and links it at the head of
 * the stack; WindowClose puts the cells back and unlinks it. Between the two, wprintf writes at
 * the window's own output position, which is separate from the screen cursor, and interprets
 * control characters and colour markers.
 */
#include <string>

#include "base/status.h"
#include "ui_fixture.h"

namespace quarx {
namespace {

class TextwindTest : public UiTest {};

TEST_F(TextwindTest, ControlCharactersMoveTheOutputPosition) {
  struct Case {
    const char* text;
    int column;
    const char* shown;  // first ten interior cells of row 0
  };
  // BS moves back without erasing, so in the first case X lands on the c. Tabs stop at multiples
  // of 8: from column 2 the next stop is 8, the c goes there and the position ends at 9.
  const Case cases[] = {
      {"abc\bX", 3, "abX       "},
      {"\bab", 2, "ab        "},  // BS at column 0 stays
      {"ab\tc", 9, "ab      c "},
      {"\tx\ty", 17, "        x "},
      {"abc\rd", 1, "d         "},  // CR blanks the line
  };
  for (const Case& c : cases) {
    TextWindow w = Window(2, 5, 4, 20);
    ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
    // The return value counts the formatted characters, control characters included, not the cells
    // written.
    EXPECT_EQ(wprintf(w, "%s", c.text), static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(w.cursorColumn, c.column) << c.text;
    EXPECT_EQ(Text(2, 5, 14), c.shown) << c.text;
    WindowClose(w);
  }
}

TEST_F(TextwindTest, TabStopsAtTheRightEdgeAndLaterTextIsDropped) {
  TextWindow w = Window(0, 0, 2, 80);
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  // From 75 the next tab stop is 80, one past the last column, so the text after it has no cell to
  // go to.
  w.cursorColumn = 75;
  wprintf(w, "\tlost");
  EXPECT_EQ(w.cursorColumn, 80);
  EXPECT_EQ(ui->RowText(0), std::string(80, ' '));
}

TEST_F(TextwindTest, TextIsClippedAtTheRightEdge) {
  TextWindow w = Window(1, 10, 2, 5);
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  wprintf(w, "%s", "abcdefgh");
  EXPECT_EQ(Text(1, 10, 15), "abcde ");
  // The position stops one past the last column, although three more characters followed.
  EXPECT_EQ(w.cursorColumn, 5);
  EXPECT_EQ(Text(2, 10, 14), "     ");  // no wrapping onto the next row
}

TEST_F(TextwindTest, LineFeedStartsBlankLinesAndScrollsOnlyTheInterior) {
  ui->ScreenFill('#', 0x07, 0, 0, 24, 79);
  TextWindow w = Window(3, 2, 3, 6);
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  // Four lines in three rows: the last line feed comes on row 2, so the interior scrolls and the
  // first line is lost. The # cells around the window must stay.
  wprintf(w, "one\ntwo\nthree\nfour");
  EXPECT_EQ(w.cursorRow, 2);
  EXPECT_EQ(Text(3, 1, 8), "#two   #");
  EXPECT_EQ(Text(4, 1, 8), "#three #");
  EXPECT_EQ(Text(5, 1, 8), "#four  #");
  EXPECT_EQ(Text(2, 1, 8), "########");
  EXPECT_EQ(Text(6, 1, 8), "########");
}

TEST_F(TextwindTest, ColourMarkersSwitchTheAttributeAndTakeNoCell) {
  TextWindow w = Window(0, 0, 1, 20);
  w.normalColour = 0x1E;
  w.highlightColour = 0x1F;
  w.selectColour = 0x30;
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  // 0xFE selects the highlight colour, 0xFD the select colour and 0xFF the normal one. The literal
  // is split so that the letters b, c and d are not read as hex digits.
  wprintf(w, "a\xFE" "b\xFD" "c\xFF" "d");
  EXPECT_EQ(Text(0, 0, 4), "abcd ");
  const std::uint8_t expected[] = {0x1E, 0x1F, 0x30, 0x1E};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ui->ScreenGetCell(0, i).attr, expected[i]) << i;
}

TEST_F(TextwindTest, LineFeedBlanksInTheCurrentColour) {
  TextWindow w = Window(0, 0, 2, 4);
  w.selectColour = 0x30;
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  wprintf(w, "\xFD\n");
  EXPECT_EQ(ui->ScreenGetCell(1, 3).attr, 0x30);
  EXPECT_EQ(ui->ScreenGetCell(0, 3).attr, 0x07);
}

TEST_F(TextwindTest, RowTwoFiftyFiveWritesOnTheBorderLine) {
  TextWindow w = Window(5, 5, 3, 10);
  ASSERT_EQ(WindowOpen(w, 1, nullptr), 0);
  w.cursorRow = 255;
  // As an 8-bit value 255 acts like -1: 5 - 1 gives screen row 4, the top border, and column 5 + 2
  // gives 7.
  w.cursorColumn = 2;
  wprintf(w, "T");
  EXPECT_EQ(ui->ScreenGetCell(4, 7).ch, 'T');
  wprintf(w, "\n");  // 8-bit row arithmetic: back to the first interior row
  EXPECT_EQ(w.cursorRow, 0);
}

TEST_F(TextwindTest, ThreeHundredCharactersAreAccepted) {
  TextWindow w = Window(0, 0, 1, 80);
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  EXPECT_EQ(wprintf(w, "%300s", "x"), 300);
}

TEST_F(TextwindTest, MoreThanThreeHundredCharactersEndTheProgram) {
  TextWindow w = Window(0, 0, 1, 80);
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  // The call ends its process with code 1, so it runs in a child process and the other tests go
  // on.
  EXPECT_EXIT(wprintf(w, "%301s", "x"), ::testing::ExitedWithCode(1), "");
}

TEST_F(TextwindTest, WprintfLeavesTheScreenCursorAlone) {
  TextWindow w = Window(2, 3, 2, 10);
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  // The column comes before the row: column 3 + 4 is 7, row 2 + 1 is 3.
  WindowGoto(w, 4, 1);
  EXPECT_EQ(ui->CursorRow(), 3);
  EXPECT_EQ(ui->CursorColumn(), 7);
  wprintf(w, "abc\n");
  EXPECT_EQ(ui->CursorRow(), 3);
  EXPECT_EQ(ui->CursorColumn(), 7);
}

TEST_F(TextwindTest, BorderStylesFollowTheLowBit) {
  struct Case {
    int border;
    const char* top;
    const char* side;
  };
  // Odd values draw a single line and even ones from 2 up a double line; the window keeps the
  // value it was given.
  const Case cases[] = {
      {1, "\xDA\xC4\xC4\xC4\xBF", "\xB3   \xB3"},
      {3, "\xDA\xC4\xC4\xC4\xBF", "\xB3   \xB3"},
      {2, "\xC9\xCD\xCD\xCD\xBB", "\xBA   \xBA"},
  };
  for (const Case& c : cases) {
    TextWindow w = Window(5, 5, 1, 3);
    ASSERT_EQ(WindowOpen(w, c.border, nullptr), 0);
    EXPECT_EQ(Text(4, 4, 8), c.top) << c.border;
    EXPECT_EQ(Text(5, 4, 8), c.side) << c.border;
    EXPECT_EQ(w.border, c.border);
    WindowClose(w);
  }
}

TEST_F(TextwindTest, TitleIsCentredOnTheTopBorder) {
  TextWindow w = Window(2, 10, 3, 20);
  w.normalColour = 0x30;
  ASSERT_EQ(WindowOpen(w, 2, "Error"), 0);
  // (20 - 5) / 2 - 1 = 6: " Error " from interior column 6.
  EXPECT_EQ(Text(1, 9, 30), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD Error \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  // Writing the title must not move the output position: text still starts in the first interior
  // cell.
  EXPECT_EQ(w.cursorRow, 0);
  EXPECT_EQ(w.cursorColumn, 0);
  EXPECT_EQ(ui->ScreenGetCell(2, 10).attr, 0x30);
}

TEST_F(TextwindTest, WindowThatDoesNotFitIsFatalAndDrawsNothing) {
  struct Case {
    int top, left, height, width, border;
  };
  // A border needs one more cell on each side. With left 71 and width 9 the interior ends at
  // column 79 and the border would be at 80. The last case has no border, but its second row would
  // be row 25.
  const Case cases[] = {
      {0, 5, 3, 10, 1},   // border above row 0
      {5, 0, 3, 10, 1},   // border left of column 0
      {23, 1, 2, 10, 1},  // border below the last row
      {0, 71, 1, 9, 1},   // border right of column 79
      {24, 0, 2, 80, 0},
  };
  for (const Case& c : cases) {
    ui->ScreenFill('.', 0x07, 0, 0, 24, 79);
    TextWindow w = Window(c.top, c.left, c.height, c.width);
    EXPECT_EQ(WindowOpen(w, c.border, "T"), err::kFatalError);
    EXPECT_EQ(ui->stackHead, nullptr);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(ui->RowText(r), std::string(80, '.'));
  }
  TextWindow whole = Window(0, 0, 25, 80);
  EXPECT_EQ(WindowOpen(whole, 0, nullptr), 0);
}

TEST_F(TextwindTest, CloseRestoresWhatWasUnder) {
  for (int r = 0; r < 25; ++r) ui->ScreenFill(static_cast<std::uint8_t>('A' + r), 0x1E, r, 0, r, 79);
  TextWindow w = Window(3, 3, 4, 10);
  ASSERT_EQ(WindowOpen(w, 1, "Title"), 0);
  wprintf(w, "hello\nworld");
  // The border counts: 4 + 2 rows by 10 + 2 columns, with two bytes for each cell.
  EXPECT_EQ(w.savedScreen.size(), 6u * 12u * 2u);
  EXPECT_EQ(WindowClose(w), 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(ui->RowText(r), std::string(80, static_cast<char>('A' + r)));
  EXPECT_EQ(ui->ScreenGetCell(5, 5).attr, 0x1E);
  EXPECT_TRUE(w.savedScreen.empty());
  EXPECT_FALSE(w.open);
}

TEST_F(TextwindTest, ClosingAWindowNotOnTheStackDoesNothing) {
  ui->ScreenFill('x', 0x07, 0, 0, 24, 79);
  TextWindow w = Window(3, 3, 2, 4);
  EXPECT_EQ(WindowClose(w), 0);
  EXPECT_EQ(ui->RowText(3), std::string(80, 'x'));
}

TEST_F(TextwindTest, ClosingAWindowInTheMiddleUnlinksIt) {
  TextWindow a = Window(1, 1, 2, 4), b = Window(10, 10, 2, 4), c = Window(20, 20, 2, 4);
  ASSERT_EQ(WindowOpen(a, 0, nullptr), 0);
  ASSERT_EQ(WindowOpen(b, 0, nullptr), 0);
  ASSERT_EQ(WindowOpen(c, 0, nullptr), 0);
  ASSERT_EQ(ui->stackHead, &c);
  WindowClose(b);
  EXPECT_EQ(ui->stackHead, &c);
  // The stack ran from c to b to a, so c must now point past b to a.
  EXPECT_EQ(c.next, &a);
  EXPECT_EQ(a.next, nullptr);
  ui->WindowSystemShutdown();  // closes the rest
  EXPECT_EQ(ui->stackHead, nullptr);
  EXPECT_FALSE(a.open || c.open);
}

TEST_F(TextwindTest, ReopeningAnOpenWindowDoesNotLinkItTwice) {
  ui->ScreenFill('x', 0x07, 0, 0, 24, 79);
  TextWindow w = Window(3, 3, 2, 4);
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  // The second open has to put back the cells under the first before it saves again. Otherwise it
  // would save the window's own blanks, and closing would not bring the x cells back.
  ASSERT_EQ(WindowOpen(w, 1, nullptr), 0);
  EXPECT_EQ(ui->stackHead, &w);
  EXPECT_EQ(w.next, nullptr);
  WindowClose(w);
  EXPECT_EQ(ui->RowText(3), std::string(80, 'x'));
  EXPECT_EQ(ui->RowText(2), std::string(80, 'x'));
}

TEST_F(TextwindTest, FrameSurroundsTheRectangleWithItsTitle) {
  TextWindow w = Window(2, 2, 10, 30);
  ASSERT_EQ(WindowOpen(w, 0, nullptr), 0);
  w.currentColour = 0x30;
  // Positions are relative to the interior. The inner area starts at screen row 4, column 4 and is
  // 6 wide and 2 high, so the frame runs from row 3 to 6 and column 3 to 10. Markers in the title
  // take no cell, and its percent sign is shown as it is.
  EXPECT_EQ(WindowFrame(w, 2, 2, 6, 2, 1, "\xFEO\xFFk 5%"), 0);
  EXPECT_EQ(Text(3, 3, 10), "\xDA\xC4Ok 5%\xBF");
  EXPECT_EQ(Text(4, 3, 10), "\xB3      \xB3");
  EXPECT_EQ(Text(6, 3, 10), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(ui->ScreenGetCell(3, 5).attr, w.highlightColour);
  EXPECT_EQ(ui->ScreenGetCell(3, 6).attr, w.normalColour);
  EXPECT_EQ(ui->ScreenGetCell(3, 3).attr, 0x30);
  // Style 0 draws a double line here, while for WindowOpen a border of 0 means none.
  WindowFrame(w, 2, 2, 6, 2, 0, nullptr);
  EXPECT_EQ(ui->ScreenGetCell(3, 3).ch, 0xC9);
}

TEST_F(TextwindTest, DrawingLeavesTheMouseHideCountAsItWas) {
  ui->MouseReset();
  ui->MouseShow();
  TextWindow w = Window(2, 2, 3, 10);
  ASSERT_EQ(WindowOpen(w, 1, "t"), 0);
  wprintf(w, "x");
  WindowFrame(w, 1, 1, 2, 1, 1, "f");
  WindowClose(w);
  // The count was 0 before the calls, so hiding the pointer while drawing must be matched by
  // showing it again, or it would stay hidden.
  EXPECT_EQ(ui->MouseHideCount(), 0);
}

}  // namespace
}  // namespace quarx
