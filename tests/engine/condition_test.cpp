// Breakpoint conditions: what they mean against registers and memory, how
// they fail, and that what is written back reads back the same.
#include "engine/condition.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_values.h"

namespace quarx {
namespace {

using test::FakeValues;

// Runs condition texts through ParseCondition and EvaluateCondition against a fixed set of names
// and memory bytes. SetUp fills the fake values anew for every test, and Verdict folds parsing,
// leftover text and evaluation into one string, so a table row needs only a text and its expected
// outcome. Tests that care where parsing stops, or about the parsed form itself, use the cursor
// directly instead.
struct Conditions : ::testing::Test {
  void SetUp() override {
    values.names["A"] = {0, 0x05};
    values.names["HL"] = {0, 0x8000};
    values.names["'B"] = {0, 0x0A};
    values.names["COUNTER"] = {0, 0x9000};
    // Words are stored low byte first: 34 at 8000 and 12 at 8001 read as the word 1234.
    values.memory[0x8000] = 0x34;
    values.memory[0x8001] = 0x12;
    values.memory[0x8002] = 0xFE;
    // COUNTER is a pointer into the bytes above: the word at 9000 is 8001, where 12 is stored, so
    // [[COUNTER].W] gives 12.
    values.SetWord(0x9000, 0x8001);
  }

  // The condition's verdict, or its error text.
  std::string Verdict(const std::string& text) {
    // The prefix of the result tells which stage ended the run: "parse:" for a refused text,
    // "left:" for text after a complete condition, "eval:" for a term without a value.
    TextCursor cursor{text};
    Outcome<Condition> condition = ParseCondition(cursor);
    if (!condition) return "parse: " + condition.error();
    cursor.SkipBlanks();
    if (!cursor.AtEnd()) return "left: " + std::string(cursor.rest());
    Outcome<bool> holds = EvaluateCondition(*condition, values);
    if (!holds) return "eval: " + holds.error();
    return *holds ? "true" : "false";
  }

  FakeValues values;
};

TEST_F(Conditions, ComparesRegistersNumbersAndMemory) {
  // Numbers are hexadecimal. A+1*2 works out as (5+1)*2 = 0C; with the usual precedence it would
  // be 7 and the case would fail.
  const struct {
    const char* text;
    const char* verdict;
  } cases[] = {
      {"A = 5", "true"},
      {"A=5", "true"},
      {"A <> 5", "false"},
      {"A < 6", "true"},
      {"A > 5", "false"},
      {"A <= 5", "true"},
      {"A >= 6", "false"},
      {"A+1 = 6", "true"},
      {"A+1*2 = 0C", "true"},  // strictly left to right, as every expression
      {"[HL] = 34", "true"},
      {"[HL].W = 1234", "true"},
      {"[HL].w = 1234", "true"},
      {"[HL].B = 34", "true"},
      {"[HL+2] = FE", "true"},
      {"[HL]+1 = 35", "true"},
      {"[[COUNTER].W] = 12", "true"},  // memory terms nest
      {"FFFF > 0", "true"},            // unsigned
      {"'B = 0A", "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(Verdict(c.text), c.verdict) << c.text;
}

TEST_F(Conditions, AndBindsTighterThanOrAndStopsEarly) {
  EXPECT_EQ(Verdict("A = 1 OR A = 5 AND [HL] = 34"), "true");
  // This case tells the two groupings apart: (A = 5 OR A = 1) AND [HL] = 0 would be false, as the
  // byte at HL is 34.
  EXPECT_EQ(Verdict("A = 5 OR A = 1 AND [HL] = 0"), "true");
  EXPECT_EQ(Verdict("A = 1 AND [HL] = 34 OR A = 2"), "false");
  EXPECT_EQ(Verdict("A = 5 and [HL] = 34"), "true");  // keywords in any case

  // The second comparison is never needed, so its memory is never read.
  values.memoryReads = 0;
  EXPECT_EQ(Verdict("A = 1 AND [HL] = 34"), "false");
  EXPECT_EQ(values.memoryReads, 0);
  // The counter is not reset in between, so the last check covers both short cuts.
  EXPECT_EQ(Verdict("A = 5 OR [HL] = 34"), "true");
  EXPECT_EQ(values.memoryReads, 0);
}

TEST_F(Conditions, ConditionEndsAtAWordThatJoinsNothing) {
  // Verdict would report the rest as "left:", but here it is legal: the parser succeeds and leaves
  // COUNT 3 to its caller.
  const std::string text = "A = 5 COUNT 3";
  TextCursor cursor{text};
  ASSERT_TRUE(ParseCondition(cursor));
  cursor.SkipBlanks();
  EXPECT_EQ(cursor.rest(), "COUNT 3");
}

TEST_F(Conditions, ParseErrorsSayWhatWasExpectedWhere) {
  // The quoted part is the unread text where parsing stopped. In the nesting case that is the
  // innermost bracket, so those around it are still within the limit.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "parse: operand missing at the end"},
      {"A", "parse: expected =, <>, <, >, <= or >= at the end"},
      {"A ! 5", "parse: expected =, <>, <, >, <= or >= at \"! 5\""},
      {"A =", "parse: operand missing at the end"},
      {"A == 5", "parse: operand missing at \"= 5\""},
      {"[HL = 5", "parse: expected ] to close the memory term at \"= 5\""},
      {"[HL].X = 5", "parse: expected .W or .B after ] at \".X = 5\""},
      {"A = 5 AND", "parse: operand missing at the end"},
      {"A = 5]", "parse: expected a blank, AND or OR at \"]\""},
      {"[[[[[[[[[1]]]]]]]]] = 0", "parse: memory terms nested too deep at \"[1]]]]]]]]] = 0\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Verdict(c.text), c.error) << c.text;
}

TEST_F(Conditions, EvaluationErrorsNameTheirTerm) {
  EXPECT_EQ(Verdict("NOSUCH = 1"), "eval: NOSUCH: No such symbol");
  // HL holds 8000, the first unreadable address. HL itself still resolves, so only the memory term
  // fails.
  values.unreadableFrom = 0x8000;
  EXPECT_EQ(Verdict("[HL] = 1"), "eval: [HL]: No response from target");
  EXPECT_EQ(Verdict("A/0 = 1"), "eval: division by 0 in A/0");
}

TEST_F(Conditions, WrittenFormReadsBackTheSame) {
  const char* texts[] = {
      "A=5",
      "[HL+2].w<>0 and a>=1 or [[COUNTER].W]<=FF",
      "3:8000 = HL",
      "A+ 1 = 6",
  };
  // Compares parsed conditions, not texts, since writing changes blanks and letter case.
  for (const char* text : texts) {
    TextCursor cursor{text};
    Outcome<Condition> first = ParseCondition(cursor);
    ASSERT_TRUE(first) << text;
    const std::string written = WriteCondition(*first);
    TextCursor again{written};
    Outcome<Condition> second = ParseCondition(again);
    ASSERT_TRUE(second) << written;
    EXPECT_EQ(*second, *first) << written;
    EXPECT_TRUE(again.AtEnd()) << written;
  }
  TextCursor cursor{"[HL+2].w<>0 and a>=1"};
  // Keywords and the size suffix come out in upper case, while the name a keeps its own.
  EXPECT_EQ(WriteCondition(*ParseCondition(cursor)), "[HL+2].W <> 0 AND a >= 1");
}

}  // namespace
}  // namespace quarx
