// The client's breakpoints against the line table, the symbols and the
// engine's breakpoint table, on the simulation target.
#include "dap/breakpoint_book.h"

#include <gtest/gtest.h>

#include "commands/dispatcher.h"
#include "commands/session.h"
#include "engine/breakpoints.h"
#include "support/recording_front_end.h"
#include "target/link.h"

namespace quarx::dap {
namespace {

class DapBreakpointBook : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.WriteTo(&front_);
    ASSERT_EQ(session_.link().LinkOpen(0, 0), kLinkSimulation);
    for (const char* line : {"FILE hello.asm", "LINE 8 100", "LINE 9 103", "LINE 11 107",
                             "LINE 28 12B", "DEF puts 12B", "FILE src/main.c", "LINE 36 170"})
      ASSERT_EQ(ExecuteCommand(session_, line), err::kOk) << line;
  }

  // The addresses in the engine's table, in table order.
  std::vector<std::uint16_t> Table() {
    std::vector<std::uint16_t> offsets;
    const Breakpoints& b = session_.breakpoints();
    for (int i = 0; i < b.BreakpointCount; ++i) offsets.push_back(b.BreakpointTable[i].address.offset);
    return offsets;
  }

  static Json Lines(std::initializer_list<int> lines) {
    Json list = Json::array();
    for (int line : lines) list.push_back({{"line", line}});
    return list;
  }

  testing::RecordingFrontEnd front_;
  Session session_{front_};
  BreakpointBook book_{session_, "/work/demo"};
};

TEST_F(DapBreakpointBook, LinesResolveThroughTheLineTableAndMoveToTheNextLineWithCode) {
  const Json shown = book_.SetLines("/work/demo/hello.asm", Lines({8, 10, 12, 99}));
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0]["verified"], true);
  EXPECT_EQ(shown[0]["line"], 8);
  EXPECT_EQ(shown[0]["instructionReference"], "0x0100");
  EXPECT_EQ(shown[1]["verified"], false);
  EXPECT_EQ(shown[1]["line"], 11);
  EXPECT_EQ(shown[1]["message"], "Line 10 has no code: the breakpoint is at line 11");
  EXPECT_EQ(shown[2]["line"], 28);
  EXPECT_EQ(shown[3]["verified"], false);
  EXPECT_EQ(shown[3]["message"], "Line 99 has no code, nor any line after it");
  EXPECT_FALSE(shown[3].contains("instructionReference"));
  EXPECT_TRUE(book_.Apply().empty());
  EXPECT_EQ(Table(), (std::vector<std::uint16_t>{0x100, 0x107, 0x12B}));

  const Json other = book_.SetLines("/elsewhere/nothing.c", Lines({1}));
  EXPECT_EQ(other[0]["message"], "No code of this file is in the line table (its FILE and LINE commands)");
  EXPECT_EQ(book_.SetLines("/x/src/main.c", Lines({36}))[0]["verified"], true);
}

TEST_F(DapBreakpointBook, TheTableFollowsEachKindAndLeavesTheUsersOwnAlone) {
  ASSERT_EQ(ExecuteCommand(session_, "B 200"), err::kOk);
  book_.SetLines("/work/demo/hello.asm", Lines({8, 9}));
  book_.SetFunctions(Json::parse(R"([{"name":"puts"},{"name":"nosuch"}])"));
  book_.SetInstructions(Json::parse(R"([{"instructionReference":"0x0100","offset":3},{"instructionReference":"0x0300"}])"));
  book_.Apply();
  EXPECT_EQ(Table(), (std::vector<std::uint16_t>{0x200, 0x100, 0x103, 0x12B, 0x300}));
  EXPECT_EQ(book_.FunctionsShown()[1]["message"], "No such symbol: nosuch");

  const auto hit = book_.HitAt({0, 0x103});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->reason, "breakpoint");  // a line and an instruction breakpoint share it
  EXPECT_EQ(hit->ids.size(), 2u);
  EXPECT_EQ(book_.HitAt({0, 0x12B})->reason, "function breakpoint");
  EXPECT_EQ(book_.HitAt({0, 0x300})->reason, "instruction breakpoint");
  EXPECT_FALSE(book_.HitAt({0, 0x200}));  // the user's, not the client's

  book_.SetLines("/work/demo/hello.asm", Lines({}));
  book_.SetInstructions(Json::array());
  book_.Apply();
  EXPECT_EQ(Table(), (std::vector<std::uint16_t>{0x200, 0x12B}));
  book_.SetFunctions(Json::array());
  book_.Apply();
  EXPECT_EQ(Table(), (std::vector<std::uint16_t>{0x200}));
}

TEST_F(DapBreakpointBook, AnAddressTheTableRefusesIsReportedUnverifiedWithTheReason) {
  // 100 breakpoints fill the table; the client's next one is refused.
  for (int i = 0; i < Breakpoints::kMaxBreakpoints; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "B %X", 0x4000 + 2 * i);
    ASSERT_EQ(ExecuteCommand(session_, text), err::kOk) << text;
  }
  book_.SetLines("/work/demo/hello.asm", Lines({8}));
  const std::vector<Json> changed = book_.Apply();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["verified"], false);
  EXPECT_FALSE(changed[0].value("message", "").empty());
  EXPECT_FALSE(book_.HitAt({0, 0x100}));
}

TEST_F(DapBreakpointBook, MemoryReferencesAreNumbersOrExpressions) {
  const struct {
    const char* reference;
    long long offset;
    int want;  // -1: an error
  } cases[] = {{"0x0100", 0, 0x100}, {"puts", 2, 0x12D}, {"0x0100", -0x100, 0}, {"0xFFFF", 1, -1},
               {"0x0010", -17, -1},  {"", 0, -1},       {"nosuch", 0, -1}};
  for (const auto& c : cases) {
    const AddressResult at = ParseMemoryReference(session_, c.reference, c.offset);
    EXPECT_EQ(at.error.empty() ? at.address.offset : -1, c.want) << c.reference << " " << at.error;
  }
  EXPECT_EQ(MemoryReference({0, 0x2B}), "0x002B");
}

}  // namespace
}  // namespace quarx::dap
