// Watches against a qxemu board on a pty, on the test program assembled at
// build time: what they show before and after a run, the size limit, the
// numbering after deletes, the register window, and a recording of them
// played back through the main loop.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "tui/watch_pane.h"
#include "tui/startup.h"
#include "engine/watches.h"
#include "run_fixture.h"

namespace quarx::testing {
namespace {

// On a 50-row screen, whose data window leaves room for all the watches
// of a test above its own output.
class WatchesE2e : public BoardRunTest {
 protected:
  WatchesE2e() : BoardRunTest(50) {}
  void SetUp() override {
    OpenBoard(options);
    if (IsSkipped()) return;
    for (const char* name : {"counter", "word", "text", "words", "go_stop"})
      ASSERT_EQ(Run(std::string("DEF ") + name + " " + Hex(At(name))), err::kOk);
    ASSERT_EQ(Run("DEFB bytes " + Hex(At("bytes"))), err::kOk);  // covers what follows it
  }
  std::vector<std::string> WatchRows() {
    std::vector<std::string> rows;
    for (int r = 0; r < d().watchPane().window().height; ++r) rows.push_back(WatchRow(r));
    return rows;
  }
  // The program runs from main to go_stop: counter 5 -> 6, word 1234 ->
  // 8001, text "Hi!" -> "Qi!".
  void GoToStop() {
    ASSERT_EQ(Run("B go_stop"), err::kOk);
    ASSERT_EQ(Run("Go"), err::kOk);
    ASSERT_EQ(PC(), At("go_stop"));
  }

  // A label's address as a command file holds it: a leading 0 before a
  // letter.
  std::string Typed(const std::string& label) {
    const std::string hex = Hex(At(label));
    return hex[0] >= 'A' ? "0" + hex : hex;
  }

  std::vector<std::string> options;
};

TEST_P(WatchesE2e, EveryFormatShowsTheBoardsMemoryBeforeAndAfterARun) {
  const struct {
    const char* command;
    const char* before;
    const char* after;
  } cases[] = {
      {"W counter 1 u", " 1) counter = 5.", " 1) counter = 6."},
      {"W word 1 X", " 2) word = 1234", " 2) word = 8001"},
      {"W text 3 %c", " 3) text = Hi!", " 3) text = Qi!"},
      {"W bytes 4 i", " 4) bytes = -128. 127. -1. 0.", nullptr},
      {"W bytes+1 3 u", " 5) bytes+0001 = 127. 255. 0.", nullptr},
      {"W bytes 4", " 6) bytes = 80 7F FF 00", nullptr},
      {"W words 3 I", " 7) words = -32768. 32767. -1.", nullptr},
      {"W words 3 U", " 8) words = 32768. 32767. 65535.", nullptr},
      {"W word 2 %xd", " 9) word = 34 12", " 9) word = 01 80"},
  };
  ASSERT_EQ(d().ui().Rows(), 50);
  for (const auto& c : cases) ASSERT_EQ(Run(c.command), err::kOk) << c.command;
  for (int r = 0; r < static_cast<int>(std::size(cases)); ++r)
    EXPECT_EQ(WatchRow(r), cases[r].before);
  GoToStop();
  for (int r = 0; r < static_cast<int>(std::size(cases)); ++r)
    EXPECT_EQ(WatchRow(r), cases[r].after ? cases[r].after : cases[r].before);
}

class WatchesMoreE2e : public WatchesE2e {};

// The values of one data-window watch, its wrapped lines joined.
std::string Values(const std::vector<std::string>& rows, const std::string& label) {
  std::string values;
  for (const std::string& row : rows) {
    if (values.empty() && row.rfind(label, 0) == 0) values = row.substr(label.size());
    else if (!values.empty() && row.rfind("  ", 0) == 0) values += " " + row.substr(2);
  }
  return values;
}

// 128 bytes at most, as bytes or as words; a watch of that size is read in
// several frames from a board with a small buffer and shows every element.
class WatchesSmallBuffer : public WatchesE2e {
 protected:
  WatchesSmallBuffer() { options = {"--buffer", "28"}; }
  void SetUp() override {
    if (GetParam().firmware)
      GTEST_SKIP() << "the firmware's frames carry 128 bytes; the case needs qxemu's --buffer";
    WatchesE2e::SetUp();
  }
};

TEST_P(WatchesSmallBuffer, AWatchHoldsUpTo128Bytes) {
  for (const char* line : {"W 0 81", "W 0 41 X", "W 0 100 x", "W 0 FF c"}) {
    SCOPED_TRACE(line);
    const Status status = Run(line);
    EXPECT_EQ(ErrorMessage(status), "Watch too long");
  }
  std::vector<std::uint8_t> image(128);
  for (int i = 0; i < 128; ++i) image[i] = static_cast<std::uint8_t>(i * 37 + 11);
  ASSERT_EQ(d().link().WriteTargetMemory(image.data(), 128, {0, 0x8000}), err::kOk);
  ASSERT_EQ(Run("ClearSymbols"), err::kOk);  // the base symbol would name 8000
  for (bool words : {false, true}) {
    ASSERT_EQ(Run("W -"), err::kOk);
    ASSERT_EQ(Run(words ? "W 8000 40 X" : "W 8000 80 x"), err::kOk);
    std::ostringstream expected;
    char text[8];
    for (int i = 0; i < 128; i += words ? 2 : 1) {
      if (words) std::snprintf(text, sizeof text, "%04X", image[i] | image[i + 1] << 8);
      else std::snprintf(text, sizeof text, "%02X", image[i]);
      expected << (i ? " " : "") << text;
    }
    EXPECT_EQ(Values(WatchRows(), " 1) 8000 = "), expected.str()) << words;
  }
}

// Numbers stay with their watches; a freed number is taken again, and the
// data window lists the watches in number order.
TEST_P(WatchesMoreE2e, NumbersStayAfterDeletesAndTheRunRefreshesThem) {
  for (const char* line : {"W counter", "W word 1 X", "W text 3 c"}) ASSERT_EQ(Run(line), err::kOk);
  ASSERT_EQ(Run("W -#1"), err::kOk);
  EXPECT_EQ(WatchRow(0), " 2) word = 1234");
  EXPECT_EQ(WatchRow(1), " 3) text = Hi!");
  ASSERT_EQ(Run("W counter 1 u"), err::kOk);
  EXPECT_EQ(WatchRow(0), " 1) counter = 5.");
  ASSERT_EQ(Run("W -word"), err::kOk);
  EXPECT_EQ(ErrorMessage(Run("W -word")), "No such watch");
  GoToStop();
  EXPECT_EQ(WatchRow(0), " 1) counter = 6.");
  EXPECT_EQ(WatchRow(1), " 3) text = Qi!");
  EXPECT_EQ(WatchRow(2), "");
}

// Beside the registers there are only the seven columns after the value
// line: the first register-window watch puts its label on row 0, every
// later one on row 1, and each value that does not fit where it would go
// moves to row 1, one column in, over whatever is there.  Data-window
// watches are not affected.
TEST_P(WatchesMoreE2e, RegisterWindowWatchesAfterTheRegisters) {
  ASSERT_EQ(d().RegisterTextEnd, 73);
  ASSERT_EQ(Run("W word 1 %Xr"), err::kOk);
  ASSERT_EQ(Run("W counter"), err::kOk);
  EXPECT_EQ(RegisterTail(0), "  1) wo");
  EXPECT_EQ(RegisterTail(1), " 1234  ");
  EXPECT_EQ(WatchRow(0), " 2) counter = 05");
  GoToStop();  // drawn again with the registers after the run
  EXPECT_EQ(RegisterTail(0), "  1) wo");
  EXPECT_EQ(RegisterTail(1), " 8001  ");
  EXPECT_EQ(WatchRow(0), " 2) counter = 06");
  ASSERT_EQ(Run("W text 1 cR"), err::kOk);
  EXPECT_EQ(RegisterTail(0), "  1) wo");
  EXPECT_EQ(RegisterTail(1), " Q3) te");  // watch 3 over watch 1's value
  ASSERT_EQ(Run("W -"), err::kOk);
  EXPECT_EQ(RegisterTail(0), std::string(7, ' '));
  EXPECT_EQ(RegisterTail(1), std::string(7, ' '));
}

// The used watches in number order, as (address, count, format, window).
std::vector<std::tuple<int, int, char, char>> UsedWatches(const Watches& w) {
  std::vector<std::tuple<int, int, char, char>> used;
  for (const WatchRecord& r : w.WatchTable)
    if (r.count != 0) used.emplace_back(r.address.offset, r.count, r.format, r.window);
  return used;
}

// Record f W writes one WATCH line per watch; the recording, played back
// through the main loop after the watches are gone, builds the same watches
// in the same order.  Their numbers close up: the line of watch 4 makes
// watch 3 when 3 is free.
TEST_P(WatchesMoreE2e, RecordedWatchesPlayBackIntoTheSameTable) {
  for (const char* line : {"W counter 1 u", "W words 3 %Xr", "W text 3 c", "W bytes 80"})
    ASSERT_EQ(Run(line), err::kOk);
  ASSERT_EQ(Run("W -#3"), err::kOk);
  const auto before = UsedWatches(d().watches());
  const std::string bytes = Values(WatchRows(), " 4) bytes = ");
  ASSERT_FALSE(bytes.empty());

  WorkInDirectory();
  console->PushKeys("Record w.cmd W\rStop\rW -\r@w.cmd\rQuit\r");
  MainLoop(d());
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_EQ(ReadFile("w.cmd"),
            "WATCH " + Typed("counter") + " 01 %u d\n"
            "WATCH " + Typed("words") + " 03 %X r\n"
            "WATCH " + Typed("bytes") + " 080 %x d\n"
            "Stop\n");
  EXPECT_EQ(UsedWatches(d().watches()), before);
  EXPECT_EQ(WatchRow(0), " 1) counter = 5.");
  EXPECT_EQ(Values(WatchRows(), " 3) bytes = "), bytes);
  EXPECT_EQ(RegisterTail(1), " FFFF  ");  // the last of the three words
}

INSTANTIATE_TEST_SUITE_P(Boards, WatchesE2e, AllBoards(), BoardName);
INSTANTIATE_TEST_SUITE_P(Boards, WatchesMoreE2e, WholeSuiteBoards(), BoardName);
INSTANTIATE_TEST_SUITE_P(Boards, WatchesSmallBuffer, WholeSuiteBoards(), BoardName);

}  // namespace
}  // namespace quarx::testing
