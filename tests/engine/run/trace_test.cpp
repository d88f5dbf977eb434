// Viewing trace files on the simulation target: the keys, the records and
// watches shown, and files that are not traces of this processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/watches.h"
#include "../../support/status_text.h"
#include "engine/trace.h"
#include "run_fixture.h"
#include "tui/keys.h"

namespace quarx::testing {
namespace {

class TraceViewTest : public RunTest {
 protected:
  // Short names keep the view's title line within the screen's width.
  void SetUp() override {
    OpenSimulation();
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override { std::filesystem::current_path(home); }
  std::filesystem::path home;

  // A trace of n records with one watch of a byte: record i has PC 0x1000+i
  // and watch byte i.
  std::string WriteTrace(int n, std::uint8_t type = 0, int recordSize = 29) {
    std::string file;
    file += static_cast<char>(type);
    file += static_cast<char>(recordSize & 0xFF);
    file += static_cast<char>(recordSize >> 8);
    std::string table(120, '\0');
    const char watch[6] = {0, 0x00, 0x30, 1, 'u', 'd'};
    table.replace(0, 6, watch, 6);
    file += table;
    for (int i = 0; i < n; ++i) {
      std::string record(std::max(recordSize, 29), '\0');
      record[reg::kStopState] = 1;
      record[reg::kPC] = static_cast<char>(i);
      record[reg::kPC + 1] = 0x10;
      record[28] = static_cast<char>(i);
      file += record.substr(0, recordSize);
    }
    const std::string path = "t.trc";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    return path;
  }

  // The record numbers the view showed while it waited for each key.
  std::vector<long> Shown(const std::string& path, std::vector<int> keys) {
    for (int k : keys) console->PushKey(k);
    console->PushKey(key::kEsc);
    console->watchRow = d().CommandWindow.top;
    console->seen.clear();
    EXPECT_EQ(Run("ViewTrace " + path), err::kOk);
    console->watchRow = -1;
    std::vector<long> shown;
    for (const std::string& row : console->seen) {
      const auto at = row.find("for instruction ");
      if (at != std::string::npos) shown.push_back(std::stol(row.substr(at + 16)));
    }
    return shown;
  }
};

TEST_F(TraceViewTest, KeysMoveThroughTheRecords) {
  const std::string path = WriteTrace(25);
  struct Case {
    std::vector<int> keys;
    std::vector<long> shown;
  };
  const Case cases[] = {
      {{}, {24}},
      {{key::kHome, key::kEnd}, {24, 0, 24}},
      {{key::kHome, key::kPgDn, key::kPgDn}, {24, 0, 2, 4}},
      {{key::kPgUp, key::kLeft, key::kUp}, {24, 22, 21, 20}},
      {{key::kRight, key::kDown}, {24}},  // already the last
      {{key::kHome, key::kLeft, key::kRight, key::kDown}, {24, 0, 1, 2}},
      {{key::kEnd, key::kPgDn}, {24}},
      {{key::kHome, 'x', key::kPgUp}, {24, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.shown));
    EXPECT_EQ(Shown(path, c.keys), c.shown);
  }
}

TEST_F(TraceViewTest, ShowsTheRecordAndItsWatchesThenTheTargetAgain) {
  const std::string path = WriteTrace(25);
  d().regs().block[reg::kPC] = 0x34;
  d().regs().block[reg::kPC + 1] = 0x12;
  console->PushKey(key::kHome);
  console->PushKey(key::kRight);
  console->PushKey(key::kEsc);
  console->watchRow = d().DataWindow.top;
  ASSERT_EQ(Run("VT " + path), err::kOk);
  // The watch table now is the file's, and it showed the record's bytes.
  const WatchRecord& w = d().watches().WatchTable[0];
  EXPECT_EQ(w.address.offset, 0x3000);
  EXPECT_EQ(w.format, 'u');
  EXPECT_EQ(console->seen, (std::vector<std::string>{" 1) 3000 = 24.", " 1) 3000 = 0.",
                                                     " 1) 3000 = 1."}));
  // Afterwards the target's state is back: here the simulated registers.
  EXPECT_EQ(PC(), 0x1234);
  EXPECT_EQ(WatchRow(0), " 1) 3000 = 0.");
}

TEST_F(TraceViewTest, FilesThatCannotBeViewed) {
  struct Case {
    int records;
    std::uint8_t type;
    int recordSize;
    Status expected;
  };
  const Case cases[] = {
      {3, 1, 29, err::kTargetTypeMismatch},
      {0, 0, 29, err::kBadDataInFile},  // header only
      {3, 0, 0, err::kBadDataInFile},   // records of no size
      {3, 0, 20, err::kBadDataInFile},  // smaller than a register block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Run("VT " + WriteTrace(c.records, c.type, c.recordSize)), c.expected);
  }
  // Shorter than the header.
  const std::string path = Path("short.trc");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite("\0\x1D\0", 1, 3, f);
  std::fclose(f);
  EXPECT_EQ(Run("VT " + path), err::kBadDataInFile);
  console->PushKey(key::kEsc);  // alone: the file dialog, cancelled
  EXPECT_EQ(Run("VT"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_EQ(ComposedError(Run("VT " + Path("none.trc"))), "Cannot open " + Path("none.trc"));
}

TEST_F(TraceViewTest, TraceWithoutAFile) {
  console->PushKey(key::kEsc);  // not tracing: the file dialog, cancelled
  EXPECT_EQ(Run("Trace"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_FALSE(d().trace().TraceActive);
  EXPECT_EQ(Run("Trace " + Path("no/such/dir.trc")), err::kErrorText);
  EXPECT_FALSE(d().trace().TraceActive);
}

TEST_F(TraceViewTest, TraceAndViewTraceAloneRunTheLinesTheirDialogsBuild) {
  console->PushKeys("new.trc\r");
  ASSERT_EQ(Run("Trace"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_STREQ(d().CommandBuffer, "Trace new.trc");
  EXPECT_TRUE(d().trace().TraceActive);
  EXPECT_EQ(d().trace().TraceFileName, "new.trc");
  ASSERT_EQ(Run("Trace"), err::kOk);  // tracing: stops without asking
  EXPECT_FALSE(d().trace().TraceActive);
  EXPECT_TRUE(std::filesystem::exists("new.trc"));

  // ViewTrace alone: the file chosen from the list is viewed; Esc ends
  // the view.
  std::filesystem::remove("new.trc");
  WriteTrace(3);
  console->PushKey(AltKeyOf('f'));
  console->PushKey(key::kDown);
  console->PushKey(key::kEnter);
  console->PushKey(key::kEsc);
  console->watchRow = d().CommandWindow.top;
  console->seen.clear();
  ASSERT_EQ(Run("ViewTrace"), err::kOk);
  console->watchRow = -1;
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_STREQ(d().CommandBuffer, "ViewTrace t.trc");
  bool shown = false;
  for (const std::string& row : console->seen)
    shown = shown || row.find("Viewing trace file t.trc for instruction 2") != std::string::npos;
  EXPECT_TRUE(shown);
}

// Stepping on the simulation target walks the code as the decoder sees it:
// every branch is followed, calls too, and Next steps over them.
TEST_F(TraceViewTest, SimulatedStepsFollowEveryBranch) {
  const std::uint8_t code[] = {
      0x18, 0x02,              // 1000 JR 1004
      0x00, 0x00,              // 1002
      0xCD, 0x00, 0x20,        // 1004 CALL 2000
      0x28, 0x10,              // 1007 JR Z,1019
  };
  ASSERT_EQ(d().link().WriteTargetMemory(code, sizeof code, {0, 0x1000}), err::kOk);
  ASSERT_EQ(d().regs().SetPC({0, 0x1000}), err::kOk);
  ASSERT_EQ(Run("Step"), err::kOk);
  EXPECT_EQ(PC(), 0x1004);
  ASSERT_EQ(Run("Step"), err::kOk);
  EXPECT_EQ(PC(), 0x2000);
  ASSERT_EQ(d().regs().SetPC({0, 0x1004}), err::kOk);
  ASSERT_EQ(Run("Next"), err::kOk);
  EXPECT_EQ(PC(), 0x1007);
  ASSERT_EQ(Run("Next"), err::kOk);
  EXPECT_EQ(PC(), 0x1019);
}

}  // namespace
}  // namespace quarx::testing
