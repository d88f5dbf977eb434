// Lines that dialogs build and run themselves go through RunCommandLine:
// recorded exactly as run, executed, a failure shown in the "Error" box and
// never passed on.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tui/error_box.h"
#include "tui/dialogs.h"
#include "commands/dispatcher.h"
#include "tui/startup.h"
#include "engine/symbol_table.h"
#include "target/link.h"
#include "menu_fixture.h"
#include "engine/breakpoints.h"

namespace quarx::testing {
namespace {

class RecordedDialogLines : public MenuTest {
 protected:
  RecordedDialogLines() {
    std::snprintf(file, sizeof file, "/tmp/quarx-recorded-XXXXXX");
    close(mkstemp(file));
    d().link().LinkOpen(0, 0);
  }
  ~RecordedDialogLines() override { std::remove(file); }
  void Record() { ASSERT_EQ(ExecuteCommand(d(), (std::string("Record ") + file).c_str()), 0); }
  std::string Contents() {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Stops recording (Stop run directly is not itself recorded).
  std::string Recorded() {
    EXPECT_EQ(ExecuteCommand(d(), "Stop"), 0);
    return Contents();
  }
  void Type(std::initializer_list<int> keys, const char* text = "") {
    Keys(keys);
    MenuTest::Type(text);
  }
  bool Shown(const char* text) { return console().FindScreen(text) >= 0; }
  char file[32];
};

TEST_F(RecordedDialogLines, ListDialogsRecordEveryLineTheyRun) {
  ASSERT_EQ(ExecuteCommand(d(), "DEF foo 100"), 0);
  ASSERT_EQ(ExecuteCommand(d(), "DEF bar 200"), 0);
  Record();

  // Symbols: delete the first row, add one, delete all.
  Type({AltKeyOf('y'), key::kDown, key::kEnter});
  Type({AltKeyOf('a')}, "baz\t300\r");
  Type({AltKeyOf('l'), key::kEsc});
  EXPECT_EQ(SymbolsDialog(d()), 0);
  EXPECT_EQ(d().symbols().Count(), 0);

  // Breakpoints: add two, delete a number that does not exist (its error
  // box takes Enter), delete the first row's, delete all.
  Type({AltKeyOf('a')}, "100\r");
  Type({AltKeyOf('a')}, "200\r");
  Type({AltKeyOf('n')}, "9\r\r");
  Type({AltKeyOf('b'), key::kDown, AltKeyOf('d')});
  Type({AltKeyOf('l'), key::kEsc});
  EXPECT_EQ(BreakpointsDialog(d()), 0);
  EXPECT_TRUE(Shown("No such breakpoint"));
  EXPECT_EQ(d().breakpoints().BreakpointCount, 0);

  // Watches: add two (the second a hex word in the register window),
  // delete the first row's, delete all.
  Type({AltKeyOf('a')}, "300\r");
  Type({AltKeyOf('a')}, "310\t2");
  Type({key::kTab, AltKeyOf('x'), AltKeyOf('r'), key::kEnter});
  Type({AltKeyOf('w'), key::kDown, AltKeyOf('d')});
  Type({AltKeyOf('l'), key::kEsc});
  EXPECT_EQ(WatchesDialog(d()), 0);
  EXPECT_TRUE(console().ScriptEmpty());

  EXPECT_EQ(Recorded(),
            "DEF -foo\n"
            "DEF  baz 300\n"
            "ClearSymbols\n"
            "Break 100\n"
            "Break 200\n"
            "B -#9\n"
            "B -#1\n"
            "B -\n"
            "Watch 300 1 %id\n"
            "Watch 310 2 %Xr\n"
            "W -#1\n"
            "W -\n");
  EXPECT_STREQ(d().CommandBuffer, "") << "nothing is left for the main loop to run again";
}

// Opened from the menu in the main loop, the dialog leaves nothing for the
// loop to record or run again: each line is in the recording once.
TEST_F(RecordedDialogLines, DialogLinesFromTheMenuAreRecordedOnce) {
  MenuTest::Type((std::string("Record ") + file + "\r").c_str());
  Type({AltKeyOf('m')}, "l");
  Type({AltKeyOf('a')}, "300\r");
  Type({key::kEsc}, "Stop\rQuit\r");
  MainLoop(d());
  EXPECT_TRUE(console().ScriptEmpty());
  EXPECT_EQ(Contents(), "Watch 300 1 %id\nStop\n");
}

// Recorded before it runs, like a typed line; a failure shows the box with
// the message and the line, and the result is 0 all the same.  An empty
// line does nothing.
TEST_F(RecordedDialogLines, RunCommandLineRecordsRunsAndShowsAFailure) {
  const std::string prompt = console().RowText(d().CommandWindow.top);
  Record();
  EXPECT_EQ(RunCommandLine(d(), "DEF foo 100"), 0);
  EXPECT_EQ(d().symbols().Count(), 1);
  EXPECT_EQ(RunCommandLine(d(), ""), 0);
  Keys({key::kEnter});
  EXPECT_EQ(RunCommandLine(d(), "Dump 100 NOWHERE"), 0);
  EXPECT_TRUE(console().ScriptEmpty()) << "the box waited for its key";
  const int box = console().FindScreen("No such symbol");
  ASSERT_GE(box, 0);
  EXPECT_GE(console().FindScreen("Dump 100 NOWHERE", box), box);
  EXPECT_EQ(d().LeftOver(), 0);
  // The line itself is not echoed on the prompt.
  EXPECT_EQ(console().RowText(d().CommandWindow.top), prompt);
  EXPECT_EQ(Recorded(), "DEF foo 100\nDump 100 NOWHERE\n");

  // Not recording: run, nothing written.
  EXPECT_EQ(RunCommandLine(d(), "DEF bar 200"), 0);
  EXPECT_EQ(d().symbols().Count(), 2);
  EXPECT_EQ(Recorded(), "DEF foo 100\nDump 100 NOWHERE\n");
}

}  // namespace
}  // namespace quarx::testing
