// The qxemu boards the end-to-end suites run on, in one table: the built-in
// monitor (as a Z80 and as a Z180) and the monitor firmware's own images,
// ROM and RAM, on each serial chip, and on the Z180 board.  A suite says
//
//   INSTANTIATE_TEST_SUITE_P(Boards, X, AllBoards(), BoardName);
//
// or WholeSuiteBoards() for the cases that run only where the suites run
// whole (the built-in monitor and the ACIA ROM image), which keeps the time
// of the suite on CI in bounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quarx::testing {

struct Board {
  const char* name;                  // the case's name: "AciaRom"
  std::vector<std::string> options;  // what qxemu runs it with
  bool firmware = false;             // the monitor's image runs on the emulated CPU
  bool z180 = false;
  bool takes_files = true;  // qxemu loads --bin files on it (the Z180 board runs only its ROM)
  bool whole = false;       // the suites run whole on it
  bool rom = false;         // ROM at 0000h

  // The built-in monitor's own options (--buffer, --rom ranges, --breakpoint,
  // --pc, --no-host-stop ...) apply only to it.
  bool BuiltIn() const { return !firmware; }
  // Where the test programs go: page zero under the built-in monitor; under
  // the firmware at F000h, RAM on every board, below the RAM image at F800h
  // and outside every mapped window.
  std::uint16_t ProgramOrigin() const { return firmware ? 0xF000 : 0x0000; }
  // The firmware's 256 bytes of workspace and stack, and in them the table
  // its RST 08h to 38h jump through (one JP each).
  static constexpr std::uint16_t kWorkspace = 0xFF00;
  static constexpr std::uint16_t kRstTable = kWorkspace + 28;
};

// Why the firmware skips a case that needs HALT to stop the program.
inline constexpr char kHaltIsNoStop[] =
    "HALT is no stop state under the monitor firmware: the CPU waits in it and the monitor does not run";

// Every board, those the suites run whole on, and those with RAM at 0000h
// (the built-in monitor's and the firmware's RAM images), for programs
// linked there.
const std::vector<Board>& BoardTable();
::testing::internal::ParamGenerator<Board> AllBoards();
::testing::internal::ParamGenerator<Board> WholeSuiteBoards();
::testing::internal::ParamGenerator<Board> PageZeroRamBoards();

// Names the case by its board; gtest prints the parameter as the same name.
std::string BoardName(const ::testing::TestParamInfo<Board>& info);
void PrintTo(const Board& board, std::ostream* out);

}  // namespace quarx::testing
