// Each command's dialog, filled in and accepted, and the line it built.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tui/dialogs.h"
#include "commands/dispatcher.h"
#include "tui/menus.h"
#include "engine/symbol_table.h"
#include "target/link.h"
#include "engine/watches.h"
#include "menu_fixture.h"
#include "engine/breakpoints.h"

namespace quarx::testing {
namespace {

using CommandDialogs = MenuTest;

// Plays scripted keys into the command dialogs and checks the command line each one leaves behind,
// or the effect on symbols, breakpoints and watches where the dialog acts itself. Keys are queued
// before the dialog is called, because the call returns only after the dialog is left. Field texts
// live in the debugger's menu state and outlast a dialog, so within a test the order of dialogs
// decides what a field already holds. Screens recorded by the console are searched for text that
// appeared along the way.
struct Case {
  const char* name;
  Status (*dialog)(Debugger&);
  std::vector<int> keys;  // characters and key codes
  const char* command;
};

// Turns typed text into key codes and appends codes that have no character: K("10", {kTab}) gives
// '1', '0', kTab. The cast to unsigned char keeps characters above 7F from becoming negative
// codes.
std::vector<int> K(const char* text, std::initializer_list<int> more = {}) {
  std::vector<int> keys;
  for (const char* p = text; *p; ++p) keys.push_back(static_cast<unsigned char>(*p));
  keys.insert(keys.end(), more);
  return keys;
}

const int kTab = key::kTab, kSpace = key::kSpace, kEnter = key::kEnter;

TEST_F(CommandDialogs, BuildTheirCommandLines) {
  // A writable array, since mkdtemp replaces the X's in place.
  char name[] = "/tmp/quarx-dialogsXXXXXX";
  const std::string dir = mkdtemp(name);
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // Load, View and Play name these two files. They are given as bare names, which is why the test
  // works from inside the directory.
  std::ofstream("f.hex") << ":00000001FF\n";
  std::ofstream("x.cmd") << "Echo played\n";

  // The order of the rows matters, as later dialogs start with texts entered earlier. Dump enters
  // 100 and 20, Checksum accepts them with Enter alone, and Copy tabs past both to type 300. Add
  // Watch then changes them to 200 and 2, which Save picks up further down. A row moved or
  // inserted can change the lines expected after it.
  const Case cases[] = {
      {"Dump", [](Debugger& d) { return MemoryDialog(d, "Dump"); }, K("100\t20\r"),
       "Dump 100 20"},
      {"Checksum", [](Debugger& d) { return MemoryDialog(d, "Checksum"); }, K("\r"),
       "Checksum 100 20"},  // the shared texts come back
      {"Copy", CopyDialog, K("\t\t300\r"), "Copy 100 20 300"},
      {"Fill", FillDialog, K("\t\t\r"), "Fill 100 20 0"},
      {"Output To", OutputToDialog, K("\t55\r"), "out 100 55"},
      {"Define Symbol", DefineSymbolDialog, K("foo\t1234\r"), "DEF  foo 1234"},
      {"Define base", DefineSymbolDialog, K("bar\t10", {kTab, kSpace, kEnter}), "DEFB bar 10"},
      {"Add Watch", AddWatchDialog, K("200\t2", {kTab, AltKeyOf('x'), AltKeyOf('r'), kEnter}),
       "Watch 200 2 %Xr"},
      {"Change Register", ChangeRegisterDialog, K("PC\t1234\r"), "R PC 1234"},
      {"Colour", [](Debugger& d) { return ColourDialog(d, "MainColor"); }, K("\r"),
       "MainColor 1E"},
      {"Comm Port", CommPortDialog, K("", {AltKeyOf('f'), kEnter}), "COM0 19200"},
      {"Load", LoadDialog, K("f.hex\r"), "Load f.hex "},
      {"Save", SaveDialog, K("out.hex\t\t\t\r"), "Save out.hex 200 2"},
      {"Play", PlayDialog, K("x.cmd\r"), "Play x.cmd"},
      {"Record", RecordDialog, K("rec.cmd\t\t", {kSpace, kTab, kTab, kSpace, kEnter}),
       "RECORD rec.cmd BS"},
      {"View", ViewFileDialog, K("x.cmd\r"), "View x.cmd"},
      {"Capture", CaptureDialog, K("c.cap\r"), "Capture c.cap"},
      {"Trace", TraceMenu, K("t.trc\r"), "Trace t.trc"},
      {"View Trace", ViewTraceMenu, K("", {key::kEsc}), ""},
  };
  for (const Case& c : cases) {
    for (int k : c.keys) console().PushKey(k);
    EXPECT_EQ(c.dialog(d()), err::kOk) << c.name;
    EXPECT_EQ(Command(), c.command) << c.name;
    // A key left over would be read by the next dialog and spoil its case, so each script must be
    // used up exactly.
    EXPECT_TRUE(console().ScriptEmpty()) << c.name;
  }
  ASSERT_EQ(chdir(old), 0);
  std::system(("rm -rf " + dir).c_str());
}

// Each file dialog opens on its own default mask.
TEST_F(CommandDialogs, FileDialogsStartWithTheirMasks) {
  const struct {
    const char* name;
    Status (*dialog)(Debugger&);
    const char* mask;
  } cases[] = {
      {"Play", PlayDialog, " *.* "},       {"Load", LoadDialog, " *.* "},
      {"View", ViewFileDialog, " *.* "},   {"Capture", CaptureDialog, " *.cap "},
      {"Trace", TraceMenu, " *.trc "},     {"View Trace", ViewTraceMenu, " *.trc "},
  };
  for (const auto& c : cases) {
    // Esc leaves the dialog at once; the mask is looked for in the recorded screens, where a
    // negative index means not found.
    console().PushKey(key::kEsc);
    EXPECT_EQ(c.dialog(d()), err::kOk) << c.name;
    EXPECT_GE(console().FindScreen(c.mask), 0) << c.name;
  }
}

TEST_F(CommandDialogs, SymbolsDialogDeletesTheSymbolUnderTheCursor) {
  ASSERT_EQ(ExecuteCommand(d(), "DEF foo 100"), err::kOk);
  ASSERT_EQ(ExecuteCommand(d(), "DEF bar 200"), err::kOk);
  // Into the list, activate it (the row's name fills the field), Enter
  // deletes; the dialog reopens on the updated list and Esc leaves.
  Keys({AltKeyOf('y'), key::kDown, key::kEnter, key::kEsc});
  EXPECT_EQ(SymbolsDialog(d()), err::kOk);
  // The first Down in a list only activates it without moving, so the first row, foo, is the one
  // deleted and bar becomes record 0.
  EXPECT_EQ(d().symbols().Count(), 1);
  EXPECT_STREQ(d().symbols().Record(0).name, "bar");
}

TEST_F(CommandDialogs, BreakpointsDialogDeletesByNumber) {
  d().link().LinkOpen(0, 0);
  ASSERT_EQ(ExecuteCommand(d(), "B 100"), err::kOk);
  ASSERT_EQ(d().breakpoints().BreakpointCount, 1);
  // Alt-B enters the list, Down activates its first row, Alt-D deletes that breakpoint and Esc
  // leaves the dialog.
  Keys({AltKeyOf('b'), key::kDown, AltKeyOf('d'), key::kEsc});
  EXPECT_EQ(BreakpointsDialog(d()), err::kOk);
  EXPECT_EQ(d().breakpoints().BreakpointCount, 0);
}

TEST_F(CommandDialogs, BreakpointsListShowsConditionCountAndLog) {
  d().link().LinkOpen(0, 0);
  ASSERT_EQ(ExecuteCommand(d(), "B 100 IF 'A = 1 COUNT 5"), err::kOk);
  ASSERT_EQ(ExecuteCommand(d(), "B 200 LOG \"a={A}\""), err::kOk);
  // Drops the screens recorded so far, so that the searches below see only what the dialog draws.
  console().screens.clear();
  Keys({key::kEsc});
  EXPECT_EQ(BreakpointsDialog(d()), err::kOk);
  // The list pads the count to two digits, so 5 is shown as 05.
  EXPECT_GE(console().FindScreen("#1) 0100 IF 'A = 1 COUNT 05"), 0);
  EXPECT_GE(console().FindScreen("#2) 0200 LOG \"a={A}\""), 0);
}

// The breakpoint dialog builds B with the options its fields hold, quoting
// the log text; a field the B command would refuse shows why.
TEST_F(CommandDialogs, BreakpointDialogBuildsTheOptions) {
  // Tab moves from address to condition to count, then to the check box, where Space turns the
  // count into %5, and on to the log field.
  for (int k : K("100\t'A = 1\t5", {kTab, kSpace, kTab})) console().PushKey(k);
  for (int k : K("say \"{HL}\"\r")) console().PushKey(k);
  EXPECT_EQ(BreakpointDialog(d()), err::kOk);
  // Each quote inside the log text is doubled. The three at the end are the doubled quote after
  // {HL} and the one closing the string.
  EXPECT_EQ(Command(), "B 100 IF 'A = 1 COUNT %5 LOG \"say \"\"{HL}\"\"\"");
  EXPECT_TRUE(console().ScriptEmpty());

  // Only the address: a plain breakpoint.
  d().menus().ConditionText[0] = d().menus().CountText[0] = d().menus().LogText[0] = '\0';
  d().menus().CountEvery = 0;
  console().PushKey(kEnter);
  EXPECT_EQ(BreakpointDialog(d()), err::kOk);
  EXPECT_EQ(Command(), "B 100");

  // An unfinished condition: OK is refused, the error box shows the parser's message, and the
  // dialog opens again, so Esc is needed to leave and no command is built.
  std::strcpy(d().menus().ConditionText, "'A ==");
  console().screens.clear();
  Keys({kEnter, kEnter, key::kEsc});  // OK, the error box, then leave
  EXPECT_EQ(BreakpointDialog(d()), err::kOk);
  EXPECT_EQ(Command(), "");
  EXPECT_GE(console().FindScreen("operand missing at \"=\""), 0);
}

TEST_F(CommandDialogs, WatchesDialogDeletesAllAndAdds) {
  ASSERT_EQ(ExecuteCommand(d(), "Watch 100"), err::kOk);
  Keys({AltKeyOf('l')});                     // Delete All
  Keys({AltKeyOf('a')});                     // Add...
  // These keys go to the Add dialog, which opens on top; the Esc after them closes the watch list.
  for (char c : std::string("300\r")) console().PushKey(c);
  Keys({key::kEsc});
  EXPECT_EQ(WatchesDialog(d()), err::kOk);
  int used = 0;
  // A record with count 0 is a free slot. Exactly one used record, at 300, shows that the watch at
  // 100 was deleted before the new one was added.
  for (const WatchRecord& r : d().watches().WatchTable)
    if (r.count != 0) {
      ++used;
      EXPECT_EQ(r.address.offset, 0x300);
    }
  EXPECT_EQ(used, 1);
}

}  // namespace
}  // namespace quarx::testing
