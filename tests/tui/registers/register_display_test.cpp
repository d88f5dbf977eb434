// The register image, the two-line display and the stop reason.
#include <gtest/gtest.h>

#include "../../target/link/link_fixture.h"
#include "commands/dispatcher.h"
#include "engine/breakpoints.h"
#include "engine/registers.h"

namespace quarx::test {
namespace {

// Tests write bytes straight into the register image, call Changed or Refresh, and then read the
// screen rows back.
class RegisterDisplay : public ::testing::Test, public LinkTest {
 protected:
  // A failed assertion here keeps the test body from running without a link.
  void SetUp() override { ASSERT_EQ(d->link().LinkOpen(0, 0), kLinkSimulation); }
  Registers& regs() { return d->regs(); }
  // Stores the word low byte first and draws nothing; the display follows once Changed or Refresh
  // is called.
  void Set(int offset, std::uint16_t word) {
    regs().block[offset] = static_cast<std::uint8_t>(word);
    regs().block[offset + 1] = static_cast<std::uint8_t>(word >> 8);
  }
  // Drops trailing blanks, so a row's size is where its text ends. On a blank row find_last_not_of
  // gives npos, which plus 1 is 0, and the result is empty.
  std::string RegisterRow(int row) {
    std::string text = Row(d->RegisterWindow.top + row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::string StatusRow() { return Row(d->StatusWindow.top); }
};

TEST_F(RegisterDisplay, ValuesSitInTheirColumns) {
  // A is the high byte, 12. The flags are C1, binary 1100 0001, which sets S, Z and C.
  Set(reg::kAF, 0x12C1);
  Set(reg::kBC, 0xBCBC);
  Set(reg::kDE, 0xDEDE);
  Set(reg::kHL, 0x4141);
  Set(reg::kIX, 0x1111);
  Set(reg::kIY, 0x2222);
  Set(reg::kPC, 0x0100);
  Set(reg::kSP, 0xFF00);
  Set(reg::kAF2, 0xAF02);
  Set(reg::kBC2, 0xBC02);
  Set(reg::kDE2, 0xDE02);
  Set(reg::kHL2, 0x4102);
  regs().block[reg::kI] = 0x3F;
  regs().block[reg::kIFF] = 0x01;
  regs().Changed();
  EXPECT_EQ(RegisterRow(0),
            " A   BC   DE   HL   IX   IY   PC   SP     FL     AF'  BC'  DE'  HL' I IFF");
  EXPECT_EQ(RegisterRow(1),
            " 12 BCBC DEDE 4141 1111 2222 0100 FF00 SZ.....C AF02 BC02 DE02 4102 3F 1");
  // The heading is the longer row: IFF takes columns 70 to 72, while its single digit sits at 71.
  EXPECT_EQ(d->RegisterTextEnd, 73);
  // The table's columns are where the last digit of each value lands.
  const std::string values = Row(d->RegisterWindow.top + 1);
  // An entry with an empty name ends the table. Column 71 holds the IFF digit, the last value
  // shown here, so entries beyond it or with a negative column are skipped.
  for (int i = 0; RegisterTable[i].name[0] != '\0'; ++i) {
    const int column = RegisterTable[i].column;
    if (column < 0 || column > 71) continue;
    EXPECT_NE(values[column], ' ') << RegisterTable[i].name;
    EXPECT_EQ(values[column + 1], ' ') << RegisterTable[i].name;
  }
}

TEST_F(RegisterDisplay, FlagLetters) {
  struct Case {
    std::uint8_t f;
    const char* letters;
  };
  // Bit 7 is the leftmost letter and bit 0 the rightmost. Bits 5 and 3 have no letter and show as
  // a question mark when set, as 28 does with just those two.
  for (Case c : {Case{0xC1, "SZ.....C"}, Case{0x00, "........"}, Case{0xFF, "SZ?H?VNC"},
                 Case{0x28, "..?.?..."}}) {
    regs().block[reg::kAF] = c.f;
    regs().Changed();
    EXPECT_EQ(RegisterRow(1).substr(39, 8), c.letters);
  }
}

TEST_F(RegisterDisplay, PageColumnOnlyWithAMappedWindow) {
  d->link().MappedLow = 0x8000;
  d->link().MappedHigh = 0xBFFF;
  regs().block[reg::kPG] = 0x2A;
  // 8100 lies inside the window 8000 to BFFF, so the current PC takes its page from the PG byte.
  Set(reg::kPC, 0x8100);
  regs().Changed();
  EXPECT_EQ(RegisterRow(0).substr(70), "IFF PG");
  EXPECT_EQ(RegisterRow(1).substr(74), "2A");
  EXPECT_EQ(regs().CurrentPC, (TargetAddress{0x2A, 0x8100}));
  EXPECT_EQ(regs().CurrentPage, 0x2A);
  // Outside the window the program counter has page 0.
  Set(reg::kPC, 0x0100);
  // Refresh alone must work out the current PC again; PG still holds 2A, but 0100 is below the
  // window.
  regs().Refresh();
  EXPECT_EQ(regs().CurrentPC, (TargetAddress{0, 0x0100}));
  // And when the window goes, so does the column.
  d->link().MappedLow = d->link().MappedHigh = 0;
  regs().Changed();
  EXPECT_EQ(RegisterRow(0).size(), 73u);
  EXPECT_EQ(RegisterRow(1).size(), 72u);
}

TEST_F(RegisterDisplay, StopReasons) {
  // The reason starts at column 20 of an 80-column row, leaving 60 cells. The rule fills what the
  // text leaves: after the 7 characters of (RESET) come 53 rule characters.
  const std::string rule(60, '\xC4');
  struct Case {
    std::uint8_t state;
    const char* text;
  };
  // States without a text of their own, such as 0D and FF, show their value as two hex digits.
  for (Case c : {Case{0, "(RESET)"}, Case{1, "(breakpoint)"}, Case{9, "(RST 38)"},
                 Case{10, "(TRAP)"}, Case{0x0B, "(halted)"},
                 Case{0x0C, "(stopped by host)"}, Case{0x0D, "(state=0D)"},
                 Case{0xFF, "(state=FF)"}}) {
    regs().block[reg::kStopState] = c.state;
    regs().Changed();
    const std::string text = std::string(c.text) + rule;
    EXPECT_EQ(StatusRow().substr(20), text.substr(0, 60)) << c.text;
    EXPECT_EQ(regs().StopState, c.state);
  }
}

TEST_F(RegisterDisplay, StopAtATableBreakpointShowsItsNumber) {
  ASSERT_EQ(d->breakpoints().Insert({0, 0x0104}), err::kOk);
  // The number is read from the table, not assumed. The 17 characters compared below are 15 of
  // text, given a one-digit number, and two of the rule.
  const int number = d->breakpoints().BreakpointTable[0].number;
  regs().block[reg::kStopState] = 1;
  Set(reg::kPC, 0x0104);
  regs().Changed();
  EXPECT_EQ(StatusRow().substr(20, 17), "(breakpoint #" + std::to_string(number) + ")\xC4\xC4");
}

TEST_F(RegisterDisplay, SettingARegisterChangesOnlyItsBits) {
  Set(reg::kPC, 0xABCD);
  regs().block[reg::kIFF] = 0xA0;
  const int a = LookupRegisterName("a", 1);
  // A is one byte wide, so only the 34 of 1234 is stored. A carry into the next byte would spoil
  // PC, which is why PC was given a known value first.
  ASSERT_EQ(regs().SetRegisterValue(a, 0x1234), err::kOk);
  EXPECT_EQ(regs().block[15], 0x34);
  EXPECT_EQ(regs().block[16], 0xCD);  // PC's low byte follows A in the block
  const int iff = LookupRegisterName("IFF", 3);
  // IFF owns the low four bits of its byte: FF is cut to 0F and joined with the A0 already there,
  // giving AF. Reading it back yields the 0F alone.
  ASSERT_EQ(regs().SetRegisterValue(iff, 0xFF), err::kOk);
  EXPECT_EQ(regs().block[reg::kIFF], 0xAF);
  EXPECT_EQ(regs().RegisterValue(iff), 0x0F);
  EXPECT_EQ(RegisterRow(1).substr(71, 1), "F");  // shown at once
  const int a2 = LookupRegisterName("A'", 2);
  ASSERT_EQ(regs().SetRegisterValue(a2, 0x77), err::kOk);
  EXPECT_EQ(regs().block[27], 0x77);
}

TEST_F(RegisterDisplay, SetPcSetsThePageOnlyWhenMapped) {
  d->link().MappedLow = d->link().MappedHigh = 0xC000;  // one mapped offset, no PG column
  // C000 is both ends of the window, so it is mapped and its page 7 is stored.
  ASSERT_EQ(regs().SetPC({7, 0xC000}), err::kOk);
  EXPECT_EQ(regs().block[reg::kPG], 7);
  EXPECT_EQ(RegisterRow(0).find(" PG"), std::string::npos);
  // 0100 is outside the window: the offset is set, but page 9 is dropped and PG keeps 7.
  ASSERT_EQ(regs().SetPC({9, 0x0100}), err::kOk);
  EXPECT_EQ(regs().block[reg::kPG], 7);
  EXPECT_EQ(regs().Word(reg::kPC), 0x0100);
}

TEST_F(RegisterDisplay, TargetWordsAreLowByteFirst) {
  const std::uint8_t bytes[] = {0x34, 0x12};
  // 34 comes first and is the low byte: 34 + 12 * 100 in hexadecimal is 1234.
  EXPECT_EQ(TargetWordFromBytes(bytes), 0x1234);
}

TEST_F(RegisterDisplay, FooCommand) {
  // Command names match whatever their case.
  EXPECT_EQ(ExecuteCommand(*d, "fOo"), err::kOk);
  EXPECT_NE(Text(d->DataWindow).find("\nFoo on you"), std::string::npos);
}

}  // namespace
}  // namespace quarx::test
