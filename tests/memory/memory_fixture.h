// A debugger on a memory console with its screen laid out and the link
// open on a target, for in-process tests of the memory commands.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../exit_paths/qxemu_process.h"
#include "core/debugger.h"
#include "core/dispatcher.h"
#include "core/layout.h"
#include "link/break_flag.h"
#include "link/link.h"
#include "memory/memory_commands.h"
#include "ui/memory_console.h"
#include "ui/window_system.h"

namespace quarx::testing {

// Builds a debugger on a scripted console and a scratch directory for each test, then leaves the
// choice of target to the test: OpenSimulation or OpenBoard must come before Run, Read or Write
// has a link to work on. Commands go in through Run, and their effects are checked through target
// memory, files in the directory and the text of the data window.
class MemoryTest : public ::testing::Test {
 protected:
  MemoryTest() {
    auto c = std::make_unique<MemoryConsole>(25, 80);
    // The debugger takes ownership of the console below; this raw pointer stays for scripting keys
    // and is valid only as long as the debugger lives.
    console = c.get();
    console->SetFallback("", 0);  // a test that runs out of keys aborts
    debugger = std::make_unique<Debugger>(std::move(c));
    LayoutScreen(*debugger);
    // Process id and test name together keep test processes running at the same time out of each
    // other's files.
    dir = std::filesystem::temp_directory_path() /
          ("quarx-memory-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~MemoryTest() override {
    // The flag is global and outlives the fixture, so a test that sets it would otherwise affect
    // the next one.
    BreakFlag = 0;
    debugger.reset();
    board.reset();
    std::filesystem::remove_all(dir);
  }

  // Port 0, the simulation target.
  void OpenSimulation() { ASSERT_EQ(d().link().LinkOpen(0, 0), kLinkSimulation); }

  // A qxemu board on COM1, with the link settings taken from its status.
  void OpenBoard(std::vector<std::string> options) {
#ifdef QXEMU_BINARY
    board = std::make_unique<QxemuProcess>(QXEMU_BINARY, dir, std::move(options));
    ASSERT_TRUE(board->Ready());
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    ASSERT_GE(d().link().LinkOpen(1, 57600), 0);
    std::uint8_t info[256] = {};
    int length = 0;
    ASSERT_EQ(d().link().GetTargetStatus(info, &length), err::kOk);
    d().link().TakeTargetInfo(info, length);
#else
    (void)options;
    // The skip returns only from this function, so the test itself must check IsSkipped() and
    // return.
    GTEST_SKIP() << "qxemu is not part of this build";
#endif
  }

  Debugger& d() { return *debugger; }
  Status Run(const std::string& line) { return ExecuteCommand(*debugger, line.c_str()); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // Reads page 0 only; a test of another bank has to call the link itself.
  std::vector<std::uint8_t> Read(std::uint16_t offset, unsigned count) {
    std::vector<std::uint8_t> bytes(count);
    EXPECT_EQ(d().link().ReadTargetMemory(bytes.data(), count, {0, offset}), err::kOk);
    return bytes;
  }
  void Write(std::uint16_t offset, const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(d().link().WriteTargetMemory(bytes.data(), bytes.size(), {0, offset}), err::kOk);
  }

  // The data window's last n lines that hold text, trailing blanks removed.
  std::vector<std::string> DataLines(int n) {
    const TextWindow& w = d().DataWindow;
    std::vector<std::string> lines;
    // Walks up from the bottom row and inserts at the front, so the result runs top to bottom and
    // DataLines(1)[0] is the lowest line with text.
    for (int r = w.height - 1; r >= 0 && static_cast<int>(lines.size()) < n; --r) {
      std::string text = d().ui().RowText(w.top + r).substr(w.left, w.width);
      // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, which erases the
      // whole row.
      text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) lines.insert(lines.begin(), text);
    }
    return lines;
  }

  // A file that cannot be opened reads as an empty string, just like an empty file.
  static std::string ReadFile(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
      std::fclose(f);
    }
    return text;
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  MemoryConsole* console = nullptr;
  std::unique_ptr<Debugger> debugger;
  std::unique_ptr<QxemuProcess> board;
  std::filesystem::path dir;
};

}  // namespace quarx::testing
