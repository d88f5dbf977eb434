// The breakpoint table against a qxemu board: insertion proves the address
// writable and leaves memory as it was; a write that fails part way is
// taken back byte for byte.
#include <gtest/gtest.h>

#include "engine/breakpoints.h"
#include "../../support/status_text.h"
#include "run_fixture.h"

namespace quarx::testing {
namespace {

// On qxemu's built-in monitor, whose breakpoint instruction, frame size and
// read-only ranges are options; and on every board of the table.
class BoardBreakpointsTest : public RunTest {};
class BreakpointsOnBoards : public BoardRunTest {};

TEST_P(BreakpointsOnBoards, InsertionLeavesMemoryAsItWas) {
  OpenBoard();
  const auto before = Read(At("main"), 4);
  ASSERT_EQ(Run("B " + Hex(At("main") + 1)), err::kOk);
  EXPECT_EQ(Read(At("main"), 4), before);
  EXPECT_FALSE(d().breakpoints().BreakpointsPlanted);
}

// Read-only memory: qxemu's option under its built-in monitor, the board's
// ROM under the firmware.
TEST_P(BreakpointsOnBoards, ReadOnlyAddressIsRefused) {
  if (GetParam().firmware && !GetParam().rom) GTEST_SKIP() << "this board has no ROM";
  OpenBoard({"--rom", "0x0100,0x01FF"});
  const std::vector<std::uint8_t> before = Read(0x0110, 1);
  char instruction[4];
  std::snprintf(instruction, sizeof instruction, "%02X", d().link().BreakpointBytes[0]);
  EXPECT_EQ(ComposedError(Run("B 110")), "Byte write of " + std::string(instruction) + " failed at 00:0110");
  EXPECT_EQ(d().breakpoints().BreakpointCount, 0);
  EXPECT_EQ(Read(0x0110, 1), before);
}

INSTANTIATE_TEST_SUITE_P(Boards, BreakpointsOnBoards, AllBoards(), BoardName);

// A three-byte breakpoint whose last byte lies in ROM: the board writes the
// first two bytes and refuses the third.  They must be put back.
TEST_F(BoardBreakpointsTest, PartialWriteIsTakenBack) {
  const std::uint16_t rom = At("self");
  OpenBoard({"--breakpoint", "CD3800", "--rom", std::to_string(rom) + "," + std::to_string(rom)});
  const std::uint16_t at = rom - 2;
  const auto before = Read(at, 3);
  EXPECT_EQ(ComposedError(Run("B " + Hex(at))), "Byte write of 00 failed at 00:" + Hex(rom));
  EXPECT_EQ(Read(at, 3), before);
  EXPECT_EQ(d().breakpoints().BreakpointCount, 0);
}

// Planting the table with a frame per few records: a failure in a later
// frame takes back the frames before it too.
TEST_F(BoardBreakpointsTest, FailedPlantingRestoresEveryFrame) {
  const std::uint16_t rom = At("self");
  OpenBoard({"--buffer", "28", "--rom", std::to_string(rom) + "," + std::to_string(rom)});
  // 28 / 4 = 7 records per frame: 9 records need two frames.
  std::vector<BreakpointRecord> records(9);
  for (int i = 0; i < 9; ++i) {
    records[i].address = {0, static_cast<std::uint16_t>(At("main") + i)};
    records[i].bytes[0] = 0xFF;
  }
  records[8].address.offset = rom;
  const auto before = Read(At("main"), 9);
  EXPECT_EQ(ExchangeAllOrNothing(d(), 9, records.data()), err::kErrorText);
  EXPECT_EQ(Read(At("main"), 9), before);
  for (const BreakpointRecord& r : records) EXPECT_EQ(r.bytes[0], 0xFF);

  records[8].address.offset = At("main") + 8;
  ASSERT_EQ(ExchangeAllOrNothing(d(), 9, records.data()), err::kOk);
  EXPECT_EQ(Read(At("main"), 9), std::vector<std::uint8_t>(9, 0xFF));
  ASSERT_EQ(ExchangeAllOrNothing(d(), 9, records.data()), err::kOk);
  EXPECT_EQ(Read(At("main"), 9), before);
}

}  // namespace
}  // namespace quarx::testing
