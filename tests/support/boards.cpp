/*
 * Holds the table of boards and hands it, whole or filtered, to gtest as test parameters.
 * MakeTable sets the flags on each entry, and the filters go by those flags alone, so a new board
 * joins a suite through its flags and not through its name or options.
 */
#include "boards.h"

namespace quarx::testing {
namespace {

// MONITOR_IMAGES must be a string literal, as it is joined to the next one at compile time. The
// name acia-rom gives monitor-acia-rom.bin in that directory.
std::string Image(const char* name) { return std::string(MONITOR_IMAGES "/monitor-") + name + ".bin"; }

// A board of the RC2014 kind (32K ROM at 0000h) with the chip's ROM image,
// or a 64K-RAM board with its RAM image at F800h.
Board RomBoard(const char* name, const char* chip, bool whole = false) {
  Board b{name, {"--board", "rc2014", "--serial", chip, "--rom", Image((std::string(chip) + "-rom").c_str())}};
  b.firmware = true;
  b.whole = whole;
  b.rom = true;
  return b;
}
Board RamBoard(const char* name, const char* chip) {
  // The rom flag stays false here, which is what lets PageZeroRamBoards pick these boards.
  Board b{name, {"--board", "cpm", "--serial", chip, "--ram", Image((std::string(chip) + "-ram").c_str()) + "@0xF800"}};
  b.firmware = true;
  return b;
}

std::vector<Board> MakeTable() {
  Board builtIn{"BuiltIn", {}};
  builtIn.whole = true;
  Board builtInZ180{"BuiltInZ180", {"--cpu", "z180"}};
  builtInZ180.z180 = true;
  Board sc126{"AsciSc126", {"--board", "sc126", "--rom", Image("asci-sc126")}};
  sc126.firmware = sc126.z180 = sc126.rom = true;
  sc126.takes_files = false;
  return {builtIn,
          builtInZ180,
          RomBoard("AciaRom", "acia", true),
          RamBoard("AciaRam", "acia"),
          RomBoard("SioRom", "sio"),
          RamBoard("SioRam", "sio"),
          RomBoard("Uart16550Rom", "16550"),
          RamBoard("Uart16550Ram", "16550"),
          sc126};
}

}  // namespace

const std::vector<Board>& BoardTable() {
  // Built on the first call, so the table is ready even when asked for during static
  // initialization.
  static const std::vector<Board> table = MakeTable();
  return table;
}

::testing::internal::ParamGenerator<Board> AllBoards() { return ::testing::ValuesIn(BoardTable()); }

namespace {
template <class Keep>
::testing::internal::ParamGenerator<Board> Boards(Keep keep) {
  std::vector<Board> boards;
  for (const Board& b : BoardTable())
    if (keep(b)) boards.push_back(b);
  // ValuesIn copies the boards, so the local vector may go away.
  return ::testing::ValuesIn(boards);
}
}  // namespace

::testing::internal::ParamGenerator<Board> WholeSuiteBoards() {
  return Boards([](const Board& b) { return b.whole; });
}
::testing::internal::ParamGenerator<Board> PageZeroRamBoards() {
  return Boards([](const Board& b) { return !b.rom; });
}

// gtest needs these names to be unique and made of letters, digits or underscores.
std::string BoardName(const ::testing::TestParamInfo<Board>& info) { return info.param.name; }
void PrintTo(const Board& board, std::ostream* out) { *out << board.name; }

}  // namespace quarx::testing
