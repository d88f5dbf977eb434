#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "commands/command_files.h"
#include "tui/function_keys.h"
#include "commands/dispatcher.h"
#include "tui/startup.h"
#include "menu_fixture.h"
#include "engine/trace.h"
#include "tui/viewer.h"
#include "tui/textmenu.h"
#include "engine/disassembler.h"

namespace quarx::testing {
namespace {

using MenuBar = MenuTest;

constexpr int kMenuSelect = 0x03;

TEST_F(MenuBar, AltFOpensFileWithLoadFocusedRightMovesToViewEscTwiceLeaves) {
  Keys({key::kRight, key::kEsc, key::kEsc});
  EXPECT_EQ(MenuBarKey(d(), AltKeyOf('f')), 0);
  EXPECT_EQ(Command(), "");
  const SnoopingConsole& c = console();
  const int file = c.FindScreen(" Load...");
  ASSERT_GE(file, 0);
  EXPECT_EQ(c.screens[file][2].substr(1, 8), " Load...");
  EXPECT_EQ(c.attributes[file][2 * 80 + 2], kMenuSelect);  // "Load..." focused
  const int view = c.FindScreen(" Refresh", file);
  ASSERT_GT(view, file);
  EXPECT_EQ(c.attributes[view][2 * 80 + 8], kMenuSelect);
  // Esc closes the drop-down and leaves "View" highlighted on the bar.
  const int closed = view + 1;
  ASSERT_LT(closed, static_cast<int>(c.screens.size()));
  EXPECT_EQ(c.screens[closed][2].find("Refresh"), std::string::npos);
  EXPECT_EQ(c.attributes[closed][7], kMenuSelect);
  // The second Esc leaves the menu with the bar drawn normally.
  EXPECT_NE(d().ui().ScreenGetCell(0, 7).attr, kMenuSelect);
}

TEST_F(MenuBar, DropDownSkipsSeparatorsAndWraps) {
  struct Case {
    std::vector<int> keys;
    const char* command;
  } cases[] = {
      {{key::kUp, key::kEnter}, "Quit"},  // up from the first wraps to the last
      // Load Save View Capture | Play Record Delay Echo Stop | DOS
      {{key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown,
        key::kDown, key::kDown, key::kEnter},
       "DOS"},
      {{key::kUp, key::kDown, key::kEnter}, "Load..."},
  };
  for (const Case& k : cases) {
    for (int code : k.keys) console().PushKey(code);
    if (std::string(k.command) == "Load...") {
      // Down from the last entry wraps to the first, which opens a dialog.
      console().PushKey(key::kEsc);
      EXPECT_EQ(MenuBarKey(d(), AltKeyOf('f')), 0);
      EXPECT_GE(console().FindScreen(" Load File to Memory "), 0);
      continue;
    }
    EXPECT_EQ(MenuBarKey(d(), AltKeyOf('f')), 0);
    EXPECT_EQ(Command(), k.command);
  }
}

TEST_F(MenuBar, PlainLetterActivatesItsEntry) {
  Type("n");
  EXPECT_EQ(MenuBarKey(d(), AltKeyOf('f')), 0);
  EXPECT_EQ(Command(), "Version");
  Type("x");
  EXPECT_EQ(MenuBarKey(d(), AltKeyOf('v')), 0);
  EXPECT_EQ(Command(), "Disassemble");
}

TEST_F(MenuBar, OptionsDropDownEndsAtColumn78) {
  Keys({key::kEsc, key::kEsc});
  MenuBarKey(d(), AltKeyOf('o'));
  const int shown = console().FindScreen(" Main Color...");
  ASSERT_GE(shown, 0);
  const std::string& top = console().screens[shown][1];
  EXPECT_EQ(static_cast<unsigned char>(top[52]), 0xC9);
  EXPECT_EQ(static_cast<unsigned char>(top[78]), 0xBB);
  EXPECT_EQ(console().screens[shown][2].substr(53, 14), " Main Color...");
}

TEST_F(MenuBar, ClickOnTitleOpensItWithFirstEntryFocused) {
  Click(31, 0);  // "Break"
  // Enter on the focused "Insert..." opens the address prompt; Esc leaves it.
  Keys({key::kEnter, key::kEsc});
  const int k = d().ui().GetKey();
  EXPECT_EQ(k, key::kMouseDown);
  EXPECT_EQ(MenuBarKey(d(), k), 0);
  EXPECT_GE(console().FindScreen(" Insert Breakpoint "), 0);
  EXPECT_EQ(Command(), "");
}

TEST_F(MenuBar, ClickOnEntryActivatesItAndSeparatorsTakeNoClick) {
  Click(2, 0);   // "File"
  Click(3, 14);  // "Version"
  EXPECT_EQ(MenuBarKey(d(), d().ui().GetKey()), 0);
  EXPECT_EQ(Command(), "Version");
  // A separator is no entry: a click there is a click outside, which ends
  // the menu without a command.
  Click(2, 0);
  Click(3, 6);  // the line after "Capture..."
  EXPECT_EQ(MenuBarKey(d(), d().ui().GetKey()), 0);
  EXPECT_EQ(Command(), "");
}

TEST_F(MenuBar, MarksShowTheSettings) {
  d().settings.ShowComm = 1;
  Keys({key::kEsc, key::kEsc});
  MenuBarKey(d(), AltKeyOf('o'));
  const int shown = console().FindScreen("Show Comm");
  ASSERT_GE(shown, 0);
  EXPECT_EQ(static_cast<unsigned char>(console().screens[shown][2 + 9][53]), 0xFB);
  EXPECT_EQ(console().screens[shown][2 + 6][53], ' ');  // Hi Resolution off at 25 lines
}

// The mark column of a drop-down is the one after its frame; entry i is on
// screen row 2 + i.
unsigned char MarkShown(SnoopingConsole& c, const char* entry, int index, int column) {
  const int shown = c.FindScreen(entry);
  if (shown < 0) return '?';
  return static_cast<unsigned char>(c.screens[shown][2 + index][column]);
}

TEST_F(MenuBar, ViewMenuBulletsFollowTheViewer) {
  struct Case {
    bool hex;
    std::uint8_t mode;
    unsigned char ascii, hexMark, source, mixed, instructions;
  };
  const unsigned char b = kBullet, o = ' ';
  const Case cases[] = {
      {false, kViewInstructions, b, o, o, o, b},
      {true, kViewSource, o, b, b, o, o},
      {false, kViewMixed, b, o, o, b, o},
  };
  for (const Case& c : cases) {
    d().viewer().ViewHex = c.hex;
    d().viewer().ViewMode = c.mode;
    console().screens.clear();
    Keys({key::kEsc, key::kEsc});
    MenuBarKey(d(), AltKeyOf('v'));
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(MarkShown(console(), "View Instructions", 7, 7), c.ascii);
    EXPECT_EQ(MarkShown(console(), "View Instructions", 8, 7), c.hexMark);
    EXPECT_EQ(MarkShown(console(), "View Instructions", 10, 7), c.source);
    EXPECT_EQ(MarkShown(console(), "View Instructions", 11, 7), c.mixed);
    EXPECT_EQ(MarkShown(console(), "View Instructions", 12, 7), c.instructions);
  }
}

TEST_F(MenuBar, TraceIsCheckedWhileTracing) {
  char name[] = "/tmp/quarx-menu-traceXXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  for (bool tracing : {true, false}) {
    ASSERT_EQ(ExecuteCommand(d(), tracing ? (std::string("Trace ") + name).c_str() : "Trace"),
              err::kOk);
    ASSERT_EQ(d().trace().TraceActive, tracing);
    console().screens.clear();
    Keys({key::kEsc, key::kEsc});
    MenuBarKey(d(), AltKeyOf('r'));
    EXPECT_EQ(MarkShown(console(), "View Trace...", 5, 37), tracing ? kCheckMark : ' ');
  }
  std::remove(name);
}

TEST_F(MenuBar, FunctionKeysBuildTheirCommand) {
  EXPECT_EQ(RunFunctionKey(d(), key::kF1 + 5), 0);
  EXPECT_EQ(Command(), "Break");
  EXPECT_EQ(RunFunctionKey(d(), 'x'), -1);
  const TextWindow& w = d().CommandWindow;
  console().PushMouse(36, w.top + 1, true);
  console().PushMouse(36, w.top + 1, false);
  int k = d().ui().GetKey();
  EXPECT_EQ(RunFunctionKey(d(), k), 0);
  EXPECT_EQ(Command(), "Go");
}

// Step out has no place on the bar: F9, and Shift-F8 where the terminal
// sends it, give it; so does the Run menu's last entry.  (The View menu's
// Call Stack opens its dialog: tests/engine/call_stack_e2e_test.cpp.)
TEST_F(MenuBar, StepOutKeysAndEntryGiveReturn) {
  for (int k : {key::kF1 + 8, key::kShiftF8}) {
    EXPECT_EQ(RunFunctionKey(d(), k), 0) << k;
    EXPECT_EQ(Command(), "Return");
  }
  Keys({'u'});
  MenuBarKey(d(), AltKeyOf('r'));
  EXPECT_EQ(Command(), "Return");
}

TEST_F(MenuBar, F5IsRecordedAsGo) {
  char name[] = "/tmp/quarx-menu-recXXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  Type((std::string("Record ") + name + "\r").c_str());
  console().PushKey(key::kF1 + 4);
  // Whatever Go does on the simulation target, Enter closes an error box
  // or runs an empty line.
  Type("\rStop\rQuit\r");
  MainLoop(d());
  std::ifstream in(name);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "Go");
  EXPECT_EQ(second, "Stop");
  std::remove(name);
}

// The CPU entries of the Options menu show the CPU command's choice, pick
// a processor, and are recorded as the command they run.
TEST_F(MenuBar, CpuEntriesShowAndPickTheProcessor) {
  const unsigned char b = kBullet, o = ' ';
  const struct {
    Cpu chosen;
    unsigned char z80, z180, target;
  } cases[] = {{Cpu::kEither, o, o, b}, {Cpu::kZ80, b, o, o}, {Cpu::kZ180, o, b, o}};
  for (const auto& c : cases) {
    d().dis().ChooseCpu(c.chosen);
    console().screens.clear();
    Keys({key::kEsc, key::kEsc});
    MenuBarKey(d(), AltKeyOf('o'));
    SCOPED_TRACE(CpuName(c.chosen));
    EXPECT_EQ(MarkShown(console(), "CPU From Target", 11, 53), c.z80);
    EXPECT_EQ(MarkShown(console(), "CPU From Target", 12, 53), c.z180);
    EXPECT_EQ(MarkShown(console(), "CPU From Target", 13, 53), c.target);
  }

  char name[] = "/tmp/quarx-menu-cpuXXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  d().dis().ChooseCpu(Cpu::kEither);
  Type((std::string("Record ") + name + "\r").c_str());
  Keys({AltKeyOf('o')});
  Type("1");
  Type("Record\rQuit\r");
  MainLoop(d());
  EXPECT_EQ(d().dis().ChosenCpu(), Cpu::kZ180);
  std::ifstream in(name);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "CPU Z180");
  std::remove(name);
}

TEST_F(MenuBar, MenuCommandRunsTheChosenLine) {
  Keys({AltKeyOf('f')});
  Type("t");
  EXPECT_EQ(ExecuteCommand(d(), "Menu"), 0);
  EXPECT_EQ(Command(), "Stop");
}

}  // namespace
}  // namespace quarx::testing
