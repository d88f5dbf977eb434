// A breakpoint exchange is tried once, and when its reply is lost or
// garbled the board may have written the breakpoint instruction or not.
// Against a qxemu board that does write before its reply goes astray: every
// Step, Go and Break command either works or fails with the link's message,
// and afterwards the board's memory is as the program left it, with no
// breakpoint instruction in it and no byte it replaced lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../exit_paths/qxemu_process.h"
#include "../../support/boards.h"
#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "target/link.h"
#include "engine/breakpoints.h"
#include "tui/memory_console.h"
#include "engine/registers.h"

namespace quarx::testing {
namespace {

// At 0100 (F100 under the firmware): LD SP,FF00; loop: INC BC; INC DE;
// INC HL; INC BC; CALL sub; INC DE; INC HL; INC BC; INC DE; JR loop; sub:
// INC HL; RET.  Only the two stack bytes under FF00 change.
std::vector<std::uint8_t> Program(std::uint16_t start) {
  const std::uint16_t sub = start + 0x10;
  return {0x31, 0x00, 0xFF, 0x03, 0x13, 0x23, 0x03, 0xCD, static_cast<std::uint8_t>(sub),
          static_cast<std::uint8_t>(sub >> 8), 0x13, 0x23, 0x03, 0x13, 0x18, 0xF3, 0x23, 0xC9};
}

class LostBreakpointReply : public ::testing::TestWithParam<Board> {
 protected:
  LostBreakpointReply() {
    dir = std::filesystem::temp_directory_path() /
          ("quarx-lost-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    std::ofstream((dir / "loop.bin").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(program_.data()), program_.size());
  }
  ~LostBreakpointReply() override {
    debugger.reset();
    board.reset();
    std::filesystem::remove_all(dir);
  }

  // A board with the options (those of qxemu's built-in monitor, which the
  // firmware does without); the breakpoints go in before it starts again
  // with its faults on, so that inserting them cannot be what fails.
  void Open(const std::vector<std::string>& builtInOptions, const std::vector<std::string>& breakpoints,
            const std::vector<std::string>& faults) {
    const Board& target = GetParam();
    std::vector<std::string> options = target.options;
    if (target.BuiltIn()) options.insert(options.end(), builtInOptions.begin(), builtInOptions.end());
    if (target.takes_files)
      options.insert(options.end(), {"--bin", (dir / "loop.bin").string() + "@" + std::to_string(start_)});
    if (target.BuiltIn()) options.insert(options.end(), {"--pc", std::to_string(start_)});
    board = std::make_unique<QxemuProcess>(QXEMU_BINARY, dir, std::move(options));
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    auto console = std::make_unique<MemoryConsole>(25, 80);
    console->SetFallback("", 0);
    debugger = std::make_unique<Debugger>(std::move(console));
    LayoutScreen(*debugger);
    ASSERT_EQ(Run("COM1 57600"), err::kOk);
    for (const std::string& b : breakpoints) ASSERT_EQ(Run("B " + b), err::kOk) << b;
    board->SetExtraOptions(faults);
    ASSERT_TRUE(board->Start());
    // Connecting reads and writes nothing that a single attempt carries;
    // under the firmware neither do the program's loading and its start.
    ASSERT_EQ(Run("COM1 57600"), err::kOk);
    if (target.firmware) {
      if (!target.takes_files) {
        ASSERT_EQ(debugger->link().WriteTargetMemory(program_.data(), static_cast<int>(program_.size()),
                                                     {0, start_}),
                  err::kOk);
      }
      ASSERT_EQ(Run("R PC " + At(0)), err::kOk);
    }
  }
  // The address so far into the program, as a command takes it.
  std::string At(int offset) {
    char text[8];
    std::snprintf(text, sizeof text, "0%04X", start_ + offset);
    return text;
  }
  Status Run(const std::string& line) {
    debugger->BeginCommand();
    return ExecuteCommand(*debugger, line.c_str());
  }
  // The program's bytes as the board holds them.
  std::vector<std::uint8_t> ProgramOnBoard() {
    const std::vector<std::uint8_t> memory = board->Take().memory;
    return {memory.begin() + start_, memory.begin() + start_ + program_.size()};
  }

  const std::uint16_t start_ = static_cast<std::uint16_t>(GetParam().ProgramOrigin() + 0x100);
  const std::vector<std::uint8_t> program_ = Program(start_);
  std::filesystem::path dir;
  std::unique_ptr<QxemuProcess> board;
  std::unique_ptr<Debugger> debugger;
};
class LostBreakpointReplyMore : public LostBreakpointReply {};

// Each case: the board's options, the breakpoints inserted, the faults and
// the command given over and over.  The fault periods are short so that
// faults meet every kind of breakpoint exchange (planting, taking out, and
// the test write of Break), and prime, so that a command given again does
// not meet its fault at the same place.  A garbled reply leaves the same
// doubt as a lost one and costs no second of silence, so most cases garble.
// With a frame of 28 bytes nine breakpoints take two frames: a fault can
// meet the second after the first went through, and the next exchange too.
TEST_P(LostBreakpointReplyMore, MemoryIsAsItWasAfterEveryCommand) {
  const std::vector<std::string> none, one = {At(3)};
  const std::vector<std::string> nine = {At(3), At(4), At(5), At(6), At(7), At(0xA), At(0xB), At(0xC), At(0xD)};
  const std::vector<std::string> frame28 = {"--buffer", "28"};
  struct Case {
    std::vector<std::string> options, breakpoints, faults;
    std::string command;
    int times;
  } cases[] = {
      {none, one, {"--fault-corrupt", "5"}, "Step", 30},
      {none, one, {"--fault-corrupt", "7"}, "Step", 30},
      {none, one, {"--fault-drop", "5"}, "Step", 8},
      {none, one, {"--fault-corrupt", "6"}, "Go", 20},
      {none, one, {"--fault-corrupt", "7"}, "Go", 20},
      {none, one, {"--fault-corrupt", "7"}, "B " + At(0xE), 20},
      {frame28, nine, {"--fault-corrupt", "5"}, "Go", 20},
      {frame28, nine, {"--fault-corrupt", "3", "--fault-drop", "8"}, "Go", 10},
  };
  for (const Case& c : cases) {
    std::string faults;
    for (const std::string& f : c.faults) faults += f + " ";
    SCOPED_TRACE(faults + std::to_string(c.breakpoints.size()) + " breakpoints: " + c.command);
    Open(c.options, c.breakpoints, c.faults);
    if (HasFatalFailure()) return;
    int failed = 0;
    for (int i = 0; i < c.times; ++i) {
      const Status status = Run(c.command);
      if (status != err::kOk) {
        ++failed;
        const std::string message = ErrorMessage(status);
        EXPECT_TRUE(message == "No response from target" || message == "Bad response from target")
            << message;
      }
      if (c.command[0] == 'B' && status == err::kOk) {
        for (int tries = 0; Run("B -" + At(0xE)) != err::kOk; ++tries) ASSERT_LT(tries, 10);
      }
      // The board writes before its reply goes astray, so a taking-out
      // that failed has in fact been done: nothing may stay planted.
      ASSERT_EQ(ProgramOnBoard(), program_) << "after command " << i;
    }
    EXPECT_GT(failed, 0) << "no fault met a breakpoint exchange";
    debugger.reset();
    board.reset();
  }
}

// A Go whose run ends but whose table cannot be taken out afterwards has
// still run: the registers, the stop and the viewer must be those of the
// stop, or the next Go or Step would start from where the last one did.
TEST_P(LostBreakpointReply, AGoThatRanShowsWhereItStoppedEvenWhenItFails) {
  Open({}, {At(0xA)}, {"--fault-corrupt", "7"});
  if (HasFatalFailure()) return;
  int ranAndFailed = 0;
  for (int i = 0; i < 20; ++i) {
    const long runs = board->Take().Count("runs");
    const Status status = Run("Go");
    const Registers& regs = debugger->regs();
    EXPECT_EQ(regs.CurrentPC.offset, regs.Word(reg::kPC)) << "after Go " << i;
    EXPECT_EQ(regs.StopState, regs.block[reg::kStopState]) << "after Go " << i;
    ranAndFailed += status != err::kOk && board->Take().Count("runs") > runs;
  }
  EXPECT_GT(ranAndFailed, 0) << "no Go failed after its run";
}

// Taking nine breakpoints out in two frames (a frame of 28 bytes carries
// seven), where the second frame's reply is garbled and the reply of the
// exchange after it is lost: the records must keep the bytes to put back,
// so that taking out again (as often as it takes) leaves memory as it was.  The board's faults
// come at fixed exchange numbers: exchange 77 is garbled and 78 dropped,
// and the test reads the registers until the next request is exchange 76.
TEST_P(LostBreakpointReplyMore, ATakingOutThatFailsCanBeDoneAgain) {
  if (GetParam().firmware)
    GTEST_SKIP() << "the firmware's frames carry 128 bytes, so nine breakpoints never take two";
  Open({"--buffer", "28"}, {}, {"--fault-corrupt", "7", "--fault-drop", "13"});
  if (HasFatalFailure()) return;
  std::vector<BreakpointRecord> records(9);
  auto plant = [&] {
    for (int i = 0; i < 9; ++i) {
      records[i].address = {0, static_cast<std::uint16_t>(start_ + 3 + i)};
      records[i].bytes[0] = 0xFF;
    }
    return ExchangeAllOrNothing(*debugger, 9, records.data());
  };
  for (int tries = 0; plant() != err::kOk; ++tries) ASSERT_LT(tries, 10);
  // Registers, since memory once read comes from the link's cache.
  for (RegisterBlock block{}; board->Take().Count("exchanges") < 75;)
    ASSERT_EQ(debugger->link().ReadRegisters(block), err::kOk);
  ASSERT_EQ(board->Take().Count("exchanges"), 75);

  EXPECT_EQ(ExchangeAllOrNothing(*debugger, 9, records.data()), err::kBadResponse);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(records[i].bytes[0], program_[3 + i]) << i;
  // The next exchange, 78, is lost too: it takes two more goes.
  EXPECT_EQ(ExchangeAllOrNothing(*debugger, 9, records.data()), err::kNoResponse);
  ASSERT_EQ(ExchangeAllOrNothing(*debugger, 9, records.data()), err::kOk);
  EXPECT_EQ(ProgramOnBoard(), program_);
}

INSTANTIATE_TEST_SUITE_P(Boards, LostBreakpointReply, AllBoards(), BoardName);
INSTANTIATE_TEST_SUITE_P(Boards, LostBreakpointReplyMore, WholeSuiteBoards(), BoardName);

}  // namespace
}  // namespace quarx::testing
