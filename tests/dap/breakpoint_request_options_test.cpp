// A protocol breakpoint's condition, hit condition and log message as the
// engine's breakpoint options, and the book carrying them into the table.
#include "dap/breakpoint_request_options.h"

#include <gtest/gtest.h>

#include "commands/dispatcher.h"
#include "commands/session.h"
#include "dap/breakpoint_book.h"
#include "engine/breakpoints.h"
#include "support/recording_front_end.h"
#include "target/link.h"

namespace quarx::dap {
namespace {

TEST(DapHitCondition, IsDecimalAndTakesTheFormsTheEngineCounts) {
  using Kind = HitCount::Kind;
  // A bare number and >= both give kFrom, % gives kEach, and spaces around the number do no harm.
  // The count must be decimal and from 1 to 65535, so 0, 65536, 0x10 and 1A are refused, as are
  // the other comparisons.
  const struct {
    const char* text;
    Kind kind;
    int n;  // 0: refused
  } cases[] = {{"10", Kind::kFrom, 10},      {" 3 ", Kind::kFrom, 3},    {">=7", Kind::kFrom, 7},
               {">= 7", Kind::kFrom, 7},     {"%16", Kind::kEach, 16},   {"65535", Kind::kFrom, 65535},
               {"0", Kind::kFrom, 0},        {"65536", Kind::kFrom, 0},  {"%0", Kind::kEach, 0},
               {"0x10", Kind::kFrom, 0},     {"1A", Kind::kFrom, 0},     {"==3", Kind::kFrom, 0},
               {">3", Kind::kFrom, 0},       {"-1", Kind::kFrom, 0},     {"%", Kind::kEach, 0},
               {"3 4", Kind::kFrom, 0}};
  for (const auto& c : cases) {
    const Outcome<HitCount> count = ParseHitCondition(c.text);
    // For a refused text the kind in the table is not looked at. The error must quote the text as
    // it was given, so that the user can find it.
    if (c.n == 0) {
      ASSERT_FALSE(count) << c.text;
      EXPECT_NE(count.error().find(c.text), std::string::npos) << count.error();
      continue;
    }
    ASSERT_TRUE(count) << c.text << ": " << count.error();
    EXPECT_EQ(count->kind, c.kind) << c.text;
    EXPECT_EQ(count->n, c.n) << c.text;
  }
}

// What the request gives is what the B command's own text gives.
TEST(DapRequestedOptions, AreTheOptionsOfTheEquivalentBreakCommand) {
  // The request counts in decimal and the command in hex: 10 becomes COUNT A, and %32 becomes
  // COUNT %20. A quote inside a log message is doubled in the command's text. Empty or blank
  // fields are the same as fields not given.
  const struct {
    const char* breakpoint;
    const char* command;
  } cases[] = {
      {R"({"line":3})", ""},
      {R"({"condition":"","hitCondition":" ","logMessage":""})", ""},
      {R"({"condition":"'A = 5 AND [HL+2].W <> 0"})", "IF 'A = 5 AND [HL+2].W <> 0"},
      {R"({"hitCondition":"10"})", "COUNT A"},
      {R"({"hitCondition":"%32"})", "COUNT %20"},
      {R"({"logMessage":"count {[count]:u} \"at\" {{pc}}"})", R"(LOG "count {[count]:u} ""at"" {{pc}}")"},
      {R"({"condition":"B > 2","hitCondition":"2","logMessage":"b={'B}"})", R"(IF B > 2 COUNT 2 LOG "b={'B}")"},
  };
  for (const auto& c : cases) {
    const Outcome<BreakpointOptions> got = RequestedOptions(Json::parse(c.breakpoint));
    const Outcome<BreakpointOptions> want = ParseBreakpointOptions(c.command);
    ASSERT_TRUE(got) << c.breakpoint << ": " << got.error();
    ASSERT_TRUE(want) << c.command;
    // The parsed options are compared and not their texts, so both ways in must lead to the same
    // condition, count and message.
    EXPECT_EQ(*got, *want) << c.breakpoint;
  }
}

TEST(DapRequestedOptions, WhatCannotBeTakenSaysWhy) {
  // "A = 3 COUNT 2" would be good after IF in a command, but the condition field may hold only a
  // condition, so the rest is an error and does not become a count.
  const struct {
    const char* breakpoint;
    const char* message;
  } cases[] = {
      {R"({"condition":"A = = 3"})", "Condition: "},
      {R"({"condition":"A = 3 COUNT 2"})", "Condition: expected AND, OR or the end of the condition at \"COUNT 2\""},
      {R"({"condition":"[HL"})", "Condition: "},
      {R"({"hitCondition":"0"})", "bad hit count '0'"},
      {R"({"logMessage":"x {[HL}"})", "Log message: "},
      {R"({"logMessage":"x {A"})", "Log message: "},
  };
  for (const auto& c : cases) {
    const Outcome<BreakpointOptions> got = RequestedOptions(Json::parse(c.breakpoint));
    ASSERT_FALSE(got) << c.breakpoint;
    // Only the start has to match, so the entries that end in a colon and a space check which
    // field is blamed and leave the reason open.
    EXPECT_EQ(got.error().rfind(c.message, 0), 0u) << c.breakpoint << ": " << got.error();
  }
}

class DapBreakpointBookOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.WriteTo(&front_);
    ASSERT_EQ(session_.link().LinkOpen(0, 0), kLinkSimulation);
    for (const char* line : {"FILE hello.asm", "LINE 8 100", "LINE 11 107", "DEF puts 12B"})
      ASSERT_EQ(ExecuteCommand(session_, line), err::kOk) << line;
  }

  // The options are found through the breakpoint's number and not its place in the table. A
  // missing address fails the test without ending it, because ASSERT cannot be used in a function
  // that returns a value; entry 0 then stands in.
  Breakpoints::Extras& ExtrasAt(std::uint16_t offset) {
    Breakpoints& b = session_.breakpoints();
    const Result<int> index = b.FindBreakpoint({0, offset});
    EXPECT_TRUE(index) << offset;
    return b.ExtrasOf(b.BreakpointTable[index ? *index : 0].number);
  }

  testing::RecordingFrontEnd front_;
  Session session_{front_};
  BreakpointBook book_{session_, "/work/demo"};
};

TEST_F(DapBreakpointBookOptions, EachKindCarriesItsOptionsIntoTheTable) {
  book_.SetLines("/work/demo/hello.asm", Json::parse(R"([{"line":8,"condition":"'A = 3"},{"line":11}])"));
  book_.SetFunctions(Json::parse(R"([{"name":"puts","hitCondition":"%2"}])"));
  book_.SetInstructions(Json::parse(R"([{"instructionReference":"0x0200","logMessage":"at {pc}"}])"));
  EXPECT_TRUE(book_.Apply().empty());
  EXPECT_EQ(WriteBreakpointOptions(ExtrasAt(0x100).options), " IF 'A = 3");
  EXPECT_FALSE(ExtrasAt(0x107).options.Any());
  // The options are written with a space in front and a small count with two digits, so "%2" comes
  // back as "%02".
  EXPECT_EQ(WriteBreakpointOptions(ExtrasAt(0x12B).options),  " COUNT %02");
  EXPECT_EQ(WriteBreakpointOptions(ExtrasAt(0x200).options), R"( LOG "at {pc}")");
}

TEST_F(DapBreakpointBookOptions, ABadOneIsUnverifiedAndNotPlacedTheOthersAre) {
  // Both lines have code, so it is the options alone that make these two unverified.
  const Json shown = book_.SetLines("/work/demo/hello.asm",
                                    Json::parse(R"([{"line":8,"condition":"A = = 3"},{"line":11,"hitCondition":"x"}])"));
  EXPECT_EQ(shown[0]["verified"], false);
  EXPECT_EQ(shown[0]["message"].get<std::string>().rfind("Condition: ", 0), 0u);
  EXPECT_EQ(shown[1]["verified"], false);
  const Json functions = book_.SetFunctions(Json::parse(R"([{"name":"puts","logMessage":"{"}])"));
  EXPECT_EQ(functions[0]["verified"], false);
  book_.Apply();
  // Nothing is planted with its bad options left off: without its condition or count, a breakpoint
  // would stop the program at times the client never asked for.
  EXPECT_EQ(session_.breakpoints().BreakpointCount, 0);
  EXPECT_FALSE(book_.HitAt({0, 0x100}));
}

TEST_F(DapBreakpointBookOptions, TheCountGoesOnWhileTheOptionsStayAndStartsAgainWhenTheyChange) {
  const Json counted = Json::parse(R"([{"line":8,"hitCondition":"3"}])");
  book_.SetLines("/work/demo/hello.asm", counted);
  book_.Apply();
  // The first arrival of the three asked for: the program goes on, and the counter now stands at
  // 1.
  ASSERT_EQ(ExtrasAt(0x100).counter.Arrive(ExtrasAt(0x100).options, true), HitCounter::Verdict::kContinue);
  // The file's list again, with a new breakpoint beside the same one.
  book_.SetLines("/work/demo/hello.asm", Json::parse(R"([{"line":8,"hitCondition":"3"},{"line":11}])"));
  book_.Apply();
  EXPECT_EQ(ExtrasAt(0x100).counter.hits(), 1u);
  book_.SetLines("/work/demo/hello.asm", Json::parse(R"([{"line":8,"hitCondition":"4"}])"));
  book_.Apply();
  // 3 has become 4, and the hit counted under the old options does not carry over.
  EXPECT_EQ(ExtrasAt(0x100).counter.hits(), 0u);
  EXPECT_EQ(ExtrasAt(0x100).options.count.n, 4);
  // Without options the table's entry has none left.
  book_.SetLines("/work/demo/hello.asm", Json::parse(R"([{"line":8}])"));
  book_.Apply();
  EXPECT_FALSE(ExtrasAt(0x100).options.Any());
}

TEST_F(DapBreakpointBookOptions, TheUsersOwnBreakpointKeepsItsOptions) {
  ASSERT_EQ(ExecuteCommand(session_, "B 100 COUNT 5"), err::kOk);
  // FollowTable has not been called, so the book has not taken the user's breakpoint over. The
  // client's condition for the same address must then leave COUNT 5 alone.
  book_.SetLines("/work/demo/hello.asm", Json::parse(R"([{"line":8,"condition":"'A = 1"}])"));
  book_.Apply();
  EXPECT_EQ(WriteBreakpointOptions(ExtrasAt(0x100).options),  " COUNT 05");
}

TEST_F(DapBreakpointBookOptions, TheConsolesBreakpointTakenOverKeepsItsOptionsTillTheClientGivesSome) {
  ASSERT_EQ(ExecuteCommand(session_, "B 100 COUNT 5"), err::kOk);
  // This call makes the console's breakpoint the client's as well; from here on the client's
  // requests can change its options.
  book_.FollowTable();
  for (int pass = 0; pass < 2; ++pass) {  // the client sends the file's list again
    book_.SetLines("/work/demo/hello.asm", Json::parse(R"([{"line":8}])"));
    book_.Apply();
    EXPECT_EQ(WriteBreakpointOptions(ExtrasAt(0x100).options), " COUNT 05");
  }
  // Options given by the client take the place of the console's: COUNT 5 gives way to COUNT 3.
  book_.SetLines("/work/demo/hello.asm", Json::parse(R"([{"line":8,"hitCondition":"3"}])"));
  book_.Apply();
  EXPECT_EQ(WriteBreakpointOptions(ExtrasAt(0x100).options), " COUNT 03");
  // The same plain line as in the loop now clears the options. The last ones came from the client,
  // so leaving them out takes them away.
  book_.SetLines("/work/demo/hello.asm", Json::parse(R"([{"line":8}])"));
  book_.Apply();
  EXPECT_FALSE(ExtrasAt(0x100).options.Any());
}

}  // namespace
}  // namespace quarx::dap
