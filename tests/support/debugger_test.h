// What the memory and run fixtures share: a debugger on a memory console
// (or a subclass of it, hence the template) with its screen laid out, a
// scratch directory per test, and the link opened on the simulation or on
// a qxemu board.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../exit_paths/qxemu_process.h"
#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "base/cancellation.h"
#include "target/link.h"
#include "tui/memory_console.h"

namespace quarx::testing {

template <class Console>
class DebuggerTest : public ::testing::Test {
 protected:
  // The scratch directory is "quarx-<area>-<pid>-<test>", so that tests of
  // different areas and processes running side by side never share one.
  explicit DebuggerTest(const std::string& area, int rows = 25) {
    auto c = std::make_unique<Console>(rows, 80);
    console = c.get();
    console->SetFallback("", 0);  // a test that runs out of keys aborts
    debugger = std::make_unique<Debugger>(std::move(c));
    LayoutScreen(*debugger);
    dir = std::filesystem::temp_directory_path() /
          ("quarx-" + area + "-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  // The board goes after the debugger, which may still talk to it on the way out.
  ~DebuggerTest() override {
    BreakFlag = 0;
    debugger.reset();
    board.reset();
    std::filesystem::remove_all(dir);
  }

  // Port 0, the simulation target.
  void OpenSimulation() { ASSERT_EQ(d().link().LinkOpen(0, 0), kLinkSimulation); }

#ifdef QXEMU_BINARY
  // A qxemu board on COM1, with the link settings taken from its status.
  // A fixture's OpenBoard calls this; check HasFatalFailure() after it.
  void ConnectBoard(std::vector<std::string> options) {
    board = std::make_unique<QxemuProcess>(QXEMU_BINARY, dir, std::move(options));
    ASSERT_TRUE(board->Ready());
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    ASSERT_GE(d().link().LinkOpen(1, 57600), 0);
    std::uint8_t info[256] = {};
    int length = 0;
    ASSERT_EQ(d().link().GetTargetStatus(info, &length), err::kOk);
    d().link().TakeTargetInfo(info, length);
  }
#endif

  Debugger& d() { return *debugger; }
  Status Run(const std::string& line) { return ExecuteCommand(*debugger, line.c_str()); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  std::vector<std::uint8_t> Read(std::uint16_t offset, unsigned count) {
    std::vector<std::uint8_t> bytes(count);
    EXPECT_EQ(d().link().ReadTargetMemory(bytes.data(), count, {0, offset}), err::kOk);
    return bytes;
  }

  Console* console = nullptr;
  std::unique_ptr<Debugger> debugger;
  std::unique_ptr<QxemuProcess> board;
  std::filesystem::path dir;
};

}  // namespace quarx::testing
