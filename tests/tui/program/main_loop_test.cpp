#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tui/startup.h"
#include "target/link.h"
#include "../../support/test_debugger.h"
#include "tui/keys.h"

namespace quarx {
namespace {

// Keeps every presented screen, so a test can look at a box that is gone
// by the time the loop returns.
class SnoopingConsole : public MemoryConsole {
 public:
  void Present(const std::vector<Cell>& cells, int rows, int cursorRow, int cursorColumn,
               CursorStyle cursor) override {
    MemoryConsole::Present(cells, rows, cursorRow, cursorColumn, cursor);
    std::string screen;
    for (int r = 0; r < rows; ++r) screen += RowText(r) + "\n";
    screens.push_back(screen);
  }
  std::vector<std::string> screens;
};

TEST(MainLoop, FailingCommandShowsTheErrorBox) {
  auto owned = std::make_unique<SnoopingConsole>();
  SnoopingConsole& console = *owned;
  Debugger d(std::move(owned));
  ASSERT_EQ(LayoutScreen(d), err::kOk);
  console.PushKeys("Dum 100\r\rQuit\r");
  MainLoop(d);
  EXPECT_EQ(console.BellCount(), 1);
  bool seen = false;
  for (const std::string& screen : console.screens)
    if (screen.find(" Error ") != std::string::npos) {
      seen = true;
      EXPECT_NE(screen.find("Unknown command"), std::string::npos);
      EXPECT_NE(screen.find("Command was:"), std::string::npos);
      EXPECT_NE(screen.find(">Dum 100<"), std::string::npos);
    }
  EXPECT_TRUE(seen);
  // Closing the box gives back what was under it.
  EXPECT_EQ(console.screens.back().find(" Error "), std::string::npos);
}

// A typed change of the names or the source lines shows in the viewer
// before the next line is typed, in the view it shows: the code view from
// its first address, or the source file from its top line.
TEST(MainLoop, ChangedNamesAndLinesShowInTheViewShown) {
  testing::TestDebugger t;
  Debugger& d = t.d();
  ASSERT_EQ(d.link().LinkOpen(0, 0), kLinkSimulation);
  const std::uint8_t code[] = {0xCD, 0x2D, 0x01, 0x32, 0x40, 0x01, 0x76};
  ASSERT_EQ(d.link().WriteTargetMemory(code, sizeof code, {0, 0x100}), err::kOk);
  const std::string source = ::testing::TempDir() + "quarx-names-prog.asm";
  std::ofstream(source) << "start:  call puts\n        ld (count),a\n        halt\n";
  auto viewerRow = [&](int r) { return t.WindowRow(d.ViewerWindow, r); };
  auto play = [&](const std::string& keys) {
    t.console().PushKeys(keys + "Quit\r");
    MainLoop(d);
  };

  play("Source 100\rDEF puts 12D\r");
  EXPECT_NE(viewerRow(0).find("CALL"), std::string::npos) << viewerRow(0);
  EXPECT_NE(viewerRow(0).find("puts"), std::string::npos) << viewerRow(0);

  play("FILE " + source + "\rLINE 1 0100\rLINE 2 0103\r");
  EXPECT_EQ(viewerRow(0), "   0100 start:  call puts");

  play("LINE 2\rDEF count 140\r");
  EXPECT_EQ(viewerRow(0), "   0103         ld (count),a");
  std::remove(source.c_str());
}

TEST(MainLoop, EscDiscardsTheTypedLine) {
  testing::TestDebugger t;
  t.console().PushKeys("Echo typed");
  t.console().PushKey(key::kEsc);
  t.console().PushKeys("Quit\r");
  MainLoop(t.d());
  EXPECT_EQ(t.LastDataLine(), "");
}

TEST(MainLoop, HistoryRecallsTheLastLine) {
  testing::TestDebugger t;
  t.console().PushKeys("Echo once\r");
  t.console().PushKey(key::kUp);
  t.console().PushKeys("\rQuit\r");
  MainLoop(t.d());
  TextWindow& w = t.d().DataWindow;
  EXPECT_EQ(t.WindowRow(w, 1), "once");
  EXPECT_EQ(t.WindowRow(w, 2), "once");
}

TEST(MainLoop, FunctionKeyRunsItsCommand) {
  testing::TestDebugger t;
  std::string rec = ::testing::TempDir() + "fkey.cmd";
  t.console().PushKeys("Record " + rec + "\r");
  t.console().PushKey(key::kF1 + 4);  // F5: Go, not in this build yet
  t.console().PushKeys("\rStop\rQuit\r");
  MainLoop(t.d());
  std::ifstream in(rec);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "Go");
}

// While the terminal is smaller than 80x25 a notice stands in for the
// screen; what is typed meanwhile waits, and once the terminal is large
// enough again it is shown on the command line before it runs.
TEST(MainLoop, ATerminalTooSmallShowsANoticeAndTypedKeysWait) {
  auto owned = std::make_unique<SnoopingConsole>();
  SnoopingConsole& console = *owned;
  Debugger d(std::move(owned));
  ASSERT_EQ(LayoutScreen(d), err::kOk);
  d.ui().onResize = [&d] { ScreenResized(d); };
  console.Resize(20, 60);
  console.PushKeys("Echo held back\r");
  console.PushResize(25, 80);
  console.PushKeys("Quit\r");
  MainLoop(d);

  const auto notice = [](const std::string& screen) {
    return screen.find("The terminal has 60 columns and 20 rows;") != std::string::npos;
  };
  const auto& screens = console.screens;
  const auto first = std::find_if(screens.begin(), screens.end(), notice);
  ASSERT_NE(first, screens.end());
  const auto last = std::find_if(screens.rbegin(), screens.rend(), notice).base();
  for (auto it = first; it != last; ++it) {
    EXPECT_TRUE(notice(*it));
    EXPECT_EQ(std::count(it->begin(), it->end(), '\n'), 20);  // 20 rows of 60
    EXPECT_EQ(it->find('\n'), 60u);
    EXPECT_EQ(it->find("held"), std::string::npos);
  }
  ASSERT_NE(last, screens.end());
  EXPECT_EQ(last->find("held"), std::string::npos);  // the screen back, nothing run yet
  const auto typed = std::find_if(last, screens.end(), [](const std::string& screen) {
    return screen.find(">Echo held back") != std::string::npos;
  });
  ASSERT_NE(typed, screens.end());
  EXPECT_EQ(std::count(typed->begin(), typed->end(), '\n'), 25);
  EXPECT_EQ(typed->find("\nheld back"), std::string::npos);  // shown before it ran
  EXPECT_NE(console.screens.back().find("\nheld back"), std::string::npos);
}

}  // namespace
}  // namespace quarx
