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

#include "../exit_paths/qxemu_process.h"
#include "core/debugger.h"
#include "core/dispatcher.h"
#include "core/layout.h"
#include "link/link.h"
#include "run/breakpoints.h"
#include "ui/memory_console.h"
#include "z80/registers.h"

namespace quarx::testing {
namespace {

// At 0100: LD SP,FF00; loop: INC BC; CALL sub; INC DE; JR loop;
// sub: INC HL; RET.  Only the two stack bytes under FF00 change.
const std::vector<std::uint8_t> kProgram = {0x31, 0x00, 0xFF, 0x03, 0xCD, 0x0B, 0x01,
                                            0x13, 0x18, 0xF9, 0x23, 0xC9};
constexpr std::uint16_t kStart = 0x100;

class LostBreakpointReply : public ::testing::Test {
 protected:
  LostBreakpointReply() {
    dir = std::filesystem::temp_directory_path() /
          ("quarx-lost-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    std::ofstream((dir / "loop.bin").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(kProgram.data()), kProgram.size());
  }
  ~LostBreakpointReply() override {
    debugger.reset();
    board.reset();
    std::filesystem::remove_all(dir);
  }

  void Open(std::vector<std::string> faults) {
    faults.insert(faults.end(), {"--bin", (dir / "loop.bin").string() + "@0x100", "--pc", "0x100"});
    board = std::make_unique<QxemuProcess>(QXEMU_BINARY, dir, std::move(faults));
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    auto console = std::make_unique<MemoryConsole>(25, 80);
    console->SetFallback("", 0);
    debugger = std::make_unique<Debugger>(std::move(console));
    LayoutScreen(*debugger);
    // Connecting reads and writes nothing that a single attempt carries.
    ASSERT_EQ(Run("COM1 57600"), err::kOk);
  }
  Status Run(const std::string& line) {
    debugger->PendingError = err::kOk;
    return ExecuteCommand(*debugger, line.c_str());
  }
  // The program's bytes as the board holds them.
  std::vector<std::uint8_t> ProgramOnBoard() {
    const std::vector<std::uint8_t> memory = board->Take().memory;
    return {memory.begin() + kStart, memory.begin() + kStart + kProgram.size()};
  }

  std::filesystem::path dir;
  std::unique_ptr<QxemuProcess> board;
  std::unique_ptr<Debugger> debugger;
};

// Each case: the board's faults and the command given over and over, with
// a breakpoint at the loop's INC BC inserted first (as often as it takes).
// The periods are short so that faults meet every kind of breakpoint
// exchange (planting, taking out, and the test write of Break), and prime,
// so that a command given again does not meet its fault at the same place.
// A garbled reply leaves the same doubt as a lost one and costs no second
// of silence, so most cases garble.
TEST_F(LostBreakpointReply, MemoryIsAsItWasAfterEveryCommand) {
  struct Case {
    std::vector<std::string> faults;
    std::string command;
    int times;
  } cases[] = {
      {{"--fault-corrupt", "5"}, "Step", 30}, {{"--fault-corrupt", "7"}, "Step", 30},
      {{"--fault-corrupt", "5"}, "Go", 20},   {{"--fault-corrupt", "7"}, "Go", 20},
      {{"--fault-corrupt", "5"}, "B 0107", 20}, {{"--fault-drop", "5"}, "Step", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults[0] + " " + c.faults[1] + ": " + c.command);
    Open(c.faults);
    if (HasFatalFailure()) return;
    int failed = 0;
    for (int tries = 0; Run("B 0103") != err::kOk; ++tries) ASSERT_LT(tries, 10);
    for (int i = 0; i < c.times; ++i) {
      const Status status = Run(c.command);
      if (status != err::kOk) {
        ++failed;
        const std::string message = ErrorMessage(*debugger, status);
        EXPECT_TRUE(message == "No response from target" || message == "Bad response from target")
            << message;
      }
      if (c.command[0] == 'B' && status == err::kOk) {
        for (int tries = 0; Run("B -0107") != err::kOk; ++tries) ASSERT_LT(tries, 10);
      }
      ASSERT_EQ(ProgramOnBoard(), kProgram) << "after command " << i;
    }
    EXPECT_GT(failed, 0) << "no fault met a breakpoint exchange";
    debugger.reset();
    board.reset();
  }
}

// A Go whose run ends but whose table cannot be taken out afterwards has
// still run: the registers, the stop and the viewer must be those of the
// stop, or the next Go or Step would start from where the last one did.
TEST_F(LostBreakpointReply, AGoThatRanShowsWhereItStoppedEvenWhenItFails) {
  Open({"--fault-corrupt", "5"});
  if (HasFatalFailure()) return;
  for (int tries = 0; Run("B 0107") != err::kOk; ++tries) ASSERT_LT(tries, 10);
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

}  // namespace
}  // namespace quarx::testing
