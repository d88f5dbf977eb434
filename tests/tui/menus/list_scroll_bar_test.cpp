// A list box's scroll bar under the mouse: the arrows move the cursor one
// row per press and repeat while held, and a click in the bar between them
// jumps there, the thumb landing on the clicked row.
#include <string>

#include "tui/menus.h"
#include "tui/prompts.h"
#include "menu_fixture.h"

namespace quarx::testing {
namespace {

constexpr int kCount = 30, kHeight = 10, kWidth = 12;

class ListScrollBar : public MenuTest {
 protected:
  ListScrollBar() {
    for (int i = 0; i < kCount; ++i) names[i] = "r" + std::to_string(100 + i).substr(1);
    for (int i = 0; i < kCount; ++i) entries[i] = names[i].c_str();
    Menus& m = d().menus();
    items[0] = ListItem(m, 2, 4, kWidth, kHeight, "Rows", 'R', DrawStringRow);
    items[0].entries = entries;
    items[0].value = kCount;
    items[1] = ButtonItem(m, 2, 20, 10, "OK", 'O', 0);
    LinkDefaultButton(items);
    d().ui().tickSource = [this] { return console().now; };
    FindList();
  }

  // Where the dialog puts the list's first row: the window is centred.
  void FindList() {
    Keys({key::kEsc});
    RunDialog(d(), items, "Scroll");
    const auto& screen = console().screens.back();
    for (int r = 0; r < static_cast<int>(screen.size()) && top < 0; ++r)
      if (std::size_t at = screen[r].find(" r00 "); at != std::string::npos) {
        top = r;
        bar = static_cast<int>(at) + kWidth - 1;
      }
    ASSERT_GE(top, 0);
  }

  // Runs the dialog from a cursor and top with the mouse events already
  // pushed, then Esc; returns the scroll bar's column as last drawn.
  std::string Run(int cursor, int first) {
    items[0].extra2 = cursor;
    items[0].extra = first;
    console().screens.clear();
    Keys({key::kEsc});
    RunDialog(d(), items, "Scroll");
    std::string column;
    for (int i = static_cast<int>(console().screens.size()) - 1; i >= 0 && column.empty(); --i)
      if (console().screens[i][top].find(" r") != std::string::npos)
        for (int r = 0; r < kHeight; ++r) column += console().screens[i][top + r][bar];
    return column;
  }
  int Cursor() const { return items[0].extra2; }
  int Top() const { return items[0].extra; }

  std::string names[kCount];
  const char* entries[kCount];
  MenuItem items[3];
  int top = -1, bar = -1;  // screen row of the list's first row, column of its bar
};

TEST_F(ListScrollBar, AnArrowClickMovesOneRow) {
  const struct {
    bool down;
    int cursor, first;       // before
    int wantCursor, wantTop;  // after
  } cases[] = {
      {true, 0, 0, 1, 0},   {true, 9, 0, 10, 1},  // the view follows past the bottom row
      {true, 29, 20, 29, 20},                    // the last row stays
      {false, 5, 3, 4, 3},  {false, 3, 3, 2, 2},  // and past the top row
      {false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.down ? "down from " : "up from ") + std::to_string(c.cursor));
    Click(bar, c.down ? top + kHeight - 1 : top);
    Run(c.cursor, c.first);
    EXPECT_EQ(Cursor(), c.wantCursor);
    EXPECT_EQ(Top(), c.wantTop);
  }
}

// Held on an arrow, the press moves one row, then a repeat nine ticks
// later and every two ticks after that moves one more each.
TEST_F(ListScrollBar, AHeldArrowRepeats) {
  const struct {
    std::uint32_t heldFor;  // ticks from the press to the release
    int rows;
  } cases[] = {{9, 1}, {10, 2}, {12, 3}, {14, 4}, {40, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heldFor);
    console().PushMouse(bar, top + kHeight - 1, true);
    console().holdUntil = console().now + c.heldFor;
    console().release = [&] { console().PushMouse(bar, top + kHeight - 1, false); };
    Run(0, 0);
    EXPECT_EQ(Cursor(), c.rows);
    EXPECT_EQ(Top(), c.rows - kHeight + 1 > 0 ? c.rows - kHeight + 1 : 0);
    EXPECT_FALSE(console().release) << "released";
  }
}

// Rows 1 to 8 of the bar divide the list: the cursor and the top of the
// view go to the entry for the clicked row, and the thumb is drawn there.
TEST_F(ListScrollBar, AClickInTheBarJumpsThere) {
  const int cursorForRow[kHeight - 1] = {-1, 0, 5, 9, 13, 17, 21, 25, 29};
  for (int row = 1; row < kHeight - 1; ++row) {
    SCOPED_TRACE(row);
    Click(bar, top + row);
    const std::string column = Run(12, 10);
    EXPECT_EQ(Cursor(), cursorForRow[row]);
    EXPECT_EQ(Top(), cursorForRow[row]);
    ASSERT_EQ(column.size(), static_cast<std::size_t>(kHeight));
    EXPECT_EQ(column.find('\xB1'), static_cast<std::size_t>(row)) << "the thumb";
    EXPECT_EQ(column.front(), '\x1E');
    EXPECT_EQ(column.back(), '\x1F');
  }
}

}  // namespace
}  // namespace quarx::testing
