/*
 * Checks how WindowSystem turns mouse states and keys from the scripted console into events.
 * MousePoll compares the reported button and cell with the last ones to find presses, drags and
 * releases, and makes repeats from the tick source. GetKey combines these with typed keys, a
 * pushed-back key, presenting the screen and relaying a resize.
 */
#include "tui/keys.h"
#include "ui_fixture.h"

namespace quarx {
namespace {

class MouseTest : public UiTest {
 protected:
  // Time comes from the field now, so repeats depend only on the ticks a test sets. The pointer
  // has to be shown, since a hidden one reports no events.
  MouseTest() {
    ui->tickSource = [this] { return now; };
    EXPECT_EQ(ui->MouseReset(), 0);
    ui->MouseShow();
  }
  std::uint32_t now = 1000;
};

TEST_F(MouseTest, PressReleaseAndOneDragPerCell) {
  struct Step {
    int column, row;
    bool down;
    int event;
  };
  const Step steps[] = {
      {9, 4, true, key::kMouseDown},  {9, 4, true, 0},   // still: nothing
      {10, 4, true, key::kMouseDrag}, {10, 5, true, key::kMouseDrag},
      {10, 5, true, 0},               {10, 5, false, key::kMouseUp},
      {11, 5, false, 0},  // moving without a button is no event
      {3, 7, true, key::kMouseDown},  {3, 7, false, key::kMouseUp},
  };
  for (const Step& s : steps) {
    console->PushMouse(s.column, s.row, s.down);
    EXPECT_EQ(ui->MousePoll(), s.event) << s.column << "," << s.row;
    if (s.event != 0) {
      EXPECT_EQ(ui->MouseColumn, s.column);
      EXPECT_EQ(ui->MouseRow, s.row);
    }
  }
  EXPECT_EQ(ui->MousePoll(), 0);
}

TEST_F(MouseTest, HeldButtonRepeatsOnlyAfterMouseRepeat) {
  console->PushMouse(5, 5, true);
  ASSERT_EQ(ui->MousePoll(), key::kMouseDown);  // at tick 1000
  now = 1003;
  EXPECT_EQ(ui->MousePoll(), 0);  // no repeat armed
  // The delay counts from the press at 1000, not from this call at 1003, so the first repeat is
  // due at 1009.
  ui->MouseRepeat();
  struct Tick {
    std::uint32_t at;
    int event;
  };
  // Nine ticks after the press, then every two.
  const Tick ticks[] = {{1008, 0}, {1009, key::kMouseDown}, {1010, 0}, {1011, key::kMouseDown},
                        {1012, 0}, {1013, key::kMouseDown}, {1014, 0}};
  for (const Tick& t : ticks) {
    now = t.at;
    EXPECT_EQ(ui->MousePoll(), t.event) << t.at;
  }
  console->PushMouse(5, 5, false);
  EXPECT_EQ(ui->MousePoll(), key::kMouseUp);
  // The release disarmed the repeat, so even a long wait gives nothing more.
  now += 100;
  EXPECT_EQ(ui->MousePoll(), 0);
}

TEST_F(MouseTest, MouseRepeatWhileRepeatingKeepsTwoTicks) {
  console->PushMouse(5, 5, true);
  ASSERT_EQ(ui->MousePoll(), key::kMouseDown);
  ui->MouseRepeat();
  now += 9;
  ASSERT_EQ(ui->MousePoll(), key::kMouseDown);
  // A second call must not start the nine-tick delay again: after the repeat at 1009 the next one
  // is due at 1011.
  ui->MouseRepeat();  // as a list box does on every press on an arrow
  now += 2;
  EXPECT_EQ(ui->MousePoll(), key::kMouseDown);
}

TEST_F(MouseTest, DragEndsTheRepeat) {
  console->PushMouse(5, 5, true);
  ASSERT_EQ(ui->MousePoll(), key::kMouseDown);
  ui->MouseRepeat();
  // Moving to another cell disarms the repeat, even though the button stays down.
  console->PushMouse(6, 5, true);
  ASSERT_EQ(ui->MousePoll(), key::kMouseDrag);
  now += 100;
  EXPECT_EQ(ui->MousePoll(), 0);
}

TEST_F(MouseTest, KeysWaitWhileAButtonIsHeld) {
  console->PushMouse(5, 5, true);
  console->PushKeys("ab");
  console->PushMouse(5, 5, false);
  EXPECT_EQ(ui->GetKey(), key::kMouseDown);
  // The keys come before the release in the script, yet they are held back until the button is up,
  // and then arrive in their typed order.
  EXPECT_EQ(ui->KeyboardRead(), 0);
  EXPECT_EQ(ui->GetKey(), key::kMouseUp);
  EXPECT_EQ(ui->GetKey(), 'a');
  EXPECT_EQ(ui->GetKey(), 'b');
}

TEST_F(MouseTest, HiddenPointerOrNoMouseReportsNothing) {
  ui->MouseHide();
  console->PushMouse(5, 5, true);
  EXPECT_EQ(ui->MousePoll(), 0);
  // The press made while the pointer was hidden is not lost; it is reported once the pointer
  // shows.
  ui->MouseShow();
  EXPECT_EQ(ui->MousePoll(), key::kMouseDown);

  console->SetHasMouse(false);
  EXPECT_EQ(ui->MouseReset(), -1);
  // Without a mouse the count is set to 10000 and stays there, so showing cannot bring the pointer
  // back.
  EXPECT_EQ(ui->MouseHideCount(), 10000);
  ui->MouseShow();
  ui->MouseHide();
  EXPECT_EQ(ui->MouseHideCount(), 10000);
  console->PushMouse(1, 1, true);
  EXPECT_EQ(ui->MousePoll(), 0);
}

TEST_F(MouseTest, GetKeyTakesThePushedBackKeyFirst) {
  console->PushKeys("a");
  ui->UngetKey('x');
  ui->UngetKey('y');  // replaces the first
  EXPECT_EQ(ui->GetKey(), 'y');
  EXPECT_EQ(ui->GetKey(), 'a');
}

TEST_F(MouseTest, GetKeyPresentsTheScreenBeforeWaiting) {
  ui->ScreenPutCell(3, 4, 'Q', 0x1E);
  console->PushKey(key::kF1);
  const int before = console->PresentCount();
  EXPECT_EQ(ui->GetKey(), key::kF1);
  EXPECT_GT(console->PresentCount(), before);
  EXPECT_EQ(console->At(3, 4), (Cell{'Q', 0x1E}));
}

TEST_F(MouseTest, GetKeyRelaysAResizeBeforeWaiting) {
  int calls = 0;
  ui->onResize = [&] {
    // The key pushed here is what GetKey returns after the resize, which shows that the callback
    // ran before the wait. Without it the script would be empty.
    ++calls;
    console->PushKey('r');
  };
  console->Resize(50, 100);
  console->PushKey('k');
  EXPECT_EQ(ui->GetKey(), 'k');  // keys waiting come first
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ui->GetKey(), 'r');
  EXPECT_EQ(calls, 1);
}

TEST(AltKeyTest, LettersMapToTheirScanCodesInBothCases) {
  struct Case {
    char letter;
    int code;
  };
  const Case cases[] = {{'a', 0x11E}, {'B', 0x130}, {'f', 0x121}, {'m', 0x132}, {'M', 0x132},
                        {'q', 0x110}, {'z', 0x12C}, {'Z', 0x12C}, {'p', 0x119}};
  for (const Case& c : cases) EXPECT_EQ(AltKeyOf(c.letter), c.code) << c.letter;
  // The characters @ and [ stand just before A and just after Z, so they test both ends of the
  // letter range. Codes that are not letters come back unchanged.
  for (int other : {int{'1'}, int{'@'}, int{'['}, 0x13B, 0x201, 0}) EXPECT_EQ(AltKeyOf(other), other);
}

}  // namespace
}  // namespace quarx
