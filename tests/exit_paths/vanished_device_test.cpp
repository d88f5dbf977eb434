// A serial device that goes away under the debugger: the qxemu board is
// killed (its pty master closes, so the device the debugger holds hangs up
// and returns errors), before a command or in the middle of one.  The
// command must end with the link's message, never hang, and COM1 must
// connect again once a board is back on the path.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "exit_paths/qxemu_process.h"
#include "base/cancellation.h"
#include "target/link.h"
#include "tui/memory_console.h"
#include "tui/window_system.h"

namespace quarx::testing {
namespace {

using namespace std::chrono_literals;

class VanishedDevice : public ::testing::Test {
 protected:
  VanishedDevice() {
    dir = std::filesystem::temp_directory_path() /
          ("quarx-vanish-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // JR $ at 0100: a program that runs until something stops it.
    std::ofstream((dir / "loop.bin").string(), std::ios::binary).write("\x18\xFE", 2);
    board = std::make_unique<QxemuProcess>(
        QXEMU_BINARY, dir,
        std::vector<std::string>{"--bin", (dir / "loop.bin").string() + "@0x100", "--pc", "0x100",
                                 "--sp", "0xFF00"});
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    auto c = std::make_unique<MemoryConsole>(25, 80);
    console = c.get();
    console->SetFallback("", 0);  // nothing here waits for a key
    debugger = std::make_unique<Debugger>(std::move(c));
    LayoutScreen(*debugger);
  }
  ~VanishedDevice() override {
    BreakFlag = 0;
    debugger.reset();
    board.reset();
    std::filesystem::remove_all(dir);
  }

  Debugger& d() { return *debugger; }
  Status Run(const std::string& line) { return ExecuteCommand(*debugger, line.c_str()); }

  // Runs the line; when a watchdog has to press Ctrl-C for it, the line
  // hung and the test says so.
  Status RunBounded(const std::string& line, std::chrono::seconds limit, bool* hung) {
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      if (!WaitUntil([&] { return done.load(); }, limit)) {
        *hung = true;
        BreakFlag = 1;
      }
    });
    const Status status = Run(line);
    done = true;
    watchdog.join();
    return status;
  }

  std::string WindowText(const TextWindow& w) {
    std::string text;
    for (int r = 0; r < w.height; ++r) text += d().ui().RowText(w.top + r).substr(w.left, w.width) + "\n";
    return text;
  }

  std::filesystem::path dir;
  std::unique_ptr<QxemuProcess> board;
  MemoryConsole* console = nullptr;
  std::unique_ptr<Debugger> debugger;
};

// Each case: a command, and whether the board vanishes before it starts or
// while it runs.  A whole-memory transfer is over in milliseconds on a pty,
// so for those the board leaves every 40th request unanswered: each such
// request waits a second for its reply, and the board vanishes during the
// first of those waits, once it has dropped that reply.  A Go of the
// endless loop waits for a stop that never comes; the board vanishes once
// it runs the loop.
TEST_F(VanishedDevice, EveryOperationEndsWithTheLinkErrorAndCom1Reconnects) {
  struct Case {
    std::string line;
    bool during;
    bool slow;
  } cases[] = {
      {"Dump 100 40", false, false}, {"Checksum 0 FFFF", true, true},
      {"Fill 0 FFFF 55", true, true},
      {"Save " + (dir / "image.hex").string() + " 0 FFFF", true, true},
      {"Go", false, false},          {"Go", true, false},
      {"Step", false, false},        {"Register", false, false},
      {"In 11", false, false},       {"Version", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + (c.during ? " (during)" : " (before)"));
    board->SetExtraOptions(c.slow ? std::vector<std::string>{"--fault-drop", "40"}
                                  : std::vector<std::string>{});
    ASSERT_TRUE(board->Start());
    ASSERT_EQ(Run("COM1 57600"), err::kOk);
    ASSERT_EQ(Run("R PC 100"), err::kOk);

    std::thread killer;
    if (c.during)
      killer = std::thread([this, slow = c.slow] {
        if (!board->WaitForCount(slow ? "fault.drop" : "runs"))
          ADD_FAILURE() << "the board never got into the command";
        board->Stop(SIGKILL);
      });
    else
      board->Stop(SIGKILL);
    bool hung = false;
    const auto start = std::chrono::steady_clock::now();
    const Status status = RunBounded(c.line, 20s, &hung);
    const auto took = std::chrono::steady_clock::now() - start;
    if (killer.joinable()) killer.join();
    BreakFlag = 0;

    EXPECT_FALSE(hung) << "only Ctrl-C ended it";
    // The device reports its hang-up as a line error on every read.
    EXPECT_EQ(ErrorMessage(status), "Communications error");
    EXPECT_LT(took, 5s);
    if (c.line == "Go") {
      // The run's registers could not be read again: the state is unknown.
      EXPECT_NE(WindowText(d().DataWindow).find("Re-reading target registers"), std::string::npos);
      EXPECT_NE(WindowText(d().StatusWindow).find("(Unknown)"), std::string::npos);
    }
    d().BeginCommand();
  }

  // A board on the path again: COM1 reopens the device and everything works.
  board->SetExtraOptions({});
  ASSERT_TRUE(board->Start());
  ASSERT_EQ(Run("COM1 57600"), err::kOk);
  EXPECT_NE(WindowText(d().DataWindow).find("Target is qxemu Z80 board"), std::string::npos);
  std::uint8_t loop[2] = {};
  ASSERT_EQ(d().link().ReadTargetMemory(loop, 2, {0, 0x100}), err::kOk);
  EXPECT_EQ(loop[0], 0x18);
  EXPECT_EQ(loop[1], 0xFE);
}

}  // namespace
}  // namespace quarx::testing
