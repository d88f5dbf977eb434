/*
 * Checks the expression evaluator from its number parser up to its address helpers. EvalExpression
 * yields a page and an offset and moves the cursor past what it read; EvalAddress also clears the
 * page outside the mapped window, and EvalNumber gives the offset alone. The fixture sets the
 * current page, registers and symbols that the expressions refer to, and the base class maps
 * 8000-BFFF. Tables pair each text with its expected result, so a new rule usually needs only a
 * new row.
 */
#include "engine/nexpr.h"

#include <string>

#include "expr_fixture.h"
#include "target/register_table.h"

namespace quarx::testing {
namespace {

class NexprTest : public ExprTest {
 protected:
  NexprTest() {
    // Page 7 differs from the pages of the symbols, 0 and 3, so a result shows whether its page
    // came from the default or from an operand.
    d().regs().CurrentPage = 7;
    RegisterBlock& block = d().regs().block;
    StoreRegisterValue(block, LookupRegisterName("A", 1), 0x12);
    StoreRegisterValue(block, LookupRegisterName("HL", 2), 0x3456);
    StoreRegisterValue(block, LookupRegisterName("AF'", 3), 0x789A);
    // BEEF is also a valid hex number: plain BEEF gives the number, and only 'BEEF reaches the
    // symbol's 1111. The register A has the same clash.
    Def("BEEF 1111");
    Def("START 03:8000");
    Def("LOOP 0200");
  }
};

// Operators have no precedence and apply from left to right: 2+3*4 is (2+3)*4 = 20, or 0014. The
// result keeps the left operand's page, so 10+3:1000 adds 1000 to 0010 and stays on page 7. A
// blank after an operand ends the expression and is consumed, while blanks after an operator are
// skipped: "1 +2" stops at 1 and leaves "+2", but "1+ 2" gives 3.
struct EvalCase {
  const char* text;
  Status status;
  std::uint8_t page;
  std::uint16_t offset;
  const char* rest;  // the text left at the cursor after success
};

// Numbers without a page take CurrentPage (7) in EvalExpression.
const EvalCase kEvalCases[] = {
    {"1000", 0, 7, 0x1000, ""},
    {"1000.", 0, 7, 0x03E8, ""},
    {"0x1000", 0, 7, 0x1000, ""},
    {"0X1f", 0, 7, 0x001F, ""},
    {"0x", 0, 7, 0x0000, ""},
    {"FFFF+2", 0, 7, 0x0001, ""},
    {"2-3", 0, 7, 0xFFFF, ""},
    {"100*100", 0, 7, 0x0000, ""},
    {"FFFF*FFFF", 0, 7, 0x0001, ""},
    {"2+3*4", 0, 7, 0x0014, ""},
    {"10-1-1", 0, 7, 0x000E, ""},
    {"F0&3C|1", 0, 7, 0x0031, ""},
    {"10/3", 0, 7, 0x0005, ""},
    {"1 +2", 0, 7, 0x0001, "+2"},
    {"1+ 2", 0, 7, 0x0003, ""},
    {"  5", 0, 7, 0x0005, ""},
    {"1,2", 0, 7, 0x0001, "2"},
    {"1\t2", 0, 7, 0x0001, "2"},
    {"1  2", 0, 7, 0x0001, " 2"},
    {"A", 0, 7, 0x000A, ""},
    {"'A", 0, 7, 0x0012, ""},
    {"HL", 0, 7, 0x3456, ""},
    {"hl+1", 0, 7, 0x3457, ""},
    {"AF'", 0, 7, 0x789A, ""},
    {"BEEF", 0, 7, 0xBEEF, ""},
    {"'BEEF", 0, 0, 0x1111, ""},
    {"LOOP+2", 0, 0, 0x0202, ""},
    {"START", 0, 3, 0x8000, ""},
    {":START", 0, 7, 0x8000, ""},
    {"5:START", 0, 5, 0x8000, ""},
    {"03:8000", 0, 3, 0x8000, ""},
    {"103:8000", 0, 3, 0x8000, ""},  // the page keeps its low 8 bits
    {"3xyz:8000", 0, 3, 0x8000, ""},
    {"XY:1000", 0, 7, 0x1000, ""},
    {"10+3:1000", 0, 7, 0x1010, ""},
    {"START+3:10", 0, 3, 0x8010, ""},
    {"5:", 0, 5, 0x0000, ""},
    {"0x10.", err::kNoSuchSymbol, 0, 0, ""},  // no endless restart
    {"1111111111111111111111111111111111111111111111111111111111111111111111111111111111111111",
     0, 7, 0x1111, ""},
    {"10/0", err::kIllegalValue, 0, 0, ""},
    {"1A.", err::kIllegalDigit, 0, 0, ""},
    {"1A.:5", err::kIllegalDigit, 0, 0, ""},
    {"12.3", err::kNoSuchSymbol, 0, 0, ""},
    {"NOPE", err::kNoSuchSymbol, 0, 0, ""},
    {"'", err::kNoSuchSymbol, 0, 0, ""},
    {"beef'", err::kNoSuchSymbol, 0, 0, ""},
    {"", err::kOperandMissing, 0, 0, ""},
    {"   ", err::kOperandMissing, 0, 0, ""},
    {"-5", err::kOperandMissing, 0, 0, ""},
    {"1+", err::kOperandMissing, 0, 0, ""},
    {"1++2", err::kOperandMissing, 0, 0, ""},
    {"1\r", err::kUnknownOperator, 0, 0, ""},
    {"1+2\n", err::kUnknownOperator, 0, 0, ""},
};

TEST_F(NexprTest, EvalExpressionCases) {
  for (const EvalCase& c : kEvalCases) {
    const char* cursor = c.text;
    // A page and offset that no row expects, so a write on a failed evaluation shows up.
    TargetAddress result{0xEE, 0xEEEE};
    Status status = EvalExpression(d(), cursor, result);
    EXPECT_EQ(status, c.status) << c.text;
    if (c.status == err::kOk) {
      EXPECT_EQ(result, (TargetAddress{c.page, c.offset})) << c.text;
      EXPECT_STREQ(cursor, c.rest) << c.text;
    } else {
      EXPECT_EQ(result, (TargetAddress{0xEE, 0xEEEE})) << c.text << ": nothing written";
    }
  }
}

// The Z keeps ABCZ from being read as hex, so the symbol is found with or without the apostrophe.
// A leading underscore likewise makes _12 a name.
TEST_F(NexprTest, SymbolSpellingLikeANumberNeedsTheApostrophe) {
  Def("ABCZ 0042");
  Def("_12 0043");
  const char* texts[] = {"ABCZ", "'ABCZ", "_12"};
  std::uint16_t expected[] = {0x42, 0x42, 0x43};
  for (int i = 0; i < 3; ++i) {
    const char* cursor = texts[i];
    std::uint16_t value = 0;
    ASSERT_EQ(EvalNumber(d(), cursor, value), err::kOk) << texts[i];
    EXPECT_EQ(value, expected[i]);
  }
}

TEST_F(NexprTest, PageIsKeptOnlyInTheMappedWindowByEvalAddress) {
  struct {
    const char* text;
    // The first is what EvalExpression gives, the second what EvalAddress makes of the same text.
    TargetAddress expression, address;
  } cases[] = {
      {"03:8000", {3, 0x8000}, {3, 0x8000}},
      {"03:1000", {3, 0x1000}, {0, 0x1000}},
      {"1000", {7, 0x1000}, {0, 0x1000}},
      {"9000", {7, 0x9000}, {7, 0x9000}},
  };
  for (const auto& c : cases) {
    const char* cursor = c.text;
    TargetAddress result;
    ASSERT_EQ(EvalExpression(d(), cursor, result), err::kOk);
    EXPECT_EQ(result, c.expression) << c.text;
    // Each evaluation moves the cursor, so it goes back to the start before the next one.
    cursor = c.text;
    ASSERT_EQ(EvalAddress(d(), cursor, result), err::kOk);
    EXPECT_EQ(result, c.address) << c.text;
    cursor = c.text;
    std::uint16_t value;
    ASSERT_EQ(EvalNumber(d(), cursor, value), err::kOk);
    EXPECT_EQ(value, c.address.offset);
  }
  Map(0, 0);  // no paged memory at all
  const char* cursor = "03:8000";
  TargetAddress result;
  ASSERT_EQ(EvalAddress(d(), cursor, result), err::kOk);
  EXPECT_EQ(result, (TargetAddress{0, 0x8000}));
}

// The parser returns the number of characters it used, or an error code in their place. A trailing
// dot switches to decimal and counts as used: "12.3" takes three characters and gives 12. That is
// also why "1A." is an illegal digit. A 0x prefix means hex whatever the base, but only at the
// very start, so "00x1" stops after two zeros. Larger numbers keep their low 16 bits.
TEST(ParseNumber, Cases) {
  struct {
    const char* text;
    int base;
    int consumed;
    std::uint16_t value;
  } cases[] = {
      {"1000", 16, 4, 0x1000}, {"1000.", 16, 5, 1000}, {"100", 10, 3, 100},
      {"100.", 10, 4, 100},    {"0x1F", 10, 4, 0x1F},  {"0x", 16, 2, 0},
      {"00x1", 16, 2, 0},      {"FFFFF", 16, 5, 0xFFFF}, {"70000", 10, 5, 70000 & 0xFFFF},
      {"", 16, 0, 0},          {".", 16, 0, 0},        {"12.3", 16, 3, 12},
      {"12+3", 16, 2, 0x12},   {"19 ", 10, 2, 19},     {"12A", 10, err::kIllegalDigit, 0},
      {"1A.", 16, err::kIllegalDigit, 0},
  };
  for (const auto& c : cases) {
    // The odd start value proves that a value is stored even when no character was used, as for ""
    // and ".".
    std::uint16_t value = 0xEEEE;
    EXPECT_EQ(ParseNumber(c.text, c.base, value), c.consumed) << c.text;
    if (c.consumed >= 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST_F(NexprTest, AddressHelpers) {
  EXPECT_FALSE(IsMapped(d(), 0x7FFF));
  EXPECT_TRUE(IsMapped(d(), 0x8000));
  EXPECT_TRUE(IsMapped(d(), 0xBFFF));
  EXPECT_FALSE(IsMapped(d(), 0xC000));

  // The page is shown only inside the window. Without a page, an address that starts with a letter
  // gets a leading 0, which marks it as a number.
  EXPECT_STREQ(FormatAddress(d(), {2, 0x8000}), "02:8000");
  EXPECT_STREQ(FormatAddress(d(), {5, 0x1234}), "1234");
  EXPECT_STREQ(FormatAddress(d(), {5, 0xC000}), "0C000");

  // The result is 0 for the same address and -1 for different ones, so it must not be read as a
  // truth value. Pages count only inside the window.
  EXPECT_EQ(SameAddress(d(), {5, 0x1234}, {0, 0x1234}), 0);
  EXPECT_EQ(SameAddress(d(), {5, 0x8000}, {0, 0x8000}), -1);
  EXPECT_EQ(SameAddress(d(), {5, 0x8000}, {5, 0x8000}), 0);
  EXPECT_EQ(SameAddress(d(), {0, 0x1234}, {0, 0x1235}), -1);

  TargetAddress a{9, 0x1000};
  NormalizeAddress(d(), a);
  EXPECT_EQ(a, (TargetAddress{0, 0x1000}));

  // Both limits at 0 mean no window at all, so even address 0, which a plain range check would
  // accept, is unmapped.
  Map(0, 0);
  EXPECT_FALSE(IsMapped(d(), 0));
  EXPECT_STREQ(FormatAddress(d(), {2, 0x8000}), "8000");
  EXPECT_STREQ(FormatAddress(d(), {0, 0x9FFF}), "9FFF");
  EXPECT_STREQ(FormatAddress(d(), {0, 0xA000}), "0A000");
}

}  // namespace
}  // namespace quarx::testing
