// Watches on the simulation target: the display formats, limits, numbering,
// placement in the data and register windows, recording, and the end of a
// trace when the watch layout changes.
#include <gtest/gtest.h>

#include "tui/watch_pane.h"
#include "engine/watches.h"
#include "engine/trace.h"
#include "run_fixture.h"

namespace quarx::testing {
namespace {

class WatchesTest : public RunTest {
 protected:
  void SetUp() override {
    OpenSimulation();
    const std::uint8_t bytes[] = {0x80, 0x7F, 0xFF, 0x00, 'H', 'i', 0, 0,
                                  0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF};
    ASSERT_EQ(d().link().WriteTargetMemory(bytes, sizeof bytes, {0, 0x2000}), err::kOk);
    d().regs().Changed();
  }
};

TEST_F(WatchesTest, FormatsShowEveryElement) {
  struct Case {
    const char* command;
    const char* shown;
  };
  const Case cases[] = {
      {"W 2000 4 i", " 1) 2000 = -128. 127. -1. 0."},
      {"W 2000 4 u", " 1) 2000 = 128. 127. 255. 0."},
      {"W 2000 4", " 1) 2000 = 80 7F FF 00"},
      {"W 2004 2 %c", " 1) 2004 = Hi"},
      {"W 2008 3 I", " 1) 2008 = -32768. 32767. -1."},
      {"W 2008 3 U", " 1) 2008 = 32768. 32767. 65535."},
      {"W 2008 3 %X", " 1) 2008 = 8000 7FFF FFFF"},
      {"W 2000 %X", " 1) 2000 = 7F80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(Run("W -"), err::kOk);
    ASSERT_EQ(Run(c.command), err::kOk);
    EXPECT_EQ(WatchRow(0), c.shown);
  }
}

TEST_F(WatchesTest, SymbolNamesTheAddress) {
  ASSERT_EQ(Run("DEF counter 2000"), err::kOk);
  ASSERT_EQ(Run("W counter"), err::kOk);
  EXPECT_EQ(WatchRow(0), " 1) counter = 80");
}

TEST_F(WatchesTest, SizeLimitAndBadOptions) {
  EXPECT_EQ(Run("W 2000 200 x"), err::kWatchTooLong);
  EXPECT_EQ(Run("W 2000 81"), err::kWatchTooLong);
  EXPECT_EQ(Run("W 2000 41 X"), err::kWatchTooLong);
  EXPECT_EQ(Run("W 2000 40 X"), err::kOk);
  EXPECT_EQ(Run("W 2000 80"), err::kOk);
  EXPECT_EQ(Run("W 2000 1 q"), err::kUnknownOperator);
  EXPECT_EQ(Run("W 2000 0"), err::kOk);  // creates nothing
  int used = 0;
  for (const WatchRecord& r : d().watches().WatchTable) used += r.count != 0;
  EXPECT_EQ(used, 2);
}

TEST_F(WatchesTest, LongWatchWrapsInTheDataWindow) {
  ASSERT_EQ(Run("W 2000 20"), err::kOk);
  // As many elements as fit on the line, the rest on the next after two blanks.
  const int fit = (d().DataWindow.width - 11) / 3;  // the watches are as wide
  EXPECT_EQ(static_cast<int>(WatchRow(0).size()), 11 + 3 * fit - 1);
  EXPECT_EQ(WatchRow(1).substr(0, 2), "  ");
  EXPECT_EQ(static_cast<int>(WatchRow(1).size()), 2 + 3 * (0x20 - fit) - 1);
}

TEST_F(WatchesTest, NumbersStayAfterDeletesAndFreedOnesAreReused) {
  for (const char* line : {"W 2000", "W 2001", "W 2002"}) ASSERT_EQ(Run(line), err::kOk);
  ASSERT_EQ(Run("W -#1"), err::kOk);
  EXPECT_EQ(WatchRow(0), " 2) 2001 = 7F");
  EXPECT_EQ(WatchRow(1), " 3) 2002 = FF");
  ASSERT_EQ(Run("W 2003"), err::kOk);
  EXPECT_EQ(WatchRow(0), " 1) 2003 = 00");
  ASSERT_EQ(Run("W -2002"), err::kOk);
  EXPECT_EQ(WatchRow(2), "");
  for (const char* line : {"W -#0", "W -#21", "W -#", "W -2002"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(line), err::kNoSuchWatch);
  }
  EXPECT_EQ(Run("W -#20"), err::kOk);  // a free record is no error
}

TEST_F(WatchesTest, TableHoldsTwenty) {
  for (int i = 0; i < Watches::kMaxWatches; ++i) ASSERT_EQ(Run("W " + Hex(0x3000 + i)), err::kOk);
  EXPECT_EQ(Run("W 4000"), err::kNoWatchStorage);
}

// The rows of the data window and of the watches above it, from the top.
std::vector<std::string> AreaRows(Debugger& d) {
  const TextWindow& pane = d.watchPane().window();
  const TextWindow& data = d.DataWindow;
  std::vector<std::string> rows;
  for (int r = data.top - pane.height; r < data.top + data.height; ++r) {
    std::string text = d.ui().RowText(r).substr(data.left, data.width);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

std::vector<std::string> Lines(const char* format, int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back(format + std::to_string(i));
  return lines;
}

// The watches take rows at the top and the output moves down below them:
// its last lines stay, later output scrolls under the watches, and the rows
// come back with the text when the watches go.
TEST_F(WatchesTest, OutputStaysBelowTheWatches) {
  for (int i = 0; i < 30; ++i) wprintf(d().DataWindow, "\nold line %i", i);
  ASSERT_EQ(d().DataWindow.height, 9);
  ASSERT_EQ(AreaRows(d()), Lines("old line ", 21, 29));

  ASSERT_EQ(Run("W 2000"), err::kOk);
  std::vector<std::string> expected = Lines("old line ", 22, 29);
  expected.insert(expected.begin(), " 1) 2000 = 80");
  EXPECT_EQ(AreaRows(d()), expected);

  ASSERT_EQ(Run("W 2001 1 u"), err::kOk);
  wprintf(d().DataWindow, "\nnew line");
  ASSERT_EQ(Run("W"), err::kOk);
  expected = Lines("old line ", 24, 29);
  expected.insert(expected.begin(), {" 1) 2000 = 80", " 2) 2001 = 127."});
  expected.push_back("new line");
  EXPECT_EQ(AreaRows(d()), expected);

  ASSERT_EQ(Run("W -#1"), err::kOk);
  expected.erase(expected.begin());
  expected.push_back("");
  EXPECT_EQ(AreaRows(d()), expected);

  ASSERT_EQ(Run("W -"), err::kOk);
  wprintf(d().DataWindow, "\nlast line");
  expected = Lines("old line ", 24, 29);
  expected.insert(expected.end(), {"new line", "last line", ""});
  EXPECT_EQ(AreaRows(d()), expected);
}

// A new layout gives the data window all its rows; the watches take theirs
// again and show what they showed.
TEST_F(WatchesTest, TheWatchesComeBackAfterANewLayout) {
  ASSERT_EQ(Run("W 2000 2 u"), err::kOk);
  const int top = d().DataWindow.top;
  ASSERT_EQ(Run("MainColor 17"), err::kOk);
  EXPECT_EQ(d().DataWindow.top, top);
  EXPECT_EQ(d().DataWindow.height, 8);
  EXPECT_EQ(WatchRow(0), " 1) 2000 = 128. 127.");
  ASSERT_EQ(Run("W -"), err::kOk);
  EXPECT_EQ(d().DataWindow.top, top - 1);
  EXPECT_EQ(d().DataWindow.height, 9);
}

// However many watches there are, the data window keeps rows of its own.
TEST_F(WatchesTest, TheWatchesLeaveTheDataWindowRows) {
  for (int i = 0; i < 12; ++i) ASSERT_EQ(Run("W " + Hex(0x2000 + i)), err::kOk);
  EXPECT_EQ(d().DataWindow.height, WatchPane::kOutputRows);
  EXPECT_EQ(WatchRow(0), " 1) 2000 = 80");
  wprintf(d().DataWindow, "\nshown");
  EXPECT_EQ(DataRow(d().DataWindow.height - 1), "shown");
}

// Only a few columns are left beside the registers: the first watch's label
// goes on row 0, and every value that does not fit moves to row 1, where the
// later watches overwrite each other.
TEST_F(WatchesTest, RegisterWindowWatchesBesideTheRegisters) {
  ASSERT_EQ(Run("W 2000 1 %xr"), err::kOk);
  EXPECT_EQ(RegisterTail(0).substr(0, 4), "  1)");
  EXPECT_EQ(RegisterTail(1).substr(0, 4), " 80 ");
  ASSERT_EQ(Run("W 2001 1 R"), err::kOk);
  EXPECT_EQ(RegisterTail(0).substr(0, 4), "  1)");
  EXPECT_EQ(RegisterTail(1).substr(0, 4), " 7F ");
  ASSERT_EQ(Run("W 2002 1 r"), err::kOk);
  EXPECT_EQ(RegisterTail(1).substr(0, 4), " FF ");
  EXPECT_EQ(WatchRow(0), "");
  // Deleting them blanks the space again.
  ASSERT_EQ(Run("W -"), err::kOk);
  EXPECT_EQ(RegisterTail(0), std::string(RegisterTail(0).size(), ' '));
}

TEST_F(WatchesTest, RecordedWatchesPlayBack) {
  ASSERT_EQ(Run("W 2008 3 %Xr"), err::kOk);
  ASSERT_EQ(Run("W 2000 4 i"), err::kOk);
  const std::string file = Path("w.cmd");
  ASSERT_EQ(Run("Record " + file + " W"), err::kOk);
  ASSERT_EQ(Run("Stop"), err::kOk);
  const std::string text = ReadFile(file);
  EXPECT_EQ(text, "WATCH 2008 03 %X r\nWATCH 2000 04 %i d\n");

  const auto before = d().watches().WatchTable;
  ASSERT_EQ(Run("W -"), err::kOk);
  RunLines(text);
  for (int i = 0; i < Watches::kMaxWatches; ++i) {
    const WatchRecord& a = before[i];
    const WatchRecord& b = d().watches().WatchTable[i];
    EXPECT_TRUE(a.address == b.address && a.count == b.count && a.format == b.format &&
                a.window == b.window)
        << i;
  }
}

TEST_F(WatchesTest, ChangingWatchesEndsARunningTrace) {
  const std::string file = Path("t.trc");
  ASSERT_EQ(Run("W 2000 2"), err::kOk);
  ASSERT_EQ(Run("Trace " + file), err::kOk);
  EXPECT_TRUE(d().trace().TraceActive);
  EXPECT_EQ(StatusLine().substr(1, 9), "Tracing 1");
  ASSERT_EQ(Run("W 2004 4"), err::kOk);
  EXPECT_FALSE(d().trace().TraceActive);
  EXPECT_EQ(StatusLine().substr(0, 20), std::string(20, '\xC4'));
  // The file is complete: header and the one record, with the old layout.
  EXPECT_EQ(ReadFile(file).size(), 123u + 28 + 2);
}

}  // namespace
}  // namespace quarx::testing
