// The execution trace against a qxemu board: the file's layout, traced
// steps and a traced Go, and viewing a file record by record.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/watches.h"
#include "engine/trace.h"
#include "run_fixture.h"
#include "tui/keys.h"

namespace quarx::testing {
namespace {

constexpr std::size_t kHeader = 123;

struct Record {
  std::uint16_t pc;
  std::vector<std::uint8_t> watch;
};

// The records of a trace file, as the layout says they are.
std::vector<Record> Records(const std::string& file, std::size_t size) {
  std::vector<Record> records;
  for (std::size_t at = kHeader; at + size <= file.size(); at += size) {
    const auto* r = reinterpret_cast<const std::uint8_t*>(file.data() + at);
    records.push_back({static_cast<std::uint16_t>(r[reg::kPC] | r[reg::kPC + 1] << 8),
                       std::vector<std::uint8_t>(r + 28, r + size)});
  }
  return records;
}

class BoardTraceTest : public BoardRunTest {
 protected:
  void SetUp() override { OpenBoard(); }
};
class BoardTraceMoreTest : public BoardTraceTest {};

TEST_P(BoardTraceTest, ThreeStepsMakeFourRecords) {
  ASSERT_EQ(Run("W " + Hex(At("counter"))), err::kOk);
  const std::string path = Path("steps.trc");
  ASSERT_EQ(Run("Trace " + path), err::kOk);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Run("Step"), err::kOk);
  EXPECT_EQ(StatusLine().substr(0, 20), "\xC4Tracing 4" + std::string(10, '\xC4'));
  ASSERT_EQ(Run("Trace"), err::kOk);  // stops
  EXPECT_FALSE(d().trace().TraceActive);
  EXPECT_EQ(StatusLine().substr(0, 20), std::string(20, '\xC4'));

  const std::string file = ReadFile(path);
  ASSERT_EQ(file.size(), kHeader + 4 * 29);
  EXPECT_EQ(file[0], 0);                       // processor type
  EXPECT_EQ(file[1], 29);                      // record size, low byte first
  EXPECT_EQ(file[2], 0);
  const std::uint8_t watch[6] = {0, static_cast<std::uint8_t>(At("counter")),
                                 static_cast<std::uint8_t>(At("counter") >> 8), 1, 'x', 'd'};
  EXPECT_EQ(std::memcmp(file.data() + 3, watch, 6), 0);
  EXPECT_EQ(file.substr(9, 114), std::string(114, '\0'));
  const auto records = Records(file, 29);
  const std::uint16_t pcs[] = {At("main"), static_cast<std::uint16_t>(At("main") + 3),
                               At("call_site"), At("sub")};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(records[i].pc, pcs[i]) << i;
    EXPECT_EQ(records[i].watch, std::vector<std::uint8_t>{5}) << i;
  }
}

// Tracing makes Go a row of single steps: one record per instruction the
// CPU executed on the way to the breakpoint (an RST routine is one step).
TEST_P(BoardTraceTest, TracedGoRecordsEveryInstruction) {
  ASSERT_EQ(Run("W " + Hex(At("counter"))), err::kOk);
  ASSERT_EQ(Run("B " + Hex(At("go_stop"))), err::kOk);
  const std::string path = Path("go.trc");
  ASSERT_EQ(Run("T " + path), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(PC(), At("go_stop"));
  d().trace().CloseTrace();

  std::vector<std::uint16_t> expected = {At("main")};
  for (int after : {3, 5}) expected.push_back(static_cast<std::uint16_t>(At("main") + after));
  for (const char* label : {"sub"}) expected.push_back(At(label));
  for (std::uint16_t pc : {At("sub_inside"), static_cast<std::uint16_t>(At("sub_inside") + 1)})
    expected.push_back(pc);
  for (const char* label : {"after_call"}) expected.push_back(At(label));
  for (std::uint16_t pc : {static_cast<std::uint16_t>(At("after_call") + 2), At("cond_taken"),
                           At("taken"), At("not_taken"), At("cond_skip"),
                           static_cast<std::uint16_t>(At("cond_skip") + 3),
                           static_cast<std::uint16_t>(At("cond_skip") + 4),
                           static_cast<std::uint16_t>(At("cond_skip") + 6), At("rst_site"),
                           At("after_rst"), static_cast<std::uint16_t>(At("after_rst") + 3),
                           At("go_stop")})
    expected.push_back(pc);

  const auto records = Records(ReadFile(path), 29);
  std::vector<std::uint16_t> pcs;
  for (const Record& r : records) pcs.push_back(r.pc);
  EXPECT_EQ(pcs, expected);
  // The watched counter goes up at the INC (HL).
  EXPECT_EQ(records.front().watch[0], 5);
  EXPECT_EQ(records.back().watch[0], 6);
  EXPECT_EQ(d().trace().TraceCount, static_cast<std::int32_t>(expected.size()));
}

// The view shows the recorded registers; afterwards the board's own.
TEST_P(BoardTraceMoreTest, ViewingShowsRecordsThenTheRealRegisters) {
  const std::string path = Path("view.trc");
  ASSERT_EQ(Run("Trace " + path), err::kOk);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Run("Step"), err::kOk);
  console->PushKey(key::kHome);
  console->PushKey(key::kEsc);
  console->watchRow = d().RegisterWindow.top + 1;
  ASSERT_EQ(Run("VT " + path), err::kOk);
  EXPECT_FALSE(d().trace().TraceActive);
  ASSERT_EQ(console->seen.size(), 2u);
  EXPECT_EQ(console->seen[0].substr(29, 4), Hex(At("sub")));   // the newest record
  EXPECT_EQ(console->seen[1].substr(29, 4), Hex(At("main")));  // the first
  EXPECT_EQ(PC(), At("sub"));
  EXPECT_EQ(WindowRow(d().RegisterWindow, 1).substr(29, 4), Hex(At("sub")));
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardTraceTest, AllBoards(), BoardName);
INSTANTIATE_TEST_SUITE_P(Boards, BoardTraceMoreTest, WholeSuiteBoards(), BoardName);

}  // namespace
}  // namespace quarx::testing
