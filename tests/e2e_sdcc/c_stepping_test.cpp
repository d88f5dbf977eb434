// The two-module C program, compiled and linked by SDCC at build time, runs
// on a qxemu board: the debugger loads its Intel HEX, plays what qxsdcc made
// of the compiler's files, and Next in Source mode walks main() C line by C
// line while the emulated CPU executes it.  Each stop must be the first
// byte of the next C line as the compiler's own records give it, and the
// viewer must show that line's text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "../support/test_debugger.h"
#include "../exit_paths/qxemu_process.h"
#include "../support/boards.h"
#include "../support/played_commands.h"
#include "tui/layout.h"
#include "target/link.h"
#include "tui/viewer_rows.h"
#include "tool_oracles.h"
#include "engine/registers.h"

namespace quarx::testing {
namespace {

class CSteppingTest : public ::testing::TestWithParam<Board> {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("quarx-sdcc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    home = std::filesystem::current_path();
    board = std::make_unique<QxemuProcess>(QXEMU_BINARY, dir, GetParam().options);
    ASSERT_TRUE(board->Ready());
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    ASSERT_GE(d().link().LinkOpen(1, 57600), 0);
    ASSERT_EQ(ConnectTarget(d()), err::kOk);
  }
  void TearDown() override {
    debugger.reset();
    board.reset();
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }

  Debugger& d() { return debugger->d(); }
  Status Run(const std::string& line) { return debugger->Run(line.c_str()); }
  std::uint16_t PC() { return d().regs().CurrentPC.offset; }
  int PCRow() {
    for (int r = 0; r < d().ViewerWindow.height; ++r)
      if (d().rows().LineFlags[r] & ViewerRows::kPCRow) return r;
    return -1;
  }
  std::vector<std::uint8_t> Read(std::uint16_t offset, unsigned count) {
    std::vector<std::uint8_t> bytes(count);
    EXPECT_EQ(d().link().ReadTargetMemory(bytes.data(), count, {0, offset}), err::kOk);
    return bytes;
  }

  std::filesystem::path dir, home;
  std::unique_ptr<TestDebugger> debugger = std::make_unique<TestDebugger>();
  std::unique_ptr<QxemuProcess> board;
};

TEST_P(CSteppingTest, NextWalksMainLineByLineOnTheBoard) {
  using qxtest::kSdcc;
  ASSERT_EQ(Run("Load " + kSdcc + "prog.ihx"), err::kOk);
  const std::string commands = (dir / "prog.cmd").string();
  qxtest::RunResult run = qxtest::Run(std::string(QXSDCC) + " " + kSdcc + "prog.noi " + kSdcc +
                                      "crt0.rst " + kSdcc + "main.rst " + kSdcc + "util.rst -o " +
                                      commands);
  ASSERT_EQ(run.status, 0) << run.err;
  // The command file names the sources as the compiler saw them, in the
  // directory it ran in.
  std::filesystem::current_path(qxtest::kSources + "/sdcc");
  PlayCommandFile(*debugger, commands);
  ASSERT_EQ(Run("Mode 2"), err::kOk);

  // Start-up code first, up to main.
  std::map<std::string, unsigned> symbols = qxtest::SdccMapSymbols();
  const unsigned main_at = symbols.at("_main");
  ASSERT_EQ(Run("Break _main"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  ASSERT_EQ(PC(), main_at);
  ASSERT_EQ(Run("Break -_main"), err::kOk);

  // Where the compiler put each C line; line 13 (the for loop) comes in two
  // pieces, the start and the step with the test.
  std::map<unsigned, std::vector<unsigned>> pieces;
  for (auto [line, address] : qxtest::CLineStarts("main")) pieces[line].push_back(address);
  for (auto& [line, addresses] : pieces) std::sort(addresses.begin(), addresses.end());
  ASSERT_EQ(pieces[13].size(), 2u);
  ASSERT_EQ(pieces[12].at(0), main_at);
  std::vector<std::string> source = qxtest::ReadLines(qxtest::kSources + "/sdcc/main.c");

  // The page at main shows main.c from line 12 on, each line once and in
  // order, the loop's two pieces notwithstanding, with one PC row.
  int pcRows = 0;
  std::vector<std::string> shown, expected;
  for (int r = 0; r < d().ViewerWindow.height; ++r) {
    if (d().rows().LineFlags[r] & ViewerRows::kPCRow) ++pcRows;
    const std::string row = debugger->WindowRow(d().ViewerWindow, r);
    shown.push_back(row.size() > 8 ? row.substr(8) : "");
  }
  for (std::size_t line = 12; line <= source.size() && expected.size() < shown.size(); ++line) {
    std::string text = source[line - 1];
    text.erase(text.find_last_not_of(' ') + 1);
    expected.push_back(text);
  }
  expected.resize(shown.size());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(pcRows, 1);

  // main() in the order C runs it: four passes through the loop.
  const struct {
    unsigned line, piece;
  } order[] = {{12, 0}, {13, 0}, {14, 0}, {13, 1}, {14, 0}, {13, 1}, {14, 0}, {13, 1},
               {14, 0}, {13, 1}, {15, 0}, {18, 0}};
  bool first = true;
  for (const auto& at : order) {
    SCOPED_TRACE("main.c:" + std::to_string(at.line));
    if (!first) {
      ASSERT_EQ(Run("Next"), err::kOk);
    }
    first = false;
    const unsigned address = pieces.at(at.line).at(at.piece);
    ASSERT_EQ(PC(), address);
    int row = PCRow();
    ASSERT_GE(row, 0);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "   %04X ", address);
    std::string text = prefix + source.at(at.line - 1);
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(debugger->WindowRow(d().ViewerWindow, row), text);
  }

  // The program really ran: the table holds twice(i), total their sum.
  EXPECT_EQ(Read(symbols.at("_table"), 4), (std::vector<std::uint8_t>{0, 2, 4, 6}));
  EXPECT_EQ(Read(symbols.at("_total"), 2), (std::vector<std::uint8_t>{12, 0}));
}

// The program is linked at 0000h (a jump) and 0100h: on the boards with RAM there.
INSTANTIATE_TEST_SUITE_P(Boards, CSteppingTest, PageZeroRamBoards(), BoardName);

}  // namespace
}  // namespace quarx::testing
