// The bulk transfers on a qxemu board count their exchanges: Load gathers
// records into writes of BufferSize - 3 bytes, Save and Dump read frames of
// BufferSize, and what lands in memory, in the file and on the screen is
// what record-sized transfers gave.  A refused frame is taken apart again,
// so the load stops at the refused record with the ones before it written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/hex_records.h"
#include "memory_fixture.h"
#include "engine/registers.h"

namespace quarx::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class FullFrames : public MemoryTest {
 protected:
  long Requests(const char* name) { return board->Take().Count(std::string("request.") + name); }

  static Bytes Random(std::size_t size) {
    std::mt19937 random(18);
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
  }

  // The records of bytes at address, 16 a record, as objcopy writes them.
  std::string Records(const Bytes& bytes, std::uint16_t address) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 16) {
      const int n = static_cast<int>(std::min<std::size_t>(16, bytes.size() - i));
      text += IntelDataRecord(static_cast<std::uint16_t>(address + i), bytes.data() + i, n);
    }
    return text + kIntelEndRecord;
  }
};

TEST_F(FullFrames, LoadSaveAndDumpOfAllMemoryGoInFullFrames) {
  OpenBoard({"--buffer", "128"});
  if (IsSkipped()) return;
  const Bytes image = Random(0x10000);
  WriteFile(Path("image.bin"), std::string(image.begin(), image.end()));
  const std::string make = std::string(OBJCOPY) + " -I binary -O ihex " + Path("image.bin") + " " +
                           Path("image.hex");
  ASSERT_EQ(std::system(make.c_str()), 0) << make;

  long before = Requests("WRITE_MEM");
  ASSERT_EQ(Run("Load " + Path("image.hex")), err::kOk);
  EXPECT_EQ(Requests("WRITE_MEM") - before, (0x10000 + 124) / 125);
  EXPECT_EQ(DataLines(1)[0], "Loading address 0FFF0");
  const Bytes memory = board->Take().memory;
  ASSERT_GE(memory.size(), 0x10000u);
  EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 0x10000), image);

  before = Requests("READ_MEM");
  ASSERT_EQ(Run("Save " + Path("out.hex") + " 0 FFFF"), err::kOk);
  EXPECT_EQ(Requests("READ_MEM") - before, (0xFFFF + 127) / 128);
  Bytes saved(image.begin(), image.end() - 1);
  std::string expected;
  for (std::size_t i = 0; i < saved.size(); i += 32) {
    const int n = static_cast<int>(std::min<std::size_t>(32, saved.size() - i));
    expected += IntelDataRecord(static_cast<std::uint16_t>(i), saved.data() + i, n);
  }
  EXPECT_EQ(ReadFile(Path("out.hex")), expected + kIntelEndRecord);

  // Two frames to the top of memory, then two from 0000 on.
  d().link().ForgetMemory();
  before = Requests("READ_MEM");
  ASSERT_EQ(Run("Dump FF00 200"), err::kOk);
  EXPECT_EQ(Requests("READ_MEM") - before, 2 + 2);
  char last[80];
  std::snprintf(last, sizeof last, "00F0  %02X ", image[0xF0]);
  EXPECT_EQ(DataLines(1)[0].substr(0, 9), last);
}

// Records of 16 bytes from 1FC0 on run into the read-only range at 2000:
// the first gathered frame is refused whole, the records 1FC0 to 1FF0 are
// then written one by one, and the record at 2000 is the one refused.
TEST_F(FullFrames, ARefusedFrameIsWrittenRecordByRecordUpToTheRefusedOne) {
  WriteFile(Path("rom.bin"), std::string(0x100, '\xEE'));
  OpenBoard({"--buffer", "128", "--rom", "0x2000,0x2FFF", "--bin", Path("rom.bin") + "@0x2000"});
  if (IsSkipped()) return;
  const Bytes bytes = Random(0x80);
  std::string text = Records(bytes, 0x1FC0);
  text.insert(text.size() - std::string(kIntelEndRecord).size(),
              IntelDataRecord(0x1000, bytes.data(), 4));
  WriteFile(Path("in.hex"), text);

  const long before = Requests("WRITE_MEM");
  EXPECT_EQ(Run("Load " + Path("in.hex")), err::kTargetWriteFailure);
  EXPECT_EQ(Requests("WRITE_MEM") - before, 1 + 5);
  EXPECT_EQ(DataLines(1)[0], "Loading address 1FF0");  // the last record written
  EXPECT_EQ(Read(0x1FC0, 0x40), Bytes(bytes.begin(), bytes.begin() + 0x40));
  EXPECT_EQ(Read(0x2000, 0x40), Bytes(0x40, 0xEE));
  EXPECT_EQ(Read(0x1000, 4), Bytes(4, 0));  // the record after it
}

// What was read while the target is stopped is read once: a write drops
// its range, a run drops everything, and ports are always asked.
TEST_F(FullFrames, MemoryIsReadOnceUntilAWriteOrARun) {
  OpenBoard({"--buffer", "128"});
  if (IsSkipped()) return;
  Write(0x0100, {0x00, 0x00, 0x76});  // NOP; NOP; HALT
  ASSERT_EQ(d().regs().SetPC({0, 0x0100}), err::kOk);
  Write(0x8000, Random(0x80));
  const auto reads = [&](const std::string& command) {
    const long before = Requests("READ_MEM");
    EXPECT_EQ(Run(command), err::kOk) << command;
    return Requests("READ_MEM") - before;
  };
  EXPECT_EQ(reads("Dump 8000 80"), 1);
  const std::vector<std::string> shown = DataLines(8);
  EXPECT_EQ(reads("Dump 8000 80"), 0);
  EXPECT_EQ(DataLines(8), shown);

  EXPECT_EQ(reads("Fill 8020 10 AA"), 0);
  EXPECT_EQ(reads("Dump 8020 10"), 1);
  EXPECT_EQ(DataLines(1)[0].substr(0, 12), "8020  AA AA ");
  EXPECT_EQ(reads("Edit 8040 55"), 0);  // the byte it shows is known
  EXPECT_EQ(reads("Dump 8040 10"), 1);
  EXPECT_EQ(DataLines(1)[0].substr(0, 9), "8040  55 ");
  EXPECT_EQ(reads("Dump 8000 80"), 0);

  EXPECT_EQ(Run("Step"), err::kOk);  // the NOP at 0100
  EXPECT_EQ(reads("Dump 8000 80"), 1);

  // A page of the Disassemble command: one frame, however many rows.
  d().link().ForgetMemory();
  EXPECT_EQ(reads("Disassemble 8000"), 1);

  const long before = Requests("PORT_IN");
  ASSERT_EQ(Run("In 10"), err::kOk);
  ASSERT_EQ(Run("In 10"), err::kOk);
  EXPECT_EQ(Requests("PORT_IN") - before, 2);
}

}  // namespace
}  // namespace quarx::testing
