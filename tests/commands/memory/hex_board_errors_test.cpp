// Load and Save when a qxemu board refuses or goes away: a read-only range,
// a board of another processor type, and a board killed in the middle of a
// Save.  The command ends at once with the target's error, what came before
// stays written, nothing after it is written, and the file is closed; a
// failed Save leaves the file it was to replace as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/hex_records.h"
#include "../../support/boards.h"
#include "memory_fixture.h"
#include "engine/registers.h"

namespace quarx::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// True while this process holds a descriptor on the file.
bool HeldOpen(const std::string& path) {
  const std::filesystem::path file = std::filesystem::canonical(path);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == file) return true;
  }
  return false;
}

// An S1 record: count, address, data, and the one's complement of their sum.
std::string SRecord(std::uint16_t address, const Bytes& data) {
  Bytes fields{static_cast<std::uint8_t>(data.size() + 3), static_cast<std::uint8_t>(address >> 8),
               static_cast<std::uint8_t>(address)};
  fields.insert(fields.end(), data.begin(), data.end());
  std::string line = "S1";
  char hex[3];
  unsigned sum = 0;
  for (std::uint8_t b : fields) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    line += hex;
    sum += b;
  }
  std::snprintf(hex, sizeof hex, "%02X", ~sum & 0xFF);
  return line + hex + "\n";
}
std::string Intel(std::uint16_t address, const Bytes& data) {
  return IntelDataRecord(address, data.data(), static_cast<int>(data.size()));
}

class HexBoardErrors : public MemoryTest {
 protected:
  // qxemu is always a Z80 (processor type 0); its status is changed on the
  // way in to what a board with another processor would send.
  void ReportProcessorType(std::uint8_t type) {
    std::uint8_t info[256] = {};
    int length = 0;
    ASSERT_EQ(d().link().GetTargetStatus(info, &length), err::kOk);
    info[0] = type;
    d().link().TakeTargetInfo(info, length);
  }

  // check: RAM the file's replacement is loaded into.
  void LoadFails(const std::string& text, Status expected, std::uint16_t check = 0x3000) {
    const std::string file = Path("in.hex");
    WriteFile(file, text);
    EXPECT_EQ(Run("Load " + file), expected);
    EXPECT_FALSE(HeldOpen(file));
    // Closed: it can be replaced and read again at once.
    std::filesystem::remove(file);
    WriteFile(file, Intel(check, {0xA5}));
    EXPECT_EQ(Run("Load " + file), err::kOk);
    EXPECT_EQ(Read(check, 1), Bytes{0xA5});
  }
};

// The same on the boards of the table.  Under the firmware the ROM is the
// board's (the monitor's own code at 0000h-7FFFh) and the RAM the records go
// to is at F000h, outside every board's ROM and mapped window.
class HexOnBoards : public HexBoardErrors, public ::testing::WithParamInterface<Board> {
 protected:
  bool Firmware() const { return GetParam().firmware; }
  std::uint16_t Ram(std::uint16_t offset) const {
    return static_cast<std::uint16_t>((Firmware() ? 0xF000 : 0x1000) + offset);
  }
  void OpenBoard(const std::vector<std::string>& builtInOptions) {
    std::vector<std::string> options = GetParam().options;
    if (!Firmware()) options.insert(options.end(), builtInOptions.begin(), builtInOptions.end());
    HexBoardErrors::OpenBoard(options);
  }
};

// The board refuses a write that touches 2000-2FFF and writes nothing of
// it.  With a 28-byte buffer a record goes out in frames of 25 bytes, so a
// record that runs into the read-only range keeps its first frame.
TEST_P(HexOnBoards, LoadIntoReadOnlyMemoryStopsAtTheRefusedRecord) {
  if (Firmware() && !GetParam().rom) GTEST_SKIP() << "this board has no ROM";
  WriteFile(Path("rom.bin"), std::string(0x40, '\xEE'));
  Bytes ramp(32);
  for (int i = 0; i < 32; ++i) ramp[i] = static_cast<std::uint8_t>(i + 1);
  const struct {
    const char* name;
    std::string text;
    std::uint16_t first;  // the record before the refused one
    Bytes firstBytes;
  } cases[] = {
      {"Intel", Intel(Ram(0), {0x11, 0x22}) + Intel(0x2000, {0x33, 0x44}) + Intel(Ram(0x10), {0x55, 0x66}),
       Ram(0), {0x11, 0x22}},
      {"Motorola", SRecord(Ram(0), {0x11, 0x22}) + SRecord(0x2000, {0x33, 0x44}) +
                       SRecord(Ram(0x10), {0x55, 0x66}) + "S9030000FC\n",
       Ram(0), {0x11, 0x22}},
      // (The firmware's boards have no RAM below their ROM.)
      {"across the edge", Intel(0x1FE7, ramp) + Intel(Ram(0x10), {0x55, 0x66}), 0x1FE7,
       Bytes(ramp.begin(), ramp.begin() + 25)},
  };
  for (const auto& c : cases) {
    if (Firmware() && c.first == 0x1FE7) continue;
    SCOPED_TRACE(c.name);
    board.reset();
    OpenBoard({"--buffer", "28", "--rom", "0x2000,0x2FFF", "--bin", Path("rom.bin") + "@0x2000"});
    if (IsSkipped()) return;
    const Bytes rom = Read(0x2000, 8);
    if (!Firmware()) {
      EXPECT_EQ(rom, Bytes(8, 0xEE));
    }
    LoadFails(c.text, err::kTargetWriteFailure, Ram(0x100));
    EXPECT_EQ(ErrorMessage(err::kTargetWriteFailure), "Target write failure");
    EXPECT_EQ(Read(c.first, c.firstBytes.size()), c.firstBytes);
    EXPECT_EQ(Read(0x2000, 8), rom);
    EXPECT_EQ(Read(Ram(0x10), 2), Bytes(2, 0));  // the record after it
    // One refused frame, not tried again; then only the check load above.
    EXPECT_EQ(board->Take().Count("request.WRITE_MEM"), 3);
  }
}

// A board of another processor type takes memory but not registers: the
// start record's SetPC fails, and Load ends with that error even where the
// file goes on.
TEST_F(HexBoardErrors, StartRecordWhoseSetPCFailsEndsTheLoad) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"Intel 03", Intel(0x1000, {0x11, 0x22}) + ":0400000300000100F8\n" +
                       Intel(0x1010, {0x33, 0x44})},
      {"S9", SRecord(0x1000, {0x11, 0x22}) + "S9030100FB\n" + SRecord(0x1010, {0x33, 0x44})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    board.reset();
    OpenBoard({"--pc", "0x4321"});
    if (IsSkipped()) return;
    ReportProcessorType(1);
    LoadFails(c.text, err::kTargetTypeMismatch);
    EXPECT_EQ(Read(0x1000, 2), (Bytes{0x11, 0x22}));
    EXPECT_EQ(Read(0x1010, 2), Bytes(2, 0));
    RegisterBlock block{};
    ASSERT_EQ(d().link().ReadRegisters(block), err::kOk);
    EXPECT_EQ(block[reg::kPC] | block[reg::kPC + 1] << 8, 0x4321);
  }
}

// The board leaves every 40th request unanswered and is killed while Save
// waits for that reply: Save ends with the link's error, and the file it
// was to replace is left byte for byte as it was, with nothing beside it.
TEST_P(HexOnBoards, SaveFromABoardKilledMidwayLeavesTheOldFile) {
  std::mt19937 random(62);
  std::string image(0x800, '\0');
  for (char& c : image) c = static_cast<char>(random());
  WriteFile(Path("image.bin"), image);
  const std::string out = Path("out.hex");
  const std::string old = Intel(0x1000, {0x11, 0x22}) + kIntelEndRecord;
  WriteFile(out, old);
  std::vector<std::string> options = GetParam().options;
  options.insert(options.end(), {"--fault-drop", "40"});
  if (GetParam().takes_files)
    options.insert(options.end(), {"--bin", Path("image.bin") + "@" + (Firmware() ? std::to_string(Ram(0)) : "0")});
  HexBoardErrors::OpenBoard(options);
  if (IsSkipped()) return;

  std::thread killer([this] {
    if (!board->WaitForCount("fault.drop")) ADD_FAILURE() << "the board answered every request";
    board->Stop(SIGKILL);
  });
  const Status status = Run("Save " + out + " 0 FFFF");
  killer.join();
  EXPECT_EQ(ErrorMessage(status), "Communications error");
  EXPECT_FALSE(HeldOpen(out));
  EXPECT_EQ(ReadFile(out), old);
  // (The board leaves its own files; none other holds the name.)
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "out.hex" || name.find("out.hex") == std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, HexOnBoards, AllBoards(), BoardName);

}  // namespace
}  // namespace quarx::testing
