// A click on the register window, through the main loop, against a qxemu
// board: the prompt it opens, the line it builds and records, and the
// register the board then holds.
#include <gtest/gtest.h>

#include "tui/startup.h"
#include "run_fixture.h"
#include "engine/registers.h"

namespace quarx::testing {
namespace {

class RegisterClickE2e : public RunTest {
 protected:
  void SetUp() override {
    OpenBoard();
    if (IsSkipped()) return;
    d().ui().MouseReset();
    d().ui().MouseShow();
    console->keepScreens = true;
  }
  void Click(int column, int row) {
    const TextWindow& w = d().RegisterWindow;
    console->PushMouse(w.left + column, w.top + row, true);
    console->PushMouse(w.left + column, w.top + row, false);
  }
};

// The text of the prompt's Expression field, the row under its label.
std::string PromptField(const std::vector<std::string>& screen) {
  for (std::size_t r = 0; r + 1 < screen.size(); ++r) {
    if (screen[r].find("Expression") == std::string::npos) continue;
    const std::string& row = screen[r + 1];
    const std::size_t left = row.find('\xB3'), right = row.rfind('\xB3');
    std::string text = row.substr(left + 1, right - left - 1);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  return "<no field>";
}

// Either row of the window picks the field that ends at or right of the
// click.  The prompt's title is the command: the typed text (which replaces
// the value shown) follows it.
TEST_F(RegisterClickE2e, ClickPromptsWithTheValueAndTheLineSetsTheBoardsRegister) {
  const struct {
    int column, row;
    const char* title;
    const char* shown;
    const char* typed;
    int offset, bytes;  // where the value lives in the register block
    unsigned value;
  } cases[] = {
      {35, 1, "Register SP", "FF00", "FFF0", reg::kSP, 2, 0xFFF0},
      {0, 0, "Register A", "0", "1FF", reg::kAF + 1, 1, 0xFF},
      {30, 0, "Register PC", "100", "go_stop+1", reg::kPC, 2, 0x123u},
      {63, 1, "Register HL'", "0", "BEEF", reg::kHL2, 2, 0xBEEF},
  };
  ASSERT_EQ(Run("DEF go_stop " + Hex(At("go_stop"))), err::kOk);
  WorkInDirectory();
  console->PushKeys("Record click.cmd\r");
  for (const auto& c : cases) {
    Click(c.column, c.row);
    console->PushKeys(std::string(c.typed) + "\r");
  }
  console->PushKeys("Stop\rQuit\r");
  MainLoop(d());
  EXPECT_TRUE(console->ScriptEmpty());

  std::string recorded;
  RegisterBlock board{};
  ASSERT_EQ(d().link().ReadRegisters(board), err::kOk);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto* screen = console->FindScreen(std::string(" ") + c.title + " ");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(PromptField(*screen), c.shown);
    recorded += std::string(c.title) + " " + c.typed + "\n";
    const unsigned value = c.bytes == 1 ? board[c.offset] : board[c.offset] | board[c.offset + 1] << 8;
    EXPECT_EQ(value, c.value);
  }
  EXPECT_EQ(ReadFile("click.cmd"), recorded + "Stop\n");
  EXPECT_EQ(WindowRow(d().RegisterWindow, 1).substr(0, 38),
            " FF 0000 0000 0000 0000 0000 0123 FFF0");
}

// A click on the status line under the window, or after the value line's
// last field (PG has none without paging), opens nothing.
TEST_F(RegisterClickE2e, ClicksOnNoRegisterOpenNothing) {
  Click(35, 2);
  Click(74, 1);
  console->PushKeys("Quit\r");
  MainLoop(d());
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_EQ(console->FindScreen("Register"), nullptr);
}

}  // namespace
}  // namespace quarx::testing
