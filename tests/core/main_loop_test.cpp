/*
 * Drives the command loop from end to end. Each test queues its keys on an in-memory console, runs
 * MainLoop until the typed Quit ends it, and then looks at what is left on the screens, in the
 * data window or in a recorded file. The keys must be queued before MainLoop is called and must
 * finish with a Quit line, since nothing feeds the console once the loop runs.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/startup.h"
#include "test_debugger.h"
#include "ui/keys.h"

namespace quarx {
namespace {

// Keeps every presented screen, so a test can look at a box that is gone
// by the time the loop returns.
class SnoopingConsole : public MemoryConsole {
 public:
  void Present(const std::vector<Cell>& cells, int rows, int cursorRow, int cursorColumn,
               CursorStyle cursor) override {
    // The base call comes first so that RowText below gives the rows of this frame, not of the one
    // before.
    MemoryConsole::Present(cells, rows, cursorRow, cursorColumn, cursor);
    std::string screen;
    for (int r = 0; r < rows; ++r) screen += RowText(r) + "\n";
    screens.push_back(screen);
  }
  std::vector<std::string> screens;
};

TEST(MainLoop, FailingCommandShowsTheErrorBox) {
  auto owned = std::make_unique<SnoopingConsole>();
  // The debugger takes over the console, so the reference is taken before the move; it stays good
  // as long as d lives.
  SnoopingConsole& console = *owned;
  Debugger d(std::move(owned));
  ASSERT_EQ(LayoutScreen(d), err::kOk);
  // The first return runs the bad command, the second closes the error box, and only then is Quit
  // read as a command.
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

TEST(MainLoop, EscDiscardsTheTypedLine) {
  testing::TestDebugger t;
  t.console().PushKeys("Echo typed");
  t.console().PushKey(key::kEsc);
  // Had Esc left the text in place, this return would run "Echo typedQuit" and the last data line
  // would not be empty.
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
  // The first recorded line is the text the key stood for, so the test needs no output from Go
  // itself.
  std::ifstream in(rec);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "Go");
}

}  // namespace
}  // namespace quarx
