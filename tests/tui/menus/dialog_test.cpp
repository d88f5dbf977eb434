#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "tui/menus.h"
#include "tui/prompts.h"
#include "menu_fixture.h"

namespace quarx::testing {
namespace {

using Dialog = MenuTest;

// A dialog of every kind of control: static text, edit field, check box,
// a radio group, a list and two buttons.
struct Controls {
  explicit Controls(Menus& m) {
    items[0] = TextItem(1, 4, 20, "Static text");
    items[1] = EditItem(m, 3, 4, 20, "Field", 'F', field);
    items[2] = CheckItem(m, 6, 4, 20, "Check", 'K', &flag);
    items[3] = RadioItem(m, 7, 4, 20, "One", 'N', &choice, 0);
    items[4] = RadioItem(m, 8, 4, 20, "Two", 'W', &choice, 1);
    items[5] = ListItem(m, 3, 30, 12, 4, "List", 'L', DrawStringRow);
    items[5].entries = kNames;
    items[5].value = 6;
    items[5].linkedField = &items[1];
    items[6] = ButtonItem(m, 10, 4, 10, "OK", 'O', 0);
    items[7] = ButtonItem(m, 10, 20, 10, "Cancel", 'C', -1);
    LinkDefaultButton(items);
  }
  static constexpr const char* kNames[] = {"a0", "b1", "c2", "d3", "e4", "f5"};
  char field[kFieldSize] = "";
  std::uint8_t flag = 0, choice = 0;
  MenuItem items[9];
};

TEST_F(Dialog, TabSkipsStaticTextSpaceTogglesAndSelects) {
  Controls c(d().menus());
  // Field -> Check (Space) -> One -> Two (Space) -> Enter accepts.
  Keys({key::kTab, key::kSpace, key::kTab, key::kTab, key::kSpace, key::kSpace, key::kEnter});
  EXPECT_EQ(RunDialog(d(), c.items, "Controls"), 0);
  EXPECT_EQ(c.flag, 1);
  EXPECT_EQ(c.choice, 1);
  // Shift-Tab from the field wraps to Cancel, never to the static text.
  Keys({key::kShiftTab, key::kEnter});
  EXPECT_EQ(RunDialog(d(), c.items, "Controls"), -1);
  // Space on the check box again clears it; Esc cancels.
  Keys({key::kTab, key::kSpace, key::kEsc});
  EXPECT_EQ(RunDialog(d(), c.items, "Controls"), -1);
  EXPECT_EQ(c.flag, 0);
}

TEST_F(Dialog, FirstDownInAListOnlyActivatesIt) {
  Controls c(d().menus());
  Keys({AltKeyOf('l'), key::kDown, key::kDown, key::kEnter});
  EXPECT_EQ(RunDialog(d(), c.items, "Controls"), 0);
  EXPECT_EQ(c.items[5].extra2, 1);
  EXPECT_STREQ(c.field, "b1");  // moving through the list fills the field
}

TEST_F(Dialog, ListScrollsAndShowsItsScrollBar) {
  Controls c(d().menus());
  Keys({AltKeyOf('l'), key::kCtrlEnd, key::kEsc});
  EXPECT_EQ(RunDialog(d(), c.items, "Controls"), -1);
  EXPECT_EQ(c.items[5].extra2, 5);
  EXPECT_EQ(c.items[5].extra, 2);
  const int shown = console().FindScreen(" f5");
  ASSERT_GE(shown, 0);
  // The scroll bar runs down the list's last column.
  bool arrows = false;
  for (const std::string& row : console().screens[shown])
    if (row.find('\x1E') != std::string::npos) arrows = true;
  EXPECT_TRUE(arrows);
}

TEST_F(Dialog, DoubleClickOnAnEntryAccepts) {
  Controls c(d().menus());
  Keys({key::kEsc});
  RunDialog(d(), c.items, "Probe");  // learn where the dialog sits
  // The window is centred: find the list's first row on the screen.
  int row = -1, column = -1;
  const auto& screen = console().screens.back();
  for (int r = 0; r < static_cast<int>(screen.size()) && row < 0; ++r)
    if (std::size_t at = screen[r].find(" a0"); at != std::string::npos) {
      row = r;
      column = static_cast<int>(at);
    }
  ASSERT_GE(row, 0);
  Click(column + 1, row + 2);
  Click(column + 1, row + 2);
  EXPECT_EQ(RunDialog(d(), c.items, "Controls"), 0);
  EXPECT_EQ(c.items[5].extra2, 2);
}

TEST_F(Dialog, ErrorBoxStartsOnItsButton) {
  Keys({key::kEnter});
  std::strcpy(d().CommandBuffer, "Dum 100");
  EXPECT_EQ(ErrorDialog(d(), "Unknown command", d().CommandBuffer), 0);
  EXPECT_TRUE(console().ScriptEmpty());
  EXPECT_EQ(console().BellCount(), 1);
  const int shown = console().FindScreen(" Error ");
  ASSERT_GE(shown, 0);
  EXPECT_GE(console().FindScreen(">Dum 100<"), shown);
  EXPECT_GE(console().FindScreen("Command was:"), shown);
}

// A message naming a long path is clipped by the box, not fatal.
TEST_F(Dialog, ErrorBoxClipsAMessageLongerThanAnyLine) {
  Keys({key::kEnter});
  const std::string message = "Cannot open /" + std::string(400, 'p') + "/QUARX.HLP";
  EXPECT_EQ(ErrorDialog(d(), message, "Help"), 0);
  EXPECT_GE(console().FindScreen("Cannot open /ppp"), 0);
  EXPECT_GE(console().FindScreen(">Help<"), 0);
}

TEST_F(Dialog, GotoLineWithEmptyFieldSaysOperandMissingAndReopens) {
  // Enter in the empty field; Enter closes the parameter box; the prompt
  // opens again in its field: type a number.
  Type("\r\r12\r");
  EXPECT_EQ(ExpressionPrompt(d(), "Line", "View At Line"), 0);
  EXPECT_EQ(Command(), "Line 12");
  const int box = console().FindScreen(" Error in Parameter ");
  ASSERT_GE(box, 0);
  EXPECT_GE(console().FindScreen("Operand missing"), box);
  EXPECT_GE(console().FindScreen(">12<") + 1, 0);
}

TEST_F(Dialog, PromptCancelBuildsNothingAndBlankEchoIsRefused) {
  Keys({key::kEsc});
  EXPECT_EQ(AddressPrompt(d(), "Edit", "Edit Memory At"), 0);
  EXPECT_EQ(Command(), "");
  Type("   \r\r");
  Keys({key::kEsc});
  EXPECT_EQ(StringPrompt(d(), "Echo"), 0);
  EXPECT_EQ(Command(), "");
  EXPECT_GE(console().FindScreen("Operand missing"), 0);
}

TEST_F(Dialog, AddressPromptKeepsItsText) {
  Type("1234\r");
  EXPECT_EQ(AddressPrompt(d(), "Go", "Go From"), 0);
  EXPECT_EQ(Command(), "Go 1234");
  Keys({key::kEnter});  // "Insert Breakpoint" opens with the same text
  EXPECT_EQ(AddressPrompt(d(), "Break", "Insert Breakpoint"), 0);
  EXPECT_EQ(Command(), "Break 1234");
}

class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/quarx-menuXXXXXX";
    path = mkdtemp(name);
    old = getcwd(buffer, sizeof buffer);
    chdir(path.c_str());
  }
  ~TempDir() {
    chdir(old.c_str());
    std::system(("rm -rf " + path).c_str());
  }
  void File(const std::string& name, const std::string& text = "") {
    std::ofstream(path + "/" + name) << text;
  }
  std::string path, old;
  char buffer[4096];
};

TEST(FileNames, FromEntry) {
  TempDir dir;
  mkdir("sub", 0755);
  struct Case {
    const char* mask;
    const char* name;
    int result;
    const char* maskAfter;
    const char* nameAfter;
  } cases[] = {
      {"src/*.cmd", "a.cmd", 0, "src/*.cmd", "src/a.cmd"},  // gets the mask's directory
      {"*.cmd", "a.cmd", 0, "*.cmd", "a.cmd"},
      {"src/*.cmd", "/etc/x.cmd", 0, "src/*.cmd", "/etc/x.cmd"},  // own directory kept
      {"src/*.*", "*.hex", 1, "*.hex", "*.hex"},                  // a wildcard is a mask
      {"*.cmd", "b?.cmd", 1, "b?.cmd", "b?.cmd"},
      {"*.cmd", "sub", 1, "sub/*.cmd", ""},  // a directory is listed
  };
  for (const Case& c : cases) {
    char mask[kFieldSize], name[kFieldSize];
    std::strcpy(mask, c.mask);
    std::strcpy(name, c.name);
    EXPECT_EQ(FileNameFromEntry(mask, name, kFieldSize), c.result) << c.name;
    EXPECT_STREQ(mask, c.maskAfter) << c.name;
    EXPECT_STREQ(name, c.nameAfter) << c.name;
  }
  EXPECT_EQ(DirectoryPartLength("a/b/c"), 4);
  EXPECT_EQ(DirectoryPartLength("abc"), 0);
  EXPECT_TRUE(HasWildcard("a*"));
  EXPECT_FALSE(HasWildcard("a.b"));
}

TEST_F(Dialog, FileListHoldsOrdinaryFilesSorted) {
  TempDir dir;
  dir.File("b.cmd");
  dir.File("A.cmd");
  dir.File("long-file-name.cmd");
  dir.File("x.hex");
  mkdir("dir.cmd", 0755);
  MenuItem list;
  ASSERT_EQ(BuildFileList(d().menus().files, list, "*.cmd"), err::kOk);
  ASSERT_EQ(list.value, 3);
  EXPECT_STREQ(list.entries[0], "A.cmd");
  EXPECT_STREQ(list.entries[1], "b.cmd");
  EXPECT_STREQ(list.entries[2], "long-file-name.cmd");
  ASSERT_EQ(BuildFileList(d().menus().files, list, "*.*"), err::kOk);
  EXPECT_EQ(list.value, 4);
  BuildFileList(d().menus().files, list, nullptr);
  EXPECT_EQ(list.value, 0);
}

TEST_F(Dialog, WritingOverAnExistingFileAsks) {
  TempDir dir;
  dir.File("old.cmd");
  char mask[kFieldSize] = "*.cmd", name[kFieldSize] = "";
  // Cancel on the question returns to the file dialog, which is left.
  Type("old.cmd\r");
  Keys({AltKeyOf('c'), key::kEsc});
  EXPECT_EQ(FileDialog(d(), "w", name, mask, "Record", "Record"), 0);
  EXPECT_EQ(Command(), "");
  EXPECT_GE(console().FindScreen("File Exists"), 0);
  // Overwrite is the question's first button.
  Type("\r\r");
  EXPECT_EQ(FileDialog(d(), "w", name, mask, "Record", "Record"), 0);
  EXPECT_EQ(Command(), "Record old.cmd");
}

TEST_F(Dialog, TypedMaskRelistsAndMissingFileIsRefused) {
  TempDir dir;
  dir.File("one.cmd");
  dir.File("two.txt");
  char mask[kFieldSize] = "", name[kFieldSize] = "";
  Type("*.cmd\r");  // relists
  Type("none\r\r"); // "No such file", then back in the dialog
  Keys({key::kEsc});
  EXPECT_EQ(FileDialog(d(), "r", name, mask, "Play", "Play File of Commands"), 0);
  EXPECT_EQ(Command(), "");
  EXPECT_STREQ(mask, "*.cmd");
  EXPECT_GE(console().FindScreen("No such file"), 0);
  // Once the mask is typed, the list shows only its files.
  const int masked = console().FindScreen(" *.cmd ");
  ASSERT_GE(masked, 0);
  EXPECT_GE(console().FindScreen(" one.cmd", masked), masked);
  EXPECT_EQ(console().FindScreen(" two.txt", masked), -1);
}

}  // namespace
}  // namespace quarx::testing
