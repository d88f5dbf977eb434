/*
 * Runs EditLine on scripted keys and mouse events and checks the text, length, end key, screen
 * field, cursor and history it leaves. A case queues its input first and then runs a whole edit,
 * so the script has to finish with an event that ends it. Buffer, history array and history index
 * belong to the fixture, so successive edits in one test continue the same history.
 */
#include <cstring>
#include <string>
#include <vector>

#include "tui/keys.h"
#include "ui_fixture.h"

namespace quarx {
namespace {

// A field of 10 columns at column 2 of a one-row window at screen row 20,
// column 5: the field covers screen columns 7 to 16.
class EditLineTest : public UiTest {
 protected:
  EditLineTest() {
    w = Window(20, 5, 1, 40);
    w.selectColour = 0x30;
    w.normalColour = 0x1E;
    WindowOpen(w, 0, nullptr);
  }

  struct Result {
    std::string text;
    int length;
    int endKey;
  };

  // Copies the buffer into the result, so an earlier Result stays valid after the next edit. The
  // prefill must fit 80 characters and the terminator; a history count of 0 means no history.
  Result Edit(const char* prefill, const std::vector<int>& keys, int maxLength = 80,
              int historyCount = 0) {
    for (int k : keys) console->PushKey(k);
    std::strcpy(buffer, prefill);
    WindowGoto(w, 2, 0);
    int endKey = 0;
    const int length = EditLine(w, 10, buffer, maxLength, &endKey, history, &historyIndex,
                                historyCount);
    return {buffer, length, endKey};
  }

  std::string Field() const { return Text(20, 7, 16); }

  TextWindow w;
  char buffer[81] = {};
  char history[20][81] = {};
  // The slot the next stored line goes into; it wraps to 0 after slot 19.
  int historyIndex = 0;
};

// Goes through unsigned char so that bytes from 0x80 up become codes 128 to 255, not negative
// numbers.
std::vector<int> Keys(const char* text) {
  std::vector<int> keys;
  for (const char* p = text; *p; ++p) keys.push_back(static_cast<unsigned char>(*p));
  return keys;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(EditLineTest, EditingKeys) {
  using namespace key;
  struct Case {
    const char* prefill;
    std::vector<int> keys;
    const char* result;
    int maxLength;
  };
  // In the hello case two Lefts take the cursor from 5 to 3, Ins turns overwriting on, X and Y
  // replace l and o, and Z is appended. In "one two three" Ctrl-Left from the end stops at 8, and
  // Alt-Left then at 4.
  const Case cases[] = {
      {"old", Keys("x\r"), "x", 80},  // typing replaces pre-filled text
      {"old", {kRight, 'x', kEnter}, "oldx", 80},
      {"old", {kHome, 'x', kEnter}, "xold", 80},
      {"abc", {kLeft, kBackspace, kEnter}, "ac", 80},
      {"abc", {kHome, kBackspace, kEnter}, "bc", 80},  // Backspace at 0 deletes the first
      {"abc", {kEnd, kDel, kHome, kDel, kEnter}, "bc", 80},
      {"", Keys("hello") + std::vector<int>{kLeft, kLeft, kIns, 'X', 'Y', 'Z', kEnter}, "helXYZ", 80},
      {"one two three", {kCtrlLeft, 'X', kEnter}, "one two Xthree", 80},
      {"one two three", {kCtrlLeft, kAltLeft, 'X', kEnter}, "one Xtwo three", 80},
      {"one two three", {kHome, kCtrlRight, 'X', kEnter}, "one Xtwo three", 80},
      {"one two three", {kHome, kAltRight, kCtrlRight, kCtrlRight, 'X', kEnter}, "one two threeX", 80},
      {"", Keys("abcdefg\r"), "abcde", 5},  // full: further characters ignored
      {"abcde", {kHome, kIns, 'X', kEnter}, "abcde", 5},  // full: overwriting is ignored too
  };
  for (const Case& c : cases) {
    const Result r = Edit(c.prefill, c.keys, c.maxLength);
    EXPECT_EQ(r.text, c.result) << c.prefill;
    EXPECT_EQ(r.length, static_cast<int>(std::strlen(c.result)));
    EXPECT_EQ(r.endKey, kEnter);
  }
}

TEST_F(EditLineTest, EndingKeysAreReported) {
  using namespace key;
  // Up and Down end the edit only because Edit passes a history count of 0 here.
  for (int k : {kEnter, kEsc, kTab, kF1, kF10, kPgUp, kPgDn, 0x121 /* Alt-F */, kUp, kDown,
                kCtrlUp, kAltDown, kShiftTab, kCtrlHome}) {
    const Result r = Edit("ab", {kRight, k});
    EXPECT_EQ(r.endKey, k);
    EXPECT_EQ(r.text, "ab");
  }
}

TEST_F(EditLineTest, OtherControlCodesBeep) {
  const Result r = Edit("", {1, 'a', 0x1F, key::kEnter});
  EXPECT_EQ(r.text, "a");
  EXPECT_EQ(console->BellCount(), 2);
}

TEST_F(EditLineTest, PreFilledTextIsShownSelectedUntilAKey) {
  Edit("abc", {key::kEnter});
  EXPECT_EQ(Field(), "abc       ");
  EXPECT_EQ(ui->ScreenGetCell(20, 7).attr, 0x30);
  EXPECT_EQ(ui->ScreenGetCell(20, 10).attr, 0x1E);
  Edit("abc", {key::kRight, key::kEnter});
  EXPECT_EQ(ui->ScreenGetCell(20, 7).attr, 0x1E);
}

// The marks cover the outer cells of the field. With the cursor at 30 the view starts at 25: the
// left mark hides z, 0123 follows, and the cursor is in field column 5. After Home and nine Rights
// the cursor would stand on the right mark, so the view moves to start at 4. Four Lefts reach
// field column 1; a fifth would reach the left mark, so the view goes back to 0.
TEST_F(EditLineTest, LongTextScrollsWithEdgeMarks) {
  using namespace key;
  const char* text = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
  struct Case {
    std::vector<int> keys;
    const char* field;
    int cursorColumn;  // screen column
  };
  const std::vector<int> nineRight(9, kRight);
  const Case cases[] = {
      {{kEnter}, "\x11" "0123     ", 7 + 5},  // at the end, five characters in
      {{kHome, kEnter}, "abcdefghi\x10", 7},
      {std::vector<int>{kHome} + nineRight + std::vector<int>{kEnter}, "\x11" "fghijklm\x10", 7 + 5},
      {std::vector<int>{kHome} + nineRight + std::vector<int>{kLeft, kLeft, kLeft, kLeft, kEnter},
       "\x11" "fghijklm\x10", 7 + 1},
      {std::vector<int>{kHome} + nineRight + std::vector<int>{kLeft, kLeft, kLeft, kLeft, kLeft, kEnter},
       "abcdefghi\x10", 7 + 4},
  };
  for (const Case& c : cases) {
    Edit(text, c.keys);
    EXPECT_EQ(Field(), c.field);
    EXPECT_EQ(ui->CursorRow(), 20);
    EXPECT_EQ(ui->CursorColumn(), c.cursorColumn);
  }
}

TEST_F(EditLineTest, MousePlacesTheCursorInsideTheField) {
  using namespace key;
  ui->MouseReset();
  ui->MouseShow();
  // Column 9 is offset 2 in the field, so X goes in before c. The click also drops the selection,
  // or X would replace the whole text.
  console->PushMouse(9, 20, true);
  console->PushMouse(9, 20, false);  // the release on the field is ignored
  EXPECT_EQ(Edit("abcdef", Keys("X\r")).text, "abXcdef");
  console->PushMouse(15, 20, true);  // beyond the text: at its end
  console->PushMouse(15, 20, false);
  EXPECT_EQ(Edit("abcdef", Keys("X\r")).text, "abcdefX");
}

TEST_F(EditLineTest, MouseOutsideTheFieldEndsTheEdit) {
  ui->MouseReset();
  ui->MouseShow();
  struct Case {
    int column, row;
  };
  // Column 6 is just left of the field and row 19 just above it. A press at column 16 ends the
  // edit too; one at 15 still places the cursor.
  for (Case c : {Case{6, 20}, Case{16, 20}, Case{9, 19}}) {
    console->PushMouse(c.column, c.row, true);
    EXPECT_EQ(Edit("ab", {}).endKey, key::kMouseDown);
    // The button is still down from the edit before, so this one sees a release and the next case
    // starts with the button up.
    console->PushMouse(c.column, c.row, false);
    EXPECT_EQ(Edit("ab", {}).endKey, key::kMouseUp);
  }
}

TEST_F(EditLineTest, InsertKeySwitchesTheCursorShape) {
  Edit("", {key::kIns, key::kEnter});
  // The console still has the shape it was last given during the edit, while the window system is
  // already back to normal.
  EXPECT_EQ(console->Cursor(), CursorStyle::kHalfBlock);  // shown while overwriting
  EXPECT_EQ(ui->CurrentCursorShape(), CursorStyle::kNormal);
  Edit("", {key::kIns, key::kIns, key::kEnter});
  EXPECT_EQ(console->Cursor(), CursorStyle::kNormal);
}

TEST_F(EditLineTest, WithoutHistoryUpAndDownEndTheEdit) {
  EXPECT_EQ(Edit("x", {key::kUp}, 80, 0).endKey, key::kUp);
  EXPECT_EQ(Edit("x", {key::kDown}, 80, 0).endKey, key::kDown);
  EXPECT_EQ(history[0][0], '\0');
}

TEST_F(EditLineTest, HistoryStoresEveryNonEmptyLine) {
  using namespace key;
  Edit("", Keys("one\r"), 80, 20);
  Edit("", Keys("two") + std::vector<int>{kEsc}, 80, 20);
  Edit("", Keys("three") + std::vector<int>{kF1}, 80, 20);
  Edit("", {kEnter}, 80, 20);  // empty: not stored
  EXPECT_EQ(historyIndex, 3);
  EXPECT_STREQ(history[0], "one");
  EXPECT_STREQ(history[1], "two");
  EXPECT_STREQ(history[2], "three");
  // From write slot 3, two Ups pass slot 2 and reach slot 1.
  EXPECT_EQ(Edit("", {kUp, kUp, kEnter}, 80, 20).text, "two");
  EXPECT_EQ(historyIndex, 4);
  EXPECT_STREQ(history[3], "two");
  // Recalled text is fresh: typing replaces it.
  EXPECT_EQ(Edit("", {kUp, 'x', kEnter}, 80, 20).text, "x");
  // Down on the write slot gives an empty line; Down after Up goes forward.
  EXPECT_EQ(Edit("", {kUp, kUp, kDown, kEnter}, 80, 20).text, "x");
  EXPECT_EQ(Edit("", {kDown, kEnter}, 80, 20).text, "");
}

TEST_F(EditLineTest, HistoryRingKeepsTwentyLinesAndSkipsTheWriteSlot) {
  using namespace key;
  // l0 to l19 fill slots 0 to 19, then l20 overwrites l0 and the index becomes 1.
  for (int i = 0; i <= 20; ++i) Edit("", Keys(("l" + std::to_string(i) + "\r").c_str()), 80, 20);
  EXPECT_EQ(historyIndex, 1);
  EXPECT_STREQ(history[0], "l20");
  EXPECT_STREQ(history[1], "l1");
  EXPECT_EQ(Edit("", {kUp, kEsc}, 80, 20).text, "l20");
  // Browsing up through the whole ring stops before the write slot.
  historyIndex = 1;
  std::strcpy(history[0], "l20");
  // The index was put back to 1 because the Esc edit above stored its line too. Nineteen Ups lead
  // from there through slots 0 and 19 down to 2; the other six change nothing.
  EXPECT_EQ(Edit("", std::vector<int>(25, kUp) + std::vector<int>{kEsc}, 80, 20).text, "l2");
}

}  // namespace
}  // namespace quarx
