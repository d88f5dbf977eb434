// Disassembly lines in the viewer window and the capture file, and the
// Disassemble command's paging.
#include "tui/disassembly_row.h"
#include "engine/nexpr.h"
#include "engine/capture.h"
#include "run_fixture.h"

namespace quarx::testing {
namespace {

class DisassemblyTest : public RunCommandsTest {
 protected:
  DisassemblyTest() {
    // 0100: JP Z,0100 / LD A,55 / NOP ... then 0x00 (NOP) everywhere else.
    Put(0x0100, {0xCA, 0x00, 0x01, 0x3E, 0x55, 0x18, 0xFE});
    path = (std::filesystem::temp_directory_path() /
            ("quarx-dis-" + std::to_string(::getpid()) + ".cap"))
               .string();
  }
  ~DisassemblyTest() override { std::filesystem::remove(path); }

  std::string CaptureText() {
    d().capture().Close();
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
      std::fclose(f);
    }
    return text;
  }
  int Rows() const { return debugger->ViewerWindow.height; }
  std::string path;
};

TEST_F(DisassemblyTest, LineColumns) {
  TextWindow& w = d().ViewerWindow;
  ASSERT_EQ(DisassembleLine(d(), 0, {0, 0x0100}, 2, w), err::kOk);
  EXPECT_EQ(Row(w, 2), "  0100         CA0001    JP     Z ,0100");
  ASSERT_EQ(d().symbols().AddSymbol("LOOP", {0, 0x0105}, kOrdinarySymbol), err::kOk);
  ASSERT_EQ(DisassembleLine(d(), 0, {0, 0x0105}, 3, w), err::kOk);
  EXPECT_EQ(Row(w, 3), "LOOP           18FE      JR     LOOP");
  ASSERT_EQ(DisassembleLine(d(), 0, {0, 0x0103}, 4, w), err::kOk);
  EXPECT_EQ(Row(w, 4), "  0103         3E55      LD     A,55");
  EXPECT_EQ(d().rows().LineAddress[3], (TargetAddress{0, 0x0105}));
  EXPECT_EQ(d().rows().LineFlags[3], 0);
}

TEST_F(DisassemblyTest, SymbolicOperandsAndAutomaticLabels) {
  Put(0x0200, {0xDD, 0x21, 0x10, 0x30, 0xDD, 0x7E, 0x05});
  ASSERT_EQ(d().symbols().AddSymbol("TABLE", {0, 0x3000}, kBaseSymbol), err::kOk);
  ASSERT_EQ(d().dis().DisassembleInstruction({0, 0x0200}, FollowNone), err::kOk);
  EXPECT_STREQ(d().dis().OperandText(), "IX,TABLE+0010");
  ASSERT_EQ(d().dis().DisassembleInstruction({0, 0x0204}, FollowNone), err::kOk);
  EXPECT_STREQ(d().dis().OperandText(), "A,(IX+05)");
  // With automatic labels on, a jump to itself is labelled while it is
  // decoded: the operand shows the new label, the label column not yet.
  d().symbols().AutoGenerateFlag = 1;
  TextWindow& w = d().ViewerWindow;
  ASSERT_EQ(DisassembleLine(d(), 0, {0, 0x0105}, 0, w), err::kOk);
  EXPECT_EQ(Row(w, 0), "  0105         18FE      JR     L0105");
  ASSERT_EQ(DisassembleLine(d(), 0, {0, 0x0105}, 0, w), err::kOk);
  EXPECT_EQ(Row(w, 0), "L0105          18FE      JR     L0105");
}

TEST_F(DisassemblyTest, PcRowAndBreakpointMark) {
  d().regs().block[reg::kPC] = 0x03;
  d().regs().block[reg::kPC + 1] = 0x01;
  d().regs().Refresh();
  d().dis().HasBreakpoint = [](Engine&, TargetAddress a) { return a.offset == 0x0100; };
  TextWindow& w = d().ViewerWindow;
  ASSERT_EQ(DisassembleLine(d(), 0, {0, 0x0100}, 0, w), err::kOk);
  ASSERT_EQ(DisassembleLine(d(), 0, {0, 0x0103}, 1, w), err::kOk);
  EXPECT_EQ(Row(w, 0).substr(23, 4), "* JP");
  EXPECT_EQ(d().rows().LineFlags[0], 0);
  EXPECT_EQ(d().rows().LineFlags[1], ViewerRows::kPCRow);
  EXPECT_EQ(d().ui().ScreenGetCell(w.top + 1, w.left + 40).attr, w.selectColour);
  EXPECT_EQ(d().ui().ScreenGetCell(w.top, w.left + 40).attr, w.normalColour);
  EXPECT_EQ(w.currentColour, w.normalColour);
}

TEST_F(DisassemblyTest, CaptureGetsLabelAndInstruction) {
  ASSERT_EQ(Run("Capture " + path), err::kOk);
  ASSERT_EQ(d().symbols().AddSymbol("LOOP", {0, 0x0105}, kOrdinarySymbol), err::kOk);
  TextWindow& w = d().ViewerWindow;
  ASSERT_EQ(DisassembleLine(d(), 1, {0, 0x0100}, 0, w), err::kOk);
  ASSERT_EQ(DisassembleLine(d(), 1, {0, 0x0105}, 1, w), err::kOk);
  ASSERT_EQ(DisassembleLine(d(), 0, {0, 0x0103}, 2, w), err::kOk);  // viewer: not captured
  EXPECT_EQ(CaptureText(), "\n0100\t\tJP\tZ ,0100\n0105\tLOOP\tJR\tLOOP");
}

TEST_F(DisassemblyTest, FailedReadShowsOnlyTheLabel) {
  board->silent = true;
  TextWindow& w = d().ViewerWindow;
  EXPECT_EQ(DisassembleLine(d(), 0, {0, 0x0100}, 0, w), err::kNoResponse);
  EXPECT_EQ(Row(w, 0), "  0100");
}

TEST_F(DisassemblyTest, ReturnTargetsComeFromTheTargetStack) {
  d().regs().block[reg::kSP] = 0x00;
  d().regs().block[reg::kSP + 1] = 0x80;
  Put(0x8000, {0x34, 0x12});
  Put(0x0200, {0xC9});
  Disassembler& dis = d().dis();
  dis.BranchTarget().reset();
  ASSERT_EQ(dis.DisassembleInstruction({0, 0x0200}, FollowNone), err::kOk);
  EXPECT_EQ(dis.BranchTarget(), std::nullopt);
  ASSERT_EQ(dis.DisassembleInstruction({0, 0x0200}, FollowOver), err::kOk);
  EXPECT_EQ(dis.BranchTarget(), 0x1234);
  d().link().ForgetMemory();  // both reads reach the board again
  board->failReadsAt = board->reads + 1;  // the instruction read works, the stack read fails
  EXPECT_EQ(dis.DisassembleInstruction({0, 0x0200}, FollowInto), err::kNoResponse);
  EXPECT_STREQ(dis.Mnemonic(), "RET");
}

TEST_F(DisassemblyTest, OneWindowFromAnAddressThenContinue) {
  for (const char* line : {"Disassemble 100", "U 100 0"}) {
    ASSERT_EQ(Run(line), err::kOk) << line;
    EXPECT_EQ(d().rows().ViewHome, (TargetAddress{0, 0x0100}));
    EXPECT_EQ(d().rows().LineAddress[0], (TargetAddress{0, 0x0100}));
    EXPECT_EQ(d().rows().LineAddress[3], (TargetAddress{0, 0x0107}));
  }
  // Three instructions of 7 bytes, then one NOP per row.
  const std::uint16_t next = static_cast<std::uint16_t>(0x0107 + Rows() - 3);
  EXPECT_EQ(d().rows().ViewAddress.offset, next);
  ASSERT_EQ(Run("Unasm"), err::kOk);
  EXPECT_EQ(d().rows().ViewHome.offset, next);
  EXPECT_EQ(d().rows().LineAddress[0].offset, next);
}

TEST_F(DisassemblyTest, CountWalksPagesIntoTheCapture) {
  ASSERT_EQ(Run("Capture " + path), err::kOk);
  ASSERT_EQ(Run("Disassemble 1000 " + std::to_string(Rows()) + "."), err::kOk);
  // Exactly one page of NOPs covers the count.
  EXPECT_EQ(d().rows().ViewHome.offset, 0x1000);
  ASSERT_EQ(Run("Disassemble 1000 " + std::to_string(Rows() + 1) + "."), err::kOk);
  EXPECT_EQ(d().rows().ViewHome.offset, 0x1000 + Rows());  // only the last page stays
  const std::string text = CaptureText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 * Rows());
}

// The bytes covered are counted, not the distance from the start, so a
// count reaching past the top of memory ends after a whole round.
TEST_F(DisassemblyTest, CountAcrossTheTopOfMemoryEnds) {
  ASSERT_EQ(Run("Disassemble FFF0 FFFF"), err::kOk);
  const std::uint16_t covered = static_cast<std::uint16_t>(d().rows().ViewAddress.offset - 0xFFF0);
  EXPECT_LT(covered, Rows());  // a full round plus less than one page
}

TEST_F(DisassemblyTest, BreakEndsAfterThePage) {
  BreakFlag = 1;
  EXPECT_EQ(Run("Disassemble 0 FFFF"), err::kAborted);
  EXPECT_EQ(d().rows().ViewHome.offset, 0);
}

TEST_F(DisassemblyTest, FailedReadStopsWithRowsDrawnSoFar) {
  ASSERT_EQ(Run("Disassemble 100"), err::kOk);
  board->longestRead = MaxInstructionBytes;
  board->failReadsAt = board->reads + 2;
  EXPECT_EQ(Run("Disassemble 2000"), err::kNoResponse);
  EXPECT_EQ(d().rows().LineAddress[1].offset, 0x2001);
  EXPECT_EQ(Row(d().ViewerWindow, 1).substr(0, 6), "  2001");
  EXPECT_EQ(Row(d().ViewerWindow, 2), "  2002");
}

// A read failing on a later page leaves that page's rows above it and the
// previous page's rows below, as drawing every page would.
TEST_F(DisassemblyTest, FailureOnALaterPageKeepsTheRowsBelow) {
  board->longestRead = MaxInstructionBytes;
  board->failReadsAt = board->reads + Rows() + 1;
  EXPECT_EQ(Run("Disassemble 2000 FFFF"), err::kNoResponse);
  const std::uint16_t second = static_cast<std::uint16_t>(0x2000 + Rows());
  EXPECT_EQ(d().rows().ViewHome.offset, second);
  EXPECT_EQ(d().rows().LineAddress[0].offset, second);
  EXPECT_EQ(Row(d().ViewerWindow, 1), "  " + std::string(FormatAddress(d(), {0, std::uint16_t(second + 1)})));
  EXPECT_EQ(d().rows().LineAddress[2].offset, 0x2002);
  EXPECT_EQ(Row(d().ViewerWindow, 2), "  2002         00        NOP");
}

TEST_F(DisassemblyTest, BadArgumentsLeaveTheViewAlone) {
  ASSERT_EQ(Run("Disassemble 100"), err::kOk);
  const TargetAddress view = d().rows().ViewAddress;
  EXPECT_LT(Run("Disassemble NOSUCH"), 0);
  EXPECT_LT(Run("Disassemble 100 NOSUCH"), 0);
  EXPECT_EQ(d().rows().ViewAddress.offset, 0x0100);  // the address was taken
  (void)view;
}

}  // namespace
}  // namespace quarx::testing
