// The code view: instructions, mixed and source modes, and the refresh that
// follows the program counter.
#include <string>

#include "viewer_fixture.h"

namespace quarx::testing {
namespace {

constexpr std::uint8_t kNormal = 0x1E, kSelect = 0x30;

class CodeViewTest : public ViewerTest {
 protected:
  bool Contains(int row, const std::string& text) {
    return ViewRow(row).find(text) != std::string::npos;
  }
  // A mark in a cell no redraw of its row would keep.
  void Mark(int row) { d().ui().ScreenPutCell(d().ViewerWindow.top + row, 75, '#', kNormal); }
  bool Marked(int row) {
    return d().ui().ScreenGetCell(d().ViewerWindow.top + row, 75).ch == '#';
  }
};

TEST_F(CodeViewTest, SteppingOnScreenRecoloursOnlyTheTwoPCRows) {
  Poke(0x100, std::vector<std::uint8_t>(32, 0x00));  // NOPs
  SetPC(0x100);
  ASSERT_EQ(viewer().RefreshForPC(), err::kOk);  // nothing on screen: a page from the PC
  EXPECT_TRUE(Contains(0, "0100")) << ViewRow(0);
  EXPECT_TRUE(Contains(0, "NOP"));
  EXPECT_EQ(ViewAttr(0, 2), kSelect);
  for (int r = 0; r < 9; ++r) Mark(r);

  SetPC(0x102);
  ASSERT_EQ(viewer().RefreshForPC(), err::kOk);
  EXPECT_EQ(ViewAttr(0, 2), kNormal);
  EXPECT_EQ(ViewAttr(2, 2), kSelect);
  for (int r : {1, 3, 4, 5, 6, 7, 8}) EXPECT_TRUE(Marked(r)) << r;
  EXPECT_FALSE(Marked(0));
  EXPECT_FALSE(Marked(2));

  SetPC(0x180);  // off screen: the page starts at the PC
  ASSERT_EQ(viewer().RefreshForPC(), err::kOk);
  EXPECT_TRUE(Contains(0, "0180"));
  EXPECT_FALSE(Marked(5));
  EXPECT_EQ(d().rows().ViewHome, (TargetAddress{0, 0x180}));
}

TEST_F(CodeViewTest, MixedModeShowsALineOfThreeInstructions) {
  const std::string path =
      Write("prog.asm", "; head\nstart: nop / ld a,5 / inc a\n; note one\n; note two\nstop: halt\n");
  Poke(0x100, {0x00, 0x3E, 0x05, 0x3C, 0x76});
  for (const std::string& line : {"FILE " + path, std::string("LINE 2 0100"),
                                 std::string("LINE 5 0104"), std::string("Mode 1")})
    ASSERT_EQ(Run(line), err::kOk);
  ASSERT_EQ(Run("Source 0100"), err::kOk);
  EXPECT_EQ(ViewRow(0), "   0100 start: nop / ld a,5 / inc a");
  EXPECT_TRUE(Contains(1, "NOP"));
  EXPECT_EQ(ViewRow(2), "        ; note one");
  EXPECT_EQ(ViewRow(3), "        ; note two");
  EXPECT_TRUE(Contains(4, "LD")) << ViewRow(4);
  EXPECT_TRUE(Contains(4, "A,05"));
  EXPECT_TRUE(Contains(5, "INC"));
  EXPECT_EQ(ViewRow(6), "   0104 stop: halt");
  EXPECT_TRUE(Contains(7, "HALT"));
  EXPECT_EQ(d().rows().LineFlags[0], ViewerRows::kSourceRow);
  EXPECT_EQ(d().rows().LineFlags[4], 0);
  EXPECT_EQ(d().rows().LineAddress[4], (TargetAddress{0, 0x101}));
  EXPECT_NE(StatusLine().find("line 2 of 5"), std::string::npos);

  // Paging the file view in Mixed mode turns into the code view at the
  // first line with code.
  ASSERT_EQ(Run("LINE 1"), err::kOk);
  EXPECT_EQ(ViewRow(0), "        ; head");
  EXPECT_EQ(ViewRow(1), "   0100 start: nop / ld a,5 / inc a");
  EXPECT_TRUE(Contains(2, "NOP"));

  // The PC on a source row of the file view is recoloured in place.
  Mark(2);
  SetPC(0x104);
  ASSERT_EQ(viewer().RefreshForPC(), err::kOk);
  EXPECT_EQ(ViewAttr(7, 10), kSelect);
  EXPECT_TRUE(Marked(2));
}

TEST_F(CodeViewTest, SourceModeFollowsTheLineTableAcrossFiles) {
  const std::string a = Write("a.asm", "a1\na2\na3\n");
  const std::string b = "b.asm";  // never written: cannot be opened
  Poke(0x100, std::vector<std::uint8_t>(16, 0x00));
  for (const std::string& line :
       {"FILE " + a, std::string("LINE 1 0102"), std::string("LINE 2 0104"), "FILE " + b,
        std::string("LINE 7 0106"), std::string("LINE 9 0107"), std::string("Mode 2")})
    ASSERT_EQ(Run(line), err::kOk);
  ASSERT_EQ(Run("S 0100"), err::kOk);
  // Addresses that start no line are instructions until a line starts.
  EXPECT_TRUE(Contains(0, "0100"));
  EXPECT_TRUE(Contains(1, "0101"));
  EXPECT_EQ(ViewRow(2), "   0102 a1");
  EXPECT_EQ(ViewRow(3), "   0104 a2");
  EXPECT_EQ(ViewRow(4), "        a3");  // a2 is followed by its lines without code
  EXPECT_EQ(ViewRow(5), "");
  EXPECT_EQ(viewer().ViewFileIndex, 0);

  // The next page starts at the next line in address order, in b.asm,
  // which cannot be shown.
  ASSERT_EQ(Run("S"), err::kOk);
  EXPECT_EQ(ViewRow(0), "File " + b + " line 7");
  EXPECT_EQ(ViewRow(1), "File " + b + " line 8");
  EXPECT_EQ(ViewRow(2), "File " + b + " line 9");
  EXPECT_FALSE(viewer().FileOpen());
  EXPECT_EQ(d().rows().LineAddress[0], kNoAddress);

  // Mode redraws the page from its first address.
  ASSERT_EQ(Run("Mode 0"), err::kOk);
  EXPECT_TRUE(Contains(0, "0106"));
  EXPECT_EQ(Run("Mode 3"), err::kIllegalValue);
  EXPECT_EQ(Run("S nosuchsymbol"), err::kNoSuchSymbol);
}

// A page without a line of the viewed file leaves no file title or scroll
// bar behind; the next page with lines opens the file again.
TEST_F(CodeViewTest, APageWithoutSourceLinesHasNoFileTitle) {
  const std::string path = Write("crt0.s", "; head\nstart: nop\nnext: nop\n");
  Poke(0x100, std::vector<std::uint8_t>(16, 0x00));
  for (const std::string& line : {"FILE " + path, std::string("LINE 2 0100"),
                                 std::string("LINE 3 0101"), std::string("Mode 1")})
    ASSERT_EQ(Run(line), err::kOk);
  ASSERT_EQ(Run("Source 0100"), err::kOk);
  ASSERT_NE(StatusLine().find("crt0.s line 2 of 3"), std::string::npos) << StatusLine();
  const int top = d().ViewerWindow.top;
  ASSERT_EQ(ScrollCell(top), '\x1E');

  const std::string rule(79, '\xC4');
  ASSERT_EQ(Run("Mode 0"), err::kOk);
  EXPECT_TRUE(Contains(0, "0100"));
  EXPECT_EQ(StatusLine(), rule);
  for (int r = 0; r < d().ViewerWindow.height; ++r) EXPECT_EQ(ScrollCell(top + r), ' ') << r;
  EXPECT_FALSE(viewer().FileOpen());

  ASSERT_EQ(Run("Mode 1"), err::kOk);
  EXPECT_NE(StatusLine().find("crt0.s line 2 of 3"), std::string::npos);
  ASSERT_EQ(Run("Source 0200"), err::kOk);  // no line there
  EXPECT_EQ(StatusLine(), rule);
}

// A loop whose test comes after its body has its first line in two
// pieces.  Source mode shows every line once, in file order, and the row
// of that line is the PC row while the PC is at either piece.
TEST_F(CodeViewTest, SourceModeShowsALineInTwoPiecesOnce) {
  const std::string path = Write("loop.c",
                                 "start:\nfor (i = 0; i < 4; i++) {\n  body1\n  body2\n}\ndone\n");
  Poke(0x100, std::vector<std::uint8_t>(16, 0x00));
  for (const std::string& line :
       {"FILE " + path, std::string("LINE 1 0100"), std::string("LINE 2 0102"),
        std::string("LINE 3 0104"), std::string("LINE 4 0107"), std::string("LINE 2 010A"),
        std::string("LINE 6 010C"), std::string("Mode 2")})
    ASSERT_EQ(Run(line), err::kOk);
  const std::vector<std::string> page = {"   0100 start:",
                                         "   0102 for (i = 0; i < 4; i++) {",
                                         "   0104   body1",
                                         "   0107   body2",
                                         "        }",
                                         "   010C done"};
  struct Case {
    std::uint16_t pc;
    int pcRow;  // -1: none
    std::string loopRow;
  } cases[] = {
      {0x200, -1, "   0102 for (i = 0; i < 4; i++) {"},
      {0x102, 1, "   0102 for (i = 0; i < 4; i++) {"},
      {0x10A, 1, "   010A for (i = 0; i < 4; i++) {"},
      {0x104, 2, "   0102 for (i = 0; i < 4; i++) {"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pc);
    SetPC(c.pc);
    ASSERT_EQ(Run("S 0100"), err::kOk);
    std::vector<std::string> expected = page;
    expected[1] = c.loopRow;
    for (int r = 0; r < static_cast<int>(expected.size()); ++r)
      EXPECT_EQ(ViewRow(r), expected[r]) << r;
    for (int r = static_cast<int>(expected.size()); r < d().ViewerWindow.height; ++r)
      EXPECT_EQ(ViewRow(r), "") << r;
    for (int r = 0; r < d().ViewerWindow.height; ++r)
      EXPECT_EQ((d().rows().LineFlags[r] & ViewerRows::kPCRow) != 0, r == c.pcRow) << r;
  }
  // Stepping from the body to the test, whose address no row shows, draws
  // the page from there: still each line once, in order, one PC row.
  SetPC(0x10A);
  ASSERT_EQ(viewer().RefreshForPC(), err::kOk);
  const std::vector<std::string> fromTest = {"   010A for (i = 0; i < 4; i++) {", "   0104   body1",
                                             "   0107   body2", "        }", "   010C done", ""};
  for (int r = 0; r < static_cast<int>(fromTest.size()); ++r) EXPECT_EQ(ViewRow(r), fromTest[r]) << r;
  for (int r = 0; r < d().ViewerWindow.height; ++r)
    EXPECT_EQ((d().rows().LineFlags[r] & ViewerRows::kPCRow) != 0, r == 0) << r;
  EXPECT_EQ(ViewAttr(0, 10), kSelect);
  EXPECT_EQ(ViewAttr(1, 10), kNormal);
}

TEST_F(CodeViewTest, RepeatedSourcePagesForward) {
  Poke(0x200, std::vector<std::uint8_t>(64, 0x00));
  ASSERT_EQ(Run("Mode 0"), err::kOk);
  ASSERT_EQ(Run("S 0200"), err::kOk);
  EXPECT_TRUE(Contains(0, "0200"));
  ASSERT_EQ(Run("S"), err::kOk);
  EXPECT_TRUE(Contains(0, "0209"));
  ASSERT_EQ(Run("S"), err::kOk);
  EXPECT_TRUE(Contains(0, "0212"));
}

}  // namespace
}  // namespace quarx::testing
