// The options of a breakpoint: parsing the IF, COUNT, LOG and RESET forms,
// the counting rule, the log line, and the written form Record keeps.
#include "engine/breakpoint_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_values.h"

namespace quarx {
namespace {

using test::FakeValues;
using Verdict = HitCounter::Verdict;

// A failed parse is reported with its input and gives default options, so the caller never
// dereferences an outcome that holds an error.
BreakpointOptions Parsed(const std::string& text) {
  Outcome<BreakpointOptions> options = ParseBreakpointOptions(text);
  EXPECT_TRUE(options) << text << ": " << (options ? "" : options.error());
  return options ? *options : BreakpointOptions{};
}

// The word "parsed" stands for an unexpected success, so a bad clause that gets accepted shows up
// as a plain mismatch of texts.
std::string ErrorOf(const std::string& text) {
  Outcome<BreakpointOptions> options = ParseBreakpointOptions(text);
  return options ? "parsed" : options.error();
}

TEST(BreakpointOptions, ClausesInAnyOrderAndCase) {
  const BreakpointOptions a = Parsed("IF A = 1 COUNT %3 LOG \"x\"");
  const BreakpointOptions b = Parsed("log \"x\" count %3 if A=1");
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.condition.size(), 1u);
  EXPECT_EQ(a.count, (HitCount{HitCount::Kind::kEach, 3}));
  EXPECT_EQ(a.log.size(), 1u);

  EXPECT_FALSE(Parsed("").Any());
  // Numbers are hexadecimal unless a point follows: 10 reads as 16, and 10. as ten. Without a %
  // the count is of kind kFrom, with it kEach.
  EXPECT_EQ(Parsed("COUNT 10").count, (HitCount{HitCount::Kind::kFrom, 0x10}));
  EXPECT_EQ(Parsed("COUNT 10.").count, (HitCount{HitCount::Kind::kFrom, 10}));
  EXPECT_TRUE(Parsed(" reset ").reset);
}

// Each message ends with the input left over where parsing gave up, or "at the end" if nothing is
// left. For a repeated clause the keyword has already been consumed, so COUNT 1 COUNT 2 reports "
// 2". In the LOG case ending in two quotes, the pair stands for one quote inside the text, which
// therefore is still open.
TEST(BreakpointOptions, BadClausesSayWhy) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"WHEN A = 1", "expected IF, COUNT, LOG or RESET at \"WHEN A = 1\""},
      {"COUNT", "expected the number of COUNT at the end"},
      {"COUNT 0", "COUNT must be at least 1 at \"0\""},
      {"COUNT %", "expected the number of COUNT at the end"},
      {"COUNT 5X", "expected the number of COUNT at \"5X\""},
      {"COUNT 1 COUNT 2", "a second COUNT at \" 2\""},
      {"IF A = 1 IF A = 2", "a second IF at \" A = 2\""},
      {"LOG x", "expected the quoted text of LOG at \"x\""},
      {"LOG \"open", "expected \" to end the text of LOG at the end"},
      {"LOG \"a\"\"", "expected \" to end the text of LOG at the end"},
      {"LOG \"a\"COUNT 1", "expected a blank at \"COUNT 1\""},
      {"LOG \"{HL\"", "expected } to close the value at \"{HL\""},
      {"LOG \"a } b\"", "a lone } (write }} for a brace) at \"} b\""},
      {"LOG \"{}\"", "operand missing at the end"},
      {"LOG \"{HL HL}\"", "expected } after the value at \"HL\""},
      {"RESET COUNT 1", "RESET takes nothing after it at \"COUNT 1\""},
      {"IF A", "expected =, <>, <, >, <= or >= at the end"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

// Two properties are checked for each text: the written form parses to equal options, and writing
// those again gives the identical string. The inputs themselves need not be in written form, as
// the last one shows with its lower-case keywords and missing blanks.
TEST(BreakpointOptions, WrittenFormReadsBackTheSame) {
  const char* texts[] = {
      "",
      "RESET",
      "IF [HL].W <> 0",
      "COUNT 5",
      "COUNT %0A",
      "LOG \"plain\"",
      "LOG \"he said \"\"{A:u}\"\" {{not}} {[HL+1].W:X}\"",
      "LOG \"{3:c}\"",   // 3 as a character
      "LOG \"{3:0C}\"",  // page 3, offset 0C
      "if a=1 or b<2 count %3 log \"{A} {B:i}\"",
  };
  for (const char* text : texts) {
    const BreakpointOptions first = Parsed(text);
    const std::string written = WriteBreakpointOptions(first);
    EXPECT_EQ(Parsed(written), first) << text << " -> " << written;
    EXPECT_EQ(WriteBreakpointOptions(Parsed(written)), written) << written;
  }
  // The written order is IF, COUNT, LOG whatever was typed, with a leading blank and upper-case
  // keywords. Names keep their case, and the decimal 10. comes back as hexadecimal 0A.
  EXPECT_EQ(WriteBreakpointOptions(Parsed("log \"n={A:u}\" count %10. if a=1")),
            " IF a = 1 COUNT %0A LOG \"n={A:u}\"");
}

// Each hit adds a group of three marks, for the default count, kFrom 3 and kEach 3. Hit 3 gives
// "efn" because both counts are met; hit 4 gives "ef-", being past 3 but not a multiple of it.
TEST(HitCount, StopsOnTheNthHitOrEveryNth) {
  const HitCount every{}, from3{HitCount::Kind::kFrom, 3}, each3{HitCount::Kind::kEach, 3};
  std::string stops;
  for (std::uint64_t hit = 1; hit <= 7; ++hit)
    stops += std::string(HitStops(every, hit) ? "e" : "-") + (HitStops(from3, hit) ? "f" : "-") +
             (HitStops(each3, hit) ? "n" : "-") + " ";
  EXPECT_EQ(stops, "e-- e-- efn ef- ef- efn ef- ");
}

// Arrivals where the condition fails leave the count alone. Of the five here, the second is hit 1
// and continues, the fourth is hit 2 and stops, and the fifth is hit 3 and stops too.
TEST(HitCount, OnlyHitsWhereTheConditionHoldsCountAndResetStartsAgain) {
  const BreakpointOptions options = Parsed("IF A = 1 COUNT 2");
  HitCounter counter;
  std::vector<Verdict> verdicts;
  for (bool holds : {false, true, false, true, true})
    verdicts.push_back(counter.Arrive(options, holds));
  EXPECT_EQ(verdicts, (std::vector<Verdict>{Verdict::kContinue, Verdict::kContinue,
                                            Verdict::kContinue, Verdict::kStop, Verdict::kStop}));
  EXPECT_EQ(counter.hits(), 3u);
  counter.Reset();
  // After the reset this arrival is hit 1 of 2 again; without it, it would be hit 4 and stop.
  EXPECT_EQ(counter.Arrive(options, true), Verdict::kContinue);

  HitCounter logs;
  EXPECT_EQ(logs.Arrive(Parsed("LOG \"x\""), true), Verdict::kLog);
}

TEST(LogMessage, ShowsValuesInTheWatchFormats) {
  FakeValues values;
  values.names["A"] = {0, 0xFE};
  values.names["HL"] = {0, 0x8000};
  values.memory[0x8000] = 0x41;
  values.memory[0x8001] = 0x12;
  const BreakpointOptions options =
      Parsed("LOG \"A={A} {A:x} {A:i} {A:u} {A:I} {A:U} {A:X} m={[HL].W} c={[HL]:c}{A:c} {{ok}}\"");
  Outcome<std::string> line = FormatLogLine(options.log.front(), values);
  ASSERT_TRUE(line) << line.error();
  EXPECT_EQ(*line, "A=00FE FE -2. 254. 254. 254. 00FE m=1241 c=A. {ok}");

  // An unknown name parses without complaint and fails only when the line is formatted, which then
  // yields an error in place of any text.
  Outcome<std::string> missing = FormatLogLine(Parsed("LOG \"{NOPE}\"").log.front(), values);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "NOPE: No such symbol");
}

}  // namespace
}  // namespace quarx
