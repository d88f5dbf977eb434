// Next in the source view against a real emulated board: a program
// assembled at build time, its lines told to the debugger by a command file
// written as a converter would (upper-case name included).  Lines 3 and 5
// of the program have no LINE of their own, so each belongs to the line
// above it and Next runs two instructions there; line 4 calls a routine,
// which Next steps over.
#include <fstream>

#include "commands/commands.h"
#include "../../exit_paths/qxemu_process.h"
#include "../../support/boards.h"
#include "tui/layout.h"
#include "viewer_fixture.h"

namespace quarx::testing {
namespace {

class NextOnBoardTest : public ViewerTest, public ::testing::WithParamInterface<Board> {
 protected:
  void SetUp() override {
#if defined(QXEMU_BINARY) && defined(STEP_PROGRAM)
    std::vector<std::string> options = GetParam().options;
    options.insert(options.end(), {"--bin", std::string(STEP_PROGRAM) + "@0x100"});
    if (GetParam().BuiltIn()) options.insert(options.end(), {"--pc", "0x100", "--sp", "0xFF00"});
    board = std::make_unique<QxemuProcess>(QXEMU_BINARY, dir, options);
    ASSERT_TRUE(board->Ready());
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    ASSERT_GE(d().link().LinkOpen(1, 57600), 0);
    ASSERT_EQ(ConnectTarget(d()), err::kOk);
    if (GetParam().firmware) {
      ASSERT_EQ(Run("R SP FF00"), err::kOk);
      ASSERT_EQ(Run("R PC 100"), err::kOk);
    }
#else
    GTEST_SKIP() << "qxemu or the test program is not part of this build";
#endif
  }
  void TearDown() override {
    debugger.reset();
    board.reset();
  }

  std::uint16_t PC() { return d().regs().CurrentPC.offset; }
  int PCRow() {
    for (int r = 0; r < d().ViewerWindow.height; ++r)
      if (d().rows().LineFlags[r] & ViewerRows::kPCRow) return r;
    return -1;
  }

  std::unique_ptr<QxemuProcess> board;
};

TEST_P(NextOnBoardTest, NextStepsLineByLineInTheSourceView) {
  // The command file names the source relative to its own directory.
  std::filesystem::current_path(SOURCE_FIXTURES);
  std::ifstream commands("step.cmd");
  for (std::string line; std::getline(commands, line);) ASSERT_EQ(Run(line), err::kOk) << line;
  ASSERT_EQ(Run("Mode 2"), err::kOk);
  ASSERT_EQ(Run("Source PC"), err::kOk);
  EXPECT_EQ(ViewRow(0), "   0100 start:  ld a,1");
  EXPECT_EQ(ViewRow(1), "                ld b,2");
  EXPECT_EQ(PCRow(), 0);

  const struct {
    std::uint16_t pc;
    const char* row;
  } steps[] = {
      {0x104, "   0104         call sub"},
      {0x108, "   0108         add a,b"},  // over the call and through line 5
      {0x109, "   0109 done:   jr done"},
  };
  for (const auto& step : steps) {
    ASSERT_EQ(Run("Next"), err::kOk);
    EXPECT_EQ(PC(), step.pc);
    ASSERT_GE(PCRow(), 0);
    EXPECT_EQ(ViewRow(PCRow()), step.row);
    EXPECT_EQ(ViewAttr(PCRow(), 10), 0x30);
  }
  EXPECT_EQ(d().regs().Word(reg::kAF) >> 8, 4);  // A = 1 + 1 + 2
}

// The program is assembled for 0100h: on the boards with RAM there.
INSTANTIATE_TEST_SUITE_P(Boards, NextOnBoardTest, PageZeroRamBoards(), BoardName);

}  // namespace
}  // namespace quarx::testing
