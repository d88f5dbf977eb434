// The file view on the screen: source files with their address column,
// other files in the data window, scrolling, the scroll bar, Find, Hex.
#include <random>
#include <string>

#include "tui/viewer_hooks.h"
#include "engine/breakpoints.h"
#include "../../support/status_text.h"
#include "tui/keys.h"
#include "viewer_fixture.h"

namespace quarx::testing {
namespace {

using FileViewTest = ViewerTest;

constexpr std::uint8_t kNormal = 0x1E, kHighlight = 0x1F, kSelect = 0x30;

std::string Numbered(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST_F(FileViewTest, SourceRowsShowTheirAddressesAndThePCRow) {
  const std::string path = Write("prog.asm", "start: nop\n; no code\nbank: nop\n");
  d().link().MappedLow = 0x8000;
  d().link().MappedHigh = 0xBFFF;
  for (const std::string& line : {"FILE " + path, std::string("LINE 1 0100"),
                                 "FILE " + path + " 02:8000", std::string("LINE 3 0")})
    ASSERT_EQ(Run(line), err::kOk) << line;
  SetPC(0x100);
  ASSERT_EQ(Run("View " + path), err::kOk);
  EXPECT_EQ(ViewRow(0), "   0100 start: nop");
  EXPECT_EQ(ViewRow(1), "        ; no code");
  EXPECT_EQ(ViewRow(2), "02:8000 bank: nop");
  EXPECT_EQ(ViewAttr(0, 0), kSelect);  // the prefix
  EXPECT_EQ(ViewAttr(0, 8), kSelect);  // the PC row's text
  EXPECT_EQ(ViewAttr(2, 8), kNormal);
  EXPECT_EQ(d().rows().LineAddress[0], (TargetAddress{0, 0x100}));
  EXPECT_EQ(d().rows().LineFlags[0], ViewerRows::kSourceRow | ViewerRows::kPCRow);
  EXPECT_EQ(d().rows().LineAddress[1], kNoAddress);
  EXPECT_EQ(d().rows().LineFlags[1], ViewerRows::kSourceRow);
  EXPECT_EQ(StatusLine().substr(15, 6), " File ");
  EXPECT_NE(StatusLine().find(" line 1 of 3 \xC4"), std::string::npos);

  ASSERT_EQ(Run("Mode 1"), err::kOk);
  ASSERT_EQ(Run("NoView"), err::kOk);
  EXPECT_EQ(StatusLine(), std::string(79, '\xC4'));
  EXPECT_EQ(ScrollCell(4), ' ');
  d().link().MappedLow = d().link().MappedHigh = 0;
}

TEST_F(FileViewTest, BreakpointMarkComesWithoutRedrawingTheWindow) {
  const std::string path = Write("prog.asm", "a: nop\nb: nop\nc: nop\n");
  for (const std::string& line : {"FILE " + path, std::string("LINE 1 0100"),
                                 std::string("LINE 2 0101"), std::string("LINE 3 0102")})
    ASSERT_EQ(Run(line), err::kOk);
  ASSERT_EQ(Run("View " + path), err::kOk);
  d().ui().ScreenPutCell(d().ViewerWindow.top, 70, '#', kNormal);  // a row left alone keeps it
  ASSERT_EQ(Run("B 101"), err::kOk);
  EXPECT_EQ(ViewRow(1), "   0101*b: nop");
  EXPECT_EQ(ViewRow(0).back(), '#');

  // Clicking the row takes the breakpoint away again.
  d().ui().MouseRow = d().ViewerWindow.top + 1;
  d().ui().MouseColumn = 20;
  ASSERT_EQ(ViewerClick(d(), key::kMouseUp), 0);
  EXPECT_STREQ(d().CommandBuffer, "B -0101");
}

TEST_F(FileViewTest, LongLinesAndNamesNeverOverflowTheOutputBuffer) {
  const std::string name(200, 'n');
  const std::string line(400, 'x');
  const std::string path = Write(name, line + "END\nshort\n");
  ASSERT_EQ(Run("FILE " + path), err::kOk);
  ASSERT_EQ(Run("LINE 1 0100"), err::kOk);
  ASSERT_EQ(Run("View " + path), err::kOk);
  EXPECT_EQ(ViewRow(0), "   0100 " + std::string(71, 'x'));
  ASSERT_EQ(viewer().ViewerKey(key::kEnd), 0);
  EXPECT_EQ(viewer().ViewColumn, 299 - 71);
  EXPECT_EQ(ViewRow(0), "   0100 " + std::string(71, 'x'));  // the 299 kept characters end here
  ASSERT_EQ(viewer().ViewerKey(key::kRight), 0);
  EXPECT_EQ(ViewRow(0), "   0100 " + std::string(70, 'x'));
  EXPECT_EQ(ViewRow(1), "");  // "short" is shorter than the column
  // The name gives way to the line and column, keeping its end.
  EXPECT_EQ(StatusLine().substr(15),
            " File ..." + std::string(31, 'n') + " line 1 of 2 column 229");
  ASSERT_EQ(Run("FILE"), err::kOk);
}

TEST_F(FileViewTest, OtherFilesGoToTheDataWindowAndEndWithOneEmptyLine) {
  const std::string path = Write("notes.txt", "one\n\ttabbed\nthree\n");
  ASSERT_EQ(Run("View " + path), err::kOk);
  EXPECT_EQ(viewer().ViewWindowRef, &d().DataWindow);
  EXPECT_EQ(DataRow(0), "one");
  EXPECT_EQ(DataRow(1), "        tabbed");
  EXPECT_EQ(DataRow(2), "three");
  EXPECT_EQ(DataRow(3), "");
  EXPECT_TRUE(viewer().ViewAtEnd);
  EXPECT_EQ(viewer().ViewerKey(key::kDown), 0);  // nothing below: the top stays
  EXPECT_EQ(viewer().ViewTop, 1u);
  EXPECT_EQ(viewer().ViewerKey('x'), 'x');  // not a viewer key
}

// A file in the data window covers its text only while it is shown:
// NoView, or any other output to the window, closes it and gives the text
// back, and the title goes with the file.
TEST_F(FileViewTest, TheDataWindowComesBackWhenItsFileCloses) {
  const std::string path = Write("notes.txt", "one\ntwo\nthree\n");
  const std::string rule(79, '\xC4');
  for (const char* closing : {"NoView", "Value 5", "Dump 100 8"}) {
    SCOPED_TRACE(closing);
    wprintf(d().DataWindow, "\nearlier output");
    const std::string before = DataText();
    ASSERT_EQ(Run("View " + path), err::kOk);
    ASSERT_EQ(DataRow(0), "one");
    ASSERT_NE(StatusLine().find("notes.txt line 1 of 3"), std::string::npos) << StatusLine();
    ASSERT_EQ(Run(closing), err::kOk);
    EXPECT_FALSE(viewer().FileOpen());
    EXPECT_EQ(StatusLine(), rule);
    EXPECT_EQ(ScrollCell(d().DataWindow.top), ' ');
    const std::string after = DataText();
    if (std::string(closing) == "NoView") {
      EXPECT_EQ(after, before);
      continue;
    }
    // The output follows the text that was there, not the file's.
    EXPECT_EQ(after.find("one\n"), std::string::npos) << after;
    const std::size_t kept = after.rfind("earlier output\n");
    ASSERT_NE(kept, std::string::npos) << after;
    // A dump starts with an empty line.
    const std::string first = std::string(closing) == "Value 5" ? "Value is 0005" : "\n0100  ";
    EXPECT_EQ(after.find(first), kept + std::string("earlier output\n").size()) << after;
  }
}

TEST_F(FileViewTest, HexViewOfATwentyByteFile) {
  const std::string path = Write("data.bin", "ABCDEFGHIJKLMNOP\x01\x02\x03Z");
  ASSERT_EQ(Run("View " + path), err::kOk);
  ASSERT_EQ(Run("Hex"), err::kOk);
  EXPECT_EQ(DataRow(0),
            "00000000  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  \xB3" "ABCDEFGHIJKLMNOP\xB3");
  EXPECT_EQ(DataRow(1), "00000010  01 02 03 5A " + std::string(37, ' ') + "\xB3   Z\xB3");
  EXPECT_EQ(DataRow(2), "");
  ASSERT_EQ(Run("Find 4a 4b"), err::kOk);  // the dump text is searched
  EXPECT_EQ(viewer().FoundLine, 1u);
  ASSERT_EQ(Run("ASCII"), err::kOk);
  EXPECT_EQ(DataRow(0), "ABCDEFGHIJKLMNOP\x01\x02\x03Z");
}

TEST_F(FileViewTest, FindBothWaysIgnoringCase) {
  const std::string path = Write("notes.txt", "alpha\nBeta\ngamma\nbeta again\ndelta\n");
  ASSERT_EQ(Run("View " + path), err::kOk);
  ASSERT_EQ(Run("F beta"), err::kOk);
  EXPECT_EQ(viewer().FoundLine, 2u);
  EXPECT_EQ(DataRow(0), "Beta");
  EXPECT_EQ(At(d().DataWindow, 0, 0).attr, kSelect);
  EXPECT_EQ(At(d().DataWindow, 1, 0).attr, kNormal);
  ASSERT_EQ(Run("F"), err::kOk);  // the same text again, below the top line
  EXPECT_EQ(viewer().FoundLine, 4u);
  EXPECT_EQ(Run("F"), err::kNotFoundForward);
  EXPECT_EQ(viewer().FoundLine, 0u);
  ASSERT_EQ(Run("F -"), err::kOk);  // from the line above the top
  EXPECT_EQ(viewer().FoundLine, 2u);
  EXPECT_EQ(Run("F -"), err::kNotFoundBackward);
  EXPECT_EQ(Run("F +nowhere"), err::kNotFoundForward);
  ASSERT_EQ(Run("NoView"), err::kOk);
  EXPECT_EQ(Run("F beta"), err::kNoFileSpecified);
}

TEST_F(FileViewTest, PagingToTheEndAndBack) {
  const std::string path = Write("notes.txt", Numbered(20));
  ASSERT_EQ(Run("View " + path), err::kOk);
  ASSERT_EQ(viewer().ViewerKey(key::kPgDn), 0);
  ASSERT_EQ(viewer().ViewerKey(key::kPgDn), 0);
  EXPECT_EQ(DataRow(0), "line 19");
  EXPECT_EQ(DataRow(1), "line 20");
  EXPECT_TRUE(viewer().ViewAtEnd);
  ASSERT_EQ(viewer().ViewerKey(key::kPgDn), 0);  // at the end nothing moves
  EXPECT_EQ(DataRow(0), "line 19");
  ASSERT_EQ(viewer().ViewerKey(key::kCtrlEnd), 0);  // the last full window
  EXPECT_EQ(DataRow(0), "line 12");
  EXPECT_EQ(DataRow(8), "line 20");
  ASSERT_EQ(viewer().ViewerKey(key::kPgUp), 0);
  EXPECT_EQ(DataRow(0), "line 3");
  ASSERT_EQ(viewer().ViewerKey(key::kCtrlHome), 0);
  EXPECT_EQ(DataRow(0), "line 1");
  ASSERT_EQ(Run("LINE 7"), err::kOk);
  EXPECT_EQ(DataRow(0), "line 7");
  // The text reader finds its place again after the hex form moved the file.
  ASSERT_EQ(Run("Hex"), err::kOk);
  ASSERT_EQ(Run("ASCII"), err::kOk);
  EXPECT_EQ(DataRow(0), "line 7");
  EXPECT_EQ(DataRow(1), "line 8");
}

TEST_F(FileViewTest, ScrollBarOfALongFile) {
  const std::string path = Write("long.txt", Numbered(100000));
  ASSERT_EQ(Run("View " + path), err::kOk);
  const int top = d().DataWindow.top;
  EXPECT_EQ(ScrollCell(top), '\x1E');
  EXPECT_EQ(ScrollCell(top + 1), '\xB1');  // 1 + 7 * 1 / 100000
  EXPECT_EQ(ScrollCell(top + 8), '\x1F');
  ASSERT_EQ(viewer().ViewerKey(key::kCtrlEnd), 0);
  EXPECT_EQ(viewer().ViewTop, 99992u);  // past the end is line 100001
  EXPECT_EQ(ScrollCell(top + 7), '\xB1');  // 1 + 7 * 99992 / 100000
  EXPECT_EQ(ScrollCell(top + 1), '\xB0');

  // A press on the bar jumps there; on an arrow it scrolls one line.
  d().ui().MouseColumn = 79;
  d().ui().MouseRow = top + 4;
  ASSERT_EQ(viewer().ViewerMouse(key::kMouseDown), 0);
  EXPECT_EQ(viewer().ViewTop, 1u + 3u * 100000u / 7u);
  EXPECT_EQ(DataRow(0), "line 42858");
  EXPECT_NE(StatusLine().find("line 42858 of 100000"), std::string::npos);
  d().ui().MouseRow = top;
  ASSERT_EQ(viewer().ViewerMouse(key::kMouseDown), 0);
  EXPECT_EQ(d().ui().GetKey(), key::kUp);
  EXPECT_EQ(viewer().ViewerMouse(key::kMouseUp), -1);
  d().ui().MouseColumn = 40;
  EXPECT_EQ(viewer().ViewerMouse(key::kMouseDown), -1);
}

// However long its lines and whatever its bytes, a file's total in the
// title, the last window Ctrl-End shows and the thumb agree.
TEST_F(FileViewTest, TheTotalCtrlEndAndTheThumbAgree) {
  std::string wide;  // 1,000 lines of 1,200 characters, each starting with its number
  for (int i = 1; i <= 1000; ++i) {
    const std::string number = std::to_string(i);
    wide += number + std::string(1200 - number.size(), 'w') + "\n";
  }
  std::mt19937 random(3);
  std::string binary(100000, '\0');
  for (char& c : binary) c = static_cast<char>(random());
  const struct {
    const char* name;
    std::string content;
    std::string lastLine;
  } files[] = {{"wide.txt", wide, "1000www"}, {"image.bin", binary, ""}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    std::uint32_t total = 0;
    for (char c : f.content) total += c == '\n';
    if (f.content.back() != '\n') ++total;
    ASSERT_EQ(Run("View " + Write(f.name, f.content)), err::kOk);
    EXPECT_NE(StatusLine().find(" line 1 of " + std::to_string(total) + " "), std::string::npos);
    ASSERT_EQ(viewer().ViewerKey(key::kCtrlEnd), 0);
    const int height = d().DataWindow.height, top = d().DataWindow.top;
    EXPECT_EQ(viewer().ViewTop, total + 1 - height);
    const std::string where = " line " + std::to_string(total + 1 - height) + " of " +
                              std::to_string(total) + " ";
    EXPECT_NE(StatusLine().find(where), std::string::npos) << StatusLine();
    if (!f.lastLine.empty()) {
      EXPECT_EQ(DataRow(height - 1).substr(0, 7), f.lastLine);
    }
    EXPECT_EQ(ScrollCell(top + height - 2), '\xB1');  // the thumb at the bottom
  }
}

TEST_F(FileViewTest, UpperCaseNamesFindTheFileInAnyCase) {
  Write("prog.asm", "start: nop\n");
  const std::string written = (dir / "PROG.ASM").string();
  ASSERT_EQ(Run("FILE " + written), err::kOk);
  ASSERT_EQ(Run("LINE 1 0100"), err::kOk);
  ASSERT_EQ(Run("View " + written), err::kOk);
  EXPECT_EQ(viewer().ViewFileIndex, 0);
  EXPECT_EQ(ViewRow(0), "   0100 start: nop");
  EXPECT_EQ(ComposedError(Run("View " + (dir / "MISSING.ASM").string())), "Cannot open " + (dir / "MISSING.ASM").string());
  EXPECT_FALSE(viewer().FileOpen());
  EXPECT_EQ(Run("View " + dir.string()), err::kErrorText);  // a directory is no file
  console->PushKey(key::kEsc);  // nothing open: the "View File" dialog, cancelled
  EXPECT_EQ(Run("View"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_FALSE(viewer().FileOpen());
}

TEST_F(FileViewTest, ViewAloneWithNothingOpenViewsTheFileChosenInTheDialog) {
  Write("prog.asm", "start: nop\n");
  ASSERT_EQ(Run("ViewSpec *.asm"), err::kOk);
  console->PushKeys("prog.asm\r");
  ASSERT_EQ(Run("View"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_STREQ(d().CommandBuffer, "View prog.asm");
  ASSERT_TRUE(viewer().FileOpen());
  EXPECT_EQ(DataRow(0), "start: nop");
  // With the file open, View alone only redraws it.
  EXPECT_EQ(Run("Refresh"), err::kOk);
  EXPECT_TRUE(viewer().FileOpen());
}

TEST_F(FileViewTest, HelpShowsTheHelpFileWhateverItsDirectory) {
  std::filesystem::create_directories(dir / "with blank");
  d().HelpFilePath = (dir / "with blank" / "QUARX.HLP").string();
  std::ofstream(d().HelpFilePath) << "Quarx help\nkeys\n";
  ASSERT_EQ(Run("Help"), err::kOk);
  EXPECT_EQ(DataRow(0), "Quarx help");
  EXPECT_EQ(Run("H"), err::kOk);
  // Installed deep down, the title still names the file and its line.
  const std::filesystem::path deep = dir / std::string(60, 'd') / "share" / "quarx";
  std::filesystem::create_directories(deep);
  d().HelpFilePath = (deep / "QUARX.HLP").string();
  std::ofstream(d().HelpFilePath) << "Quarx help\nkeys\n";
  ASSERT_EQ(Run("Help"), err::kOk);
  const std::string title = StatusLine();
  EXPECT_NE(title.find(" File ..."), std::string::npos) << title;
  EXPECT_NE(title.find("/share/quarx/QUARX.HLP line 1 of 2"), std::string::npos) << title;
  d().HelpFilePath = (dir / "none" / "QUARX.HLP").string();
  EXPECT_EQ(Run("Help"), err::kErrorText);
}

}  // namespace
}  // namespace quarx::testing
