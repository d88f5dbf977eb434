/*
 * Command files are written to the temporary directory, played through the debugger's main loop,
 * and judged by the data window, the target's memory or the recorded file. Play only opens a file;
 * its lines run once MainLoop is entered, so keys that close an error box or quit must be queued
 * before that call. The first test drives CommandFiles directly to check how lines are split, and
 * the others go through a whole debugger. Those that touch target memory or save breakpoints first
 * open the simulated link.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/command_files.h"
#include "../../support/status_text.h"
#include "tui/debugger.h"
#include "engine/symbol_table.h"
#include "engine/source_files.h"
#include "tui/startup.h"
#include "base/cancellation.h"
#include "target/link.h"
#include "../../support/test_debugger.h"
#include "tui/keys.h"

namespace quarx {
namespace {

// Binary mode keeps a CR LF in the text exactly as given. The unnamed stream closes at the end of
// its statement, so the file is complete before its path is returned.
std::string Temp(const std::string& name, const std::string& text) {
  std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Binary mode leaves line ends unconverted, so recordings can be compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Plays the script through the main loop and returns what Echo printed.
std::vector<std::string> Echoes(testing::TestDebugger& t) {
  MainLoop(t.d());
  std::vector<std::string> lines;
  TextWindow& w = t.d().DataWindow;
  // Blank rows are dropped, so an Echo without text leaves no trace in this list. The rest keep
  // their order from top to bottom.
  for (int r = 0; r < w.height; ++r)
    if (std::string line = t.WindowRow(w, r); !line.empty()) lines.push_back(line);
  return lines;
}

TEST(CommandFiles, LinesAreReadWholeAndCrLfIsALineEnd) {
  CommandFiles files;
  const std::string line255(Debugger::kCommandFileLineLength, 'x');
  // The first line holds exactly 255 characters, and its CR must not count as one more. The second
  // has 256 with the @, one too many. The last has no line end.
  std::string path = Temp("whole.cmd", line255 + "\r\n@" + line255 + "\nlast");
  files.Push(std::fopen(path.c_str(), "r"), path);
  char buffer[Debugger::kCommandFileLineLength + 1];
  ASSERT_TRUE(files.ReadLine(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), line255);
  EXPECT_EQ(files.LongLineProblem(buffer), "");  // no keyword of the table
  // The buffer keeps 255 of the 256 characters, the @ and 254 x's. The leftover x is discarded, so
  // the next read starts at "last".
  ASSERT_TRUE(files.ReadLine(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), "@" + line255.substr(1));  // the rest is no line of its own
  EXPECT_EQ(files.LongLineProblem(buffer),
            "Line 2 too long (more than 255 characters): " + path);
  ASSERT_TRUE(files.ReadLine(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "last");  // no line end: kept whole
  EXPECT_FALSE(files.ReadLine(buffer, sizeof buffer));
  EXPECT_FALSE(files.Playing());
}

// A line longer than a typed one runs whole where its command takes long
// arguments; for any other command it fails, naming the file and line, and
// the file stops.  The tail of a long line never runs as a command.
TEST(CommandFiles, LongLinesRunWholeOrFailNamingTheLine) {
  testing::TestDebugger t;
  ASSERT_EQ(t.d().link().LinkOpen(0, 0), kLinkSimulation);
  const std::string victim = Temp("victim.hex", ":0110000055AA\n");
  // The text before Save is 5 + 74 = 79 characters, and the text before Fill in the next line is 4
  // + 75 = 79. If a line were split after 79 characters, its tail would be a valid command,
  // overwriting the victim file or filling 1000 with 77.
  const std::string echo = "Echo " + std::string(74, 'e') + "Save " + victim + " 0 10";
  const std::string rem = "Rem " + std::string(75, 'r') + "Fill 1000 1 77";
  // With "DEF " in front, the name ends at character 82, so finding the symbol by its full name
  // shows that it was not cut at 80.
  const std::string label(78, 'L');
  const std::string def = "DEF " + label + " 1234";
  const std::string source = "/" + std::string(70, 's') + "/program.asm";
  const std::string file = "FILE " + source + " 0";
  const std::string nested = Temp(std::string(90, 'n') + ".cmd", "Echo nested\n");
  // The line is 12 + 70 + 2 = 84 characters, with the value 33 at its very end. Cut at 80, it
  // would lose that value.
  const std::string fill = "Fill 2000 1 " + std::string(70, ' ') + "33";
  // The Fill stands sixth, which is the line number the error must give: lines of the nested file
  // do not count towards this one.
  const std::string path = Temp("long.cmd", echo + "\n" + rem + "\n" + def + "\n" + file +
                                                "\n@" + nested + "\n" + fill +
                                                "\nEcho not reached\n");
  ASSERT_GT(echo.size(), 80u);
  ASSERT_GT(fill.size(), 80u);
  ASSERT_EQ(t.Run(("Play " + path).c_str()), err::kOk);
  t.console().PushKeys("\r");  // closes the error box
  const std::vector<std::string> echoed = Echoes(t);
  ASSERT_EQ(echoed.size(), 2u);
  EXPECT_EQ(echoed[0], std::string(74, 'e') + "Save");  // as wide as the window
  EXPECT_EQ(echoed[1], "nested");
  EXPECT_EQ(Slurp(victim), ":0110000055AA\n");
  std::uint8_t bytes[2] = {};
  ASSERT_EQ(t.d().link().ReadTargetMemory(bytes, 1, {0, 0x1000}), err::kOk);
  ASSERT_EQ(t.d().link().ReadTargetMemory(bytes + 1, 1, {0, 0x2000}), err::kOk);
  EXPECT_EQ(bytes[0], 0);  // the Rem ran no Fill
  EXPECT_EQ(bytes[1], 0);  // the Fill line did not run cut
  const SymbolLookup symbol = t.d().symbols().FindSymbolByName(label);
  ASSERT_TRUE(symbol.found);
  EXPECT_EQ(t.d().symbols().Record(symbol.index).address.offset, 0x1234);
  ASSERT_EQ(t.d().sources().FileCount(), 1);
  EXPECT_EQ(std::string(t.d().sources().FileName(0)), source);
  EXPECT_EQ(t.d().LastErrorShown,
            "Line 6 too long for Fill (" + std::to_string(fill.size()) +
                " characters, at most 80): " + path);
  EXPECT_FALSE(t.d().files().Playing());
}

// Opening n4 from n3 would make four open files, so n1 is dropped and its "Echo one" never runs.
// The others finish from the innermost outwards, each resuming after the line that opened the
// next.
TEST(CommandFiles, NestingKeepsThreeFilesAndDropsTheOutermost) {
  testing::TestDebugger t;
  std::string d4 = Temp("n4.cmd", "Echo four\n");
  std::string d3 = Temp("n3.cmd", "@" + d4 + "\nEcho three\n");
  std::string d2 = Temp("n2.cmd", "Play " + d3 + "\nEcho two\n");
  std::string d1 = Temp("n1.cmd", "@" + d2 + "\nEcho one\n");
  ASSERT_EQ(t.Run(("Play " + d1).c_str()), err::kOk);
  EXPECT_EQ(Echoes(t), (std::vector<std::string>{"four", "three", "two"}));
}

TEST(CommandFiles, AFailingLineStopsEveryNestedFile) {
  testing::TestDebugger t;
  std::string inner = Temp("fail_inner.cmd", "Echo inner\nBogus\nEcho not reached\n");
  std::string outer = Temp("fail_outer.cmd", "@" + inner + "\nEcho outer not reached\n");
  // The error box waits for a key inside the main loop, so the key is queued beforehand.
  t.console().PushKeys("\r");  // closes the error box
  ASSERT_EQ(t.Run(("Play " + outer).c_str()), err::kOk);
  EXPECT_EQ(Echoes(t), (std::vector<std::string>{"inner"}));
  EXPECT_FALSE(t.d().files().Playing());
}

TEST(CommandFiles, CtrlCStopsPlaybackBeforeTheNextLine) {
  testing::TestDebugger t;
  std::string path = Temp("aborted.cmd", "Echo first\nEcho second\n");
  ASSERT_EQ(t.Run(("Play " + path).c_str()), err::kOk);
  // The flag is raised after Play has opened the file but before the main loop reads from it, so
  // not even the first Echo runs and the data window stays empty.
  BreakFlag = 1;
  t.console().PushKeys("\rQuit\r");  // closes the Error box, then leaves
  MainLoop(t.d());
  EXPECT_EQ(t.console().BellCount(), 1);
  EXPECT_FALSE(t.d().files().Playing());
  EXPECT_EQ(t.LastDataLine(), "");
}

TEST(CommandFiles, RecordingHoldsTheExecutedLines) {
  testing::TestDebugger t;
  std::string rec = ::testing::TempDir() + "rec.cmd";
  std::string played = Temp("played.cmd", "Echo played\nStop\n");
  // The @ line is recorded ahead of the lines it plays, and each Stop is recorded before it acts.
  // The Record line itself is left out, as is the Echo typed after the recording has ended.
  t.console().PushKeys("Record " + rec + "\rEcho a\r\r  \r@" + played + "\rStop\rEcho after\rQuit\r");
  MainLoop(t.d());
  // The Stop inside the played file does not end the user's recording; the
  // line of blanks is recorded, the empty line is not.
  EXPECT_EQ(Slurp(rec), "Echo a\n  \n@" + played + "\nEcho played\nStop\nStop\n");
}

TEST(CommandFiles, PlayErrors) {
  testing::TestDebugger t;
  t.console().PushKey(key::kEsc);  // cancels the Play dialog: nothing runs
  EXPECT_EQ(t.Run("Play"), err::kOk);
  EXPECT_FALSE(t.d().files().Playing());
  EXPECT_EQ(ComposedError(t.Run("Play /no/such/file")), "Cannot open /no/such/file");
  EXPECT_EQ(t.Run("Record /no/such/dir/f"), err::kErrorText);
  EXPECT_FALSE(t.d().files().Recording());
}

TEST(CommandFiles, DelayReadsADecimalCountOrKeepsTheOldOne) {
  testing::TestDebugger t;
  // The count is decimal, unlike other numbers on command lines: 18 is eighteen, not hexadecimal
  // 18. A word that is no number is not an error and leaves the setting alone.
  EXPECT_EQ(t.Run("Delay 18"), err::kOk);
  EXPECT_EQ(t.d().settings.PlaybackDelay, 18u);
  EXPECT_EQ(t.Run("Delay x"), err::kOk);
  EXPECT_EQ(t.d().settings.PlaybackDelay, 18u);
  EXPECT_EQ(t.Run("Echo"), err::kOk);
  EXPECT_EQ(t.Run("Rem anything at all"), err::kOk);
}

TEST(CommandFiles, RecordLettersWriteSymbolsBreakpointsAndWatchesInTheOrderGiven) {
  testing::TestDebugger t;
  ASSERT_EQ(t.d().link().LinkOpen(0, 0), kLinkSimulation);
  for (const char* line : {"DEF START 0100", "DEFB RAM 4000", "B 200", "B 300", "W 2000 2"})
    ASSERT_EQ(t.Run(line), err::kOk) << line;
  // Saved lines are in the recorder's own layout, not as typed: addresses take four digits, and
  // the watch typed as W 2000 2 gains a two-digit length and a format.
  const std::string symbols = "DEF  START 0100\nDEFB RAM 4000\n";
  const std::string breakpoints = "B 0200\nB 0300\n";
  const std::string watches = "WATCH 2000 02 %x d\n";
  struct Case {
    const char* letters;
    std::string file;
  };
  // Letters work in either case and a repeated letter writes its section again, while blanks and
  // other characters are skipped. All cases share one path, so each Record must start the file
  // afresh.
  for (const Case& c : {Case{"SB", symbols + breakpoints}, Case{"BS", breakpoints + symbols},
                        Case{"s b", symbols + breakpoints}, Case{"bB", breakpoints + breakpoints},
                        Case{"WsW", watches + symbols + watches}, Case{"", ""},
                        Case{"xyz 19-?", ""}}) {
    SCOPED_TRACE(c.letters);
    const std::string path = ::testing::TempDir() + "letters.cmd";
    ASSERT_EQ(t.Run(("Record " + path + " " + c.letters).c_str()), err::kOk);
    EXPECT_TRUE(t.d().files().Recording());
    // This Stop goes straight to the command, not through the main loop that records lines, so the
    // file holds only what the letters wrote.
    ASSERT_EQ(t.Run("Stop"), err::kOk);
    EXPECT_EQ(Slurp(path), c.file);
  }
}

TEST(CommandFiles, EchoAlonePrintsAnEmptyLine) {
  testing::TestDebugger t;
  std::string path = Temp("echo.cmd", "Echo first\nEcho\nEcho last\n");
  ASSERT_EQ(t.Run(("Play " + path).c_str()), err::kOk);
  MainLoop(t.d());
  TextWindow& w = t.d().DataWindow;
  int first = 0;
  while (first < w.height && t.WindowRow(w, first) != "first") ++first;
  // Both following rows must lie inside the window before they are read. This also fails if
  // "first" was not found, since the search then ends at the window's height.
  ASSERT_LT(first + 2, static_cast<int>(w.height));
  EXPECT_EQ(t.WindowRow(w, first + 1), "");
  EXPECT_EQ(t.WindowRow(w, first + 2), "last");
}

}  // namespace
}  // namespace quarx
