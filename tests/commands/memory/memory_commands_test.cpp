// Dump, Edit, Fill, Copy and Checksum, on the simulation target and on
// real qxemu boards over a pty: the built-in monitor (with a smaller frame,
// so blocks split) and the monitor firmware's images, which keep their ROM
// or vectors in the low 32K; there the cases work 8000h higher.
#include <gtest/gtest.h>

#include <numeric>

#include "engine/capture.h"
#include "../../support/boards.h"
#include "memory_fixture.h"
#include "tui/keys.h"

namespace quarx::testing {
namespace {

// The simulation, or a board of the table.
struct Target {
  const char* name;
  const Board* board = nullptr;
};
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

std::vector<Target> Targets() {
  std::vector<Target> targets = {{"Simulation"}};
  // The Z180 board's RAM outside its mapped window is F000h-FEFFh; its
  // paged memory is the monitor suite's.
  for (const Board& b : BoardTable())
    if (!b.firmware || !b.z180) targets.push_back({b.name, &b});
  return targets;
}

class MemoryCommandsTest : public MemoryTest, public ::testing::WithParamInterface<Target> {
 protected:
  void SetUp() override {
    const Board* board = GetParam().board;
    if (board == nullptr) {
      OpenSimulation();
    } else {
      std::vector<std::string> options = board->options;
      if (board->BuiltIn()) options.insert(options.end(), {"--buffer", "40"});
      OpenBoard(options);
    }
  }
  bool Firmware() const { return GetParam().board && GetParam().board->firmware; }
  unsigned WriteBlock() { return d().link().BufferSize - 3; }
  // Where a case's address goes on this target, as a number and as text.
  std::uint16_t At(unsigned offset) const { return static_cast<std::uint16_t>((Firmware() ? 0x8000 : 0) + offset); }
  std::string Hex(unsigned offset) const {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", At(offset));
    return text;
  }
};

// Why the firmware's boards skip the cases that wrap around the top of
// memory.
constexpr char kWrapIsTheMonitors[] =
    "the top of memory is the monitor firmware's workspace and page zero its vectors";

std::vector<std::uint8_t> Pattern(unsigned count, unsigned start = 0) {
  std::vector<std::uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(start));
  return bytes;
}

TEST_P(MemoryCommandsTest, DumpContinuesWithTheSameLength) {
  Write(At(0x100), Pattern(0x40));
  ASSERT_EQ(Run("Dump " + Hex(0x100) + " 20"), err::kOk);
  ASSERT_EQ(Run("D"), err::kOk);
  std::vector<std::string> lines = DataLines(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 53),
            Hex(0x120) + "  20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F");
  EXPECT_EQ(lines[0].substr(60), " !\"#$%&'()*+,-./");
  EXPECT_EQ(lines[1].substr(0, 6), Hex(0x130) + "  ");
  EXPECT_EQ(d().memory().DumpAddress.offset, At(0x140));
  EXPECT_EQ(d().memory().DumpLength, 0x20);
}

TEST_P(MemoryCommandsTest, DumpShortLineAndWrapAndUnprintables) {
  if (Firmware()) GTEST_SKIP() << kWrapIsTheMonitors;
  std::vector<std::uint8_t> bytes = {0x41, 0x7F, 0x80, 0xFF, 0x00, 0x1F, 0x20, 0x7E};
  Write(0xFFF8, bytes);
  Write(0x0000, {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68});
  ASSERT_EQ(Run("Dump FFF8 10"), err::kOk);
  EXPECT_EQ(DataLines(1)[0], "0FFF8  41 7F 80 FF 00 1F 20 7E 61 62 63 64 65 66 67 68"
                             "      A..... ~abcdefgh");
  ASSERT_EQ(Run("Dump 0 14"), err::kOk);
  std::string shortLine = DataLines(1)[0];
  EXPECT_EQ(shortLine.substr(0, 18), "0010  00 00 00 00 ");
  EXPECT_EQ(shortLine.size(), 64u);  // characters start at column 60
  EXPECT_EQ(shortLine.substr(60), "....");
}

TEST_P(MemoryCommandsTest, DumpGoesToTheCaptureFileWithBlanksForTheColumnJump) {
  Write(At(0x200), {0x48, 0x69, 0x00});
  ASSERT_EQ(Run("Capture " + Path("dump.cap")), err::kOk);
  ASSERT_EQ(Run("Dump " + Hex(0x200) + " 3"), err::kOk);
  ASSERT_EQ(Run("Capture"), err::kOk);
  EXPECT_EQ(ReadFile(Path("dump.cap")), "\n\n" + Hex(0x200) + "  48 69 00    Hi.");
}

TEST_P(MemoryCommandsTest, EditWritesValuesAndKeepsTheLastAddress) {
  ASSERT_EQ(Run("Edit " + Hex(0x200) + " 1 2 3"), err::kOk);
  EXPECT_EQ(Read(At(0x200), 3), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(d().memory().EditAddress.offset, At(0x202));
  // Edit alone shows that byte; a value with Down goes on, an empty line
  // with Up moves back, and the values of the last line overwrite 0x202.
  console->PushKeys("41");
  console->PushKey(key::kDown);
  console->PushKey(key::kUp);
  console->PushKeys("1FF 7");
  console->PushKey(key::kEnter);
  ASSERT_EQ(Run("M"), err::kOk);
  EXPECT_EQ(Read(At(0x202), 2), (std::vector<std::uint8_t>{0xFF, 0x07}));
  std::vector<std::string> lines = DataLines(3);
  EXPECT_EQ(lines[0], Hex(0x202) + " 03=41");
  EXPECT_EQ(lines[1], Hex(0x203) + " 00=");
  EXPECT_EQ(lines[2], Hex(0x202) + " 41=1FF 7");
  EXPECT_EQ(d().memory().EditAddress.offset, At(0x203));
}

TEST_P(MemoryCommandsTest, EditEndedByAnotherKeyWritesThenFails) {
  console->PushKeys("5A");
  console->PushKey(key::kF1);
  EXPECT_EQ(Run("E " + Hex(0x300)), err::kUnexpectedFunctionKey);
  EXPECT_EQ(Read(At(0x300), 1)[0], 0x5A);
  console->PushKeys("zz");
  console->PushKey(key::kEnter);
  EXPECT_EQ(Run("E"), err::kNoSuchSymbol);
}

TEST_P(MemoryCommandsTest, FillWritesTheLowByteInBlocks) {
  Write(At(0x1000), std::vector<std::uint8_t>(0x202, 0x11));
  ASSERT_EQ(Run("Fill " + Hex(0x1001) + " 200 1FF"), err::kOk);
  std::vector<std::uint8_t> bytes = Read(At(0x1000), 0x202);
  EXPECT_EQ(bytes.front(), 0x11);
  EXPECT_EQ(bytes.back(), 0x11);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xFF), 0x200);
  unsigned lastBlock = At(0x1001) + (0x200 - 1) / WriteBlock() * WriteBlock();
  char progress[40];
  std::snprintf(progress, sizeof progress, "Writing data to address %04X", lastBlock);
  EXPECT_EQ(DataLines(1)[0], progress);  // one progress line, overwritten
}

TEST_P(MemoryCommandsTest, ZeroLengthsDoNothing) {
  Write(At(0x1000), {0x11});
  EXPECT_EQ(Run("Fill " + Hex(0x1000) + " 0 55"), err::kOk);
  EXPECT_EQ(Run("Copy " + Hex(0x2000) + " 0 " + Hex(0x1000)), err::kOk);
  EXPECT_EQ(Read(At(0x1000), 1)[0], 0x11);
  EXPECT_EQ(Run("Check " + Hex(0x1000) + " 0"), err::kOk);
  EXPECT_EQ(DataLines(1)[0], "Checksum value 0000");
}

// Blocks run low to high, each read completely before it is written: a
// destination 0x10 above the source re-copies what earlier blocks wrote.
TEST_P(MemoryCommandsTest, CopyOverlapRecopiesFromTheSecondBlockOn) {
  std::vector<std::uint8_t> model = Pattern(0x210);
  Write(At(0x1000), model);
  const unsigned block = WriteBlock();
  for (unsigned done = 0; done < 0x200; done += block) {
    unsigned n = std::min(block, 0x200 - done);
    std::vector<std::uint8_t> chunk(model.begin() + done, model.begin() + done + n);
    std::copy(chunk.begin(), chunk.end(), model.begin() + 0x10 + done);
  }
  ASSERT_EQ(Run("Copy " + Hex(0x1000) + " 200 " + Hex(0x1010)), err::kOk);
  EXPECT_EQ(Read(At(0x1000), 0x210), model);
  // Not a plain move: the second block read bytes the first had copied.
  EXPECT_EQ(model[0x10 + block], model[block]);
  EXPECT_NE(model[0x10 + block], static_cast<std::uint8_t>(block));
}

TEST_P(MemoryCommandsTest, CopyAcrossTheTopWraps) {
  if (Firmware()) GTEST_SKIP() << kWrapIsTheMonitors;
  Write(0xFFF0, Pattern(0x10, 0xA0));
  ASSERT_EQ(Run("Copy FFF0 10 FFF8"), err::kOk);
  EXPECT_EQ(Read(0x0000, 8), Pattern(8, 0xA8));
}

TEST_P(MemoryCommandsTest, ChecksumIsThePlainSum) {
  Write(At(0x3000), {0x61, 0x62, 0x63});
  ASSERT_EQ(Run("Checksum " + Hex(0x3000) + " 3"), err::kOk);
  EXPECT_EQ(DataLines(1)[0], "Checksum value 0126");
  Write(At(0x4000), std::vector<std::uint8_t>(0x300, 0xFF));
  ASSERT_EQ(Run("Check " + Hex(0x4000) + " 300"), err::kOk);
  std::vector<std::string> lines = DataLines(2);
  EXPECT_EQ(lines[1], "Checksum value FD00");
  EXPECT_EQ(lines[0].rfind("Reading data from address ", 0), 0u);
}

// A progress line goes below the dump it follows, which keeps both its
// lines.
TEST_P(MemoryCommandsTest, ProgressLinesLeaveTheLinesAboveThem) {
  const std::string at = Hex(0x300);
  const struct {
    std::string line;
    std::vector<std::string> shown;
  } cases[] = {
      {"Checksum " + at + " 20", {"Reading data from address " + at, "Checksum value 0220"}},
      {"Fill " + at + " 20 11", {"Writing data to address " + at}},
      {"Copy " + at + " 20 " + Hex(0x400), {"Writing data to address " + Hex(0x400)}},
  };
  Write(At(0x300), std::vector<std::uint8_t>(0x20, 0x11));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(Run("Dump " + at + " 20"), err::kOk);
    ASSERT_EQ(Run(c.line), err::kOk);
    const std::vector<std::string> lines = DataLines(2 + static_cast<int>(c.shown.size()));
    ASSERT_EQ(lines.size(), 2 + c.shown.size());
    EXPECT_EQ(lines[0].substr(0, 9), at + "  11 ");
    EXPECT_EQ(lines[1].substr(0, 9), Hex(0x310) + "  11 ");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.shown);
  }
}

TEST_P(MemoryCommandsTest, BadArgumentsAreRefusedBeforeAnyTransfer) {
  const struct {
    const char* line;
    Status status;
  } cases[] = {
      {"Fill", err::kOperandMissing},         {"Fill 100 10", err::kOperandMissing},
      {"Copy 100 10", err::kOperandMissing},  {"Checksum 100", err::kOperandMissing},
      {"Dump 1A.", err::kIllegalDigit},       {"Dump NOWHERE", err::kNoSuchSymbol},
      {"Edit 1A. 1", err::kIllegalDigit}, {"Init 100 10 1A.", err::kIllegalDigit},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.line), c.status) << c.line;
  EXPECT_EQ(Read(At(0x100), 0x10), std::vector<std::uint8_t>(0x10, 0));
}

TEST_P(MemoryCommandsTest, CtrlCStopsBetweenBlocks) {
  BreakFlag = 1;
  const std::string at = Hex(0);
  for (const std::string& line :
       {"Fill " + at + " 100 1", "Copy " + at + " 100 " + Hex(0x200), "Checksum " + at + " 100", "Dump " + at + " 10"})
    EXPECT_EQ(Run(line), err::kAborted) << line;
  BreakFlag = 0;
  EXPECT_EQ(Read(At(0), 1)[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, MemoryCommandsTest, ::testing::ValuesIn(Targets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarx::testing
