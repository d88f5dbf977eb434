// Menus, dialogs and the mouse in the real binary in a real terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tmux_session.h"

namespace quarx::e2e {
namespace {

// The debugger started in a directory of its own, so the file dialogs list
// only the files a test put there.
class MenusE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::path(::testing::TempDir()) /
          ("quarx-menus-e2e-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The prompt's row in the 25-row terminal, where the cursor stands while
  // no menu or box has the keyboard.
  static constexpr int kPromptRow = 23;
  // An X10 mouse report: ESC [ M, button + 32, column + 33, row + 33.
  static std::vector<std::string> Mouse(int button, int column, int row) {
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, "%x %x %x", 32 + button, 33 + column, 33 + row);
    return {"-H", "1b", "5b", "4d", bytes};
  }
  static void Quit(TmuxSession& tmux) {
    tmux.Type("Quit");
    tmux.SendKeys({"Enter"});
    EXPECT_EQ(tmux.Wait(), 0);
  }
  std::string Command() const { return "sh -c 'cd " + dir.string() + " && exec " QUARX_BINARY " COM0=0'"; }

  std::filesystem::path dir;
};

TEST_F(MenusE2E, AltFThenPPlaysTheFileChosenFromTheList) {
  std::ofstream(dir / "a.cmd") << "Echo played from a\n";
  std::ofstream(dir / "b.txt") << "Echo not this one\n";
  TmuxSession tmux(Command());
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  tmux.SendKeys({"M-f"});
  ASSERT_TRUE(tmux.WaitFor(" Load..."));
  tmux.SendKeys({"p"});
  ASSERT_TRUE(tmux.WaitFor("Play File of Commands"));
  // No play mask set: every file is listed, in order, under the mask "*.*".
  const std::vector<std::string> screen = tmux.Screen();
  int a = -1, b = -1;
  for (int r = 0; r < static_cast<int>(screen.size()); ++r) {
    if (screen[r].find("\u2502 a.cmd") != std::string::npos) a = r;
    if (screen[r].find("\u2502 b.txt") != std::string::npos) b = r;
  }
  EXPECT_GE(a, 0);
  EXPECT_EQ(b, a + 1);
  EXPECT_TRUE(tmux.WaitFor(" *.* "));
  // Into the list (Alt-F): the cursor goes to its first row.  The first
  // Down takes the cursor row's name into the File Name field, Enter
  // accepts.
  tmux.SendKeys({"M-f"});
  ASSERT_TRUE(tmux.WaitForCursorRow(a));
  tmux.SendKeys({"Down"});
  ASSERT_TRUE(tmux.WaitFor("\u2502a.cmd "));
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitFor("played from a"));
  // A line typed now runs once the play is over: by then every line the
  // play was to show is there.
  tmux.Type("Echo typed after the play");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForRow("typed after the play"));
  EXPECT_FALSE(tmux.Shows("not this one"));
  Quit(tmux);
}

TEST_F(MenusE2E, F6OpensBreakpointsAndF10TheMenuBar) {
  TmuxSession tmux(Command());
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  tmux.SendKeys({"F6"});
  ASSERT_TRUE(tmux.WaitFor(" Breakpoints "));
  EXPECT_TRUE(tmux.WaitFor("Delete All"));
  // Each Esc below is taken as a key of its own once what it closes has
  // gone; only then does the next key follow, so it cannot be read as
  // part of a sequence the Esc began.
  tmux.SendKeys({"Escape"});
  EXPECT_TRUE(tmux.WaitGone("Delete All"));
  tmux.SendKeys({"F10"});
  ASSERT_TRUE(tmux.WaitForCursorRow(0));  // the bar has the keyboard
  tmux.SendKeys({"Enter"});  // the bar opens on File; Enter drops it down
  EXPECT_TRUE(tmux.WaitFor(" Load..."));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitGone(" Load..."));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForCursorRow(kPromptRow));  // the bar has let go
  Quit(tmux);
}

TEST_F(MenusE2E, AClickOnAMenuTitleOpensIt) {
  TmuxSession tmux(Command());
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  // Press and release on "Memory" (columns 12 to 19 of row 0).
  tmux.SendKeys(Mouse(0, 14, 0));
  tmux.SendKeys(Mouse(3, 14, 0));
  ASSERT_TRUE(tmux.WaitFor(" Dump Next         F2 "));
  EXPECT_TRUE(tmux.WaitFor(" Refresh Watch "));
  // A click on one of its entries runs it: "Dump Next" dumps.
  const std::vector<std::string> screen = tmux.Screen();
  int row = -1;
  for (int r = 0; r < static_cast<int>(screen.size()); ++r)
    if (screen[r].find(" Dump Next ") != std::string::npos) row = r;
  ASSERT_GE(row, 0);
  tmux.SendKeys(Mouse(0, 16, row));
  tmux.SendKeys(Mouse(3, 16, row));
  EXPECT_TRUE(tmux.WaitFor("0000  00 00 00"));
  EXPECT_TRUE(tmux.WaitGone(" Refresh Watch "));
  Quit(tmux);
}

}  // namespace
}  // namespace quarx::e2e
