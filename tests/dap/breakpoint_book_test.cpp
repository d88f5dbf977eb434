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

  // Builds the list a client sends for one file: {8, 10} becomes two objects, with "line" 8 and
  // "line" 10.
  static Json Lines(std::initializer_list<int> lines) {
    Json list = Json::array();
    for (int line : lines) list.push_back({{"line", line}});
    return list;
  }

  // The order of these three matters: the session is built on the front end and the book on the
  // session, so each must be built after the one it uses and destroyed before it.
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
  // Apply returns the breakpoints whose state changed in planting. These all went in as SetLines
  // had already shown them, so there is nothing to report.
  EXPECT_TRUE(book_.Apply().empty());
  EXPECT_EQ(Table(), (std::vector<std::uint16_t>{0x100, 0x107, 0x12B}));

  const Json other = book_.SetLines("/elsewhere/nothing.c", Lines({1}));
  EXPECT_EQ(other[0]["message"], "No code of this file is in the line table (its FILE and LINE commands)");
  // A path outside the book's folder can still match by its ending: /x/src/main.c finds the FILE
  // entry src/main.c.
  EXPECT_EQ(book_.SetLines("/x/src/main.c", Lines({36}))[0]["verified"], true);
}

TEST_F(DapBreakpointBook, TheTableFollowsEachKindAndLeavesTheUsersOwnAlone) {
  // Set at the console before the book plants anything, this one must keep its place at the head
  // of the table through all the changes below.
  ASSERT_EQ(ExecuteCommand(session_, "B 200"), err::kOk);
  book_.SetLines("/work/demo/hello.asm", Lines({8, 9}));
  book_.SetFunctions(Json::parse(R"([{"name":"puts"},{"name":"nosuch"}])"));
  book_.SetInstructions(Json::parse(R"([{"instructionReference":"0x0100","offset":3},{"instructionReference":"0x0300"}])"));
  book_.Apply();
  // After the user's own come the lines, then the functions, then the instructions. The unknown
  // name nosuch has no address and adds nothing.
  EXPECT_EQ(Table(), (std::vector<std::uint16_t>{0x200, 0x100, 0x103, 0x12B, 0x300}));
  EXPECT_EQ(book_.FunctionsShown()[1]["message"], "No such symbol: nosuch");

  const auto hit = book_.HitAt({0, 0x103});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->reason, "breakpoint");  // a line and an instruction breakpoint share it
  EXPECT_EQ(hit->ids.size(), 2u);
  EXPECT_EQ(book_.HitAt({0, 0x12B})->reason, "function breakpoint");
  EXPECT_EQ(book_.HitAt({0, 0x300})->reason, "instruction breakpoint");
  EXPECT_FALSE(book_.HitAt({0, 0x200}));  // the user's, not the client's

  // An empty list replaces the earlier one and so takes out the file's breakpoints. 0103 had two
  // owners, a line and an instruction; both have dropped it by the time Apply runs, so it goes.
  // 012B stays for puts.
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
    // Steps of 2 from 4000 give addresses that are all different, so each takes a place of its
    // own, and none of them is the 0100 asked for below.
    std::snprintf(text, sizeof text, "B %X", 0x4000 + 2 * i);
    ASSERT_EQ(ExecuteCommand(session_, text), err::kOk) << text;
  }
  book_.SetLines("/work/demo/hello.asm", Lines({8}));
  // The refusal comes to light only when Apply tries to plant, so it is returned here as a change
  // to what SetLines had shown.
  const std::vector<Json> changed = book_.Apply();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["verified"], false);
  EXPECT_FALSE(changed[0].value("message", "").empty());
  // A refused breakpoint has no claim on its address: a stop at 0100 would not be put down to it.
  EXPECT_FALSE(book_.HitAt({0, 0x100}));
}

// The reasons and ids of the events, for comparing at once.
std::vector<std::pair<std::string, int>> Told(const std::vector<BreakpointBook::Event>& events) {
  std::vector<std::pair<std::string, int>> told;
  // A missing id is read as 0 instead of throwing.
  for (const auto& e : events) told.emplace_back(e.reason, e.breakpoint.value("id", 0));
  return told;
}

// Takes one set of breakpoints through changes from both sides. FollowTable compares the engine's
// table with what the book knows and returns an event for each difference; called again with
// nothing changed, it returns none. A breakpoint keeps its id when the other side takes it over.
TEST_F(DapBreakpointBook, TheConsolesBreakpointsAreToldToTheClientWhichTakesThemOver) {
  ASSERT_EQ(ExecuteCommand(session_, "B 100"), err::kOk);
  ASSERT_EQ(ExecuteCommand(session_, "B 101"), err::kOk);  // within line 8
  const std::vector<BreakpointBook::Event> made = book_.FollowTable();
  ASSERT_EQ(made.size(), 2u);
  const Json& atLine = made[0].breakpoint;
  EXPECT_STREQ(made[0].reason, "new");
  EXPECT_EQ(atLine["verified"], true);
  EXPECT_EQ(atLine["line"], 8);
  EXPECT_EQ(atLine["source"]["path"], "/work/demo/hello.asm");
  EXPECT_EQ(atLine["instructionReference"], "0x0100");
  EXPECT_FALSE(made[1].breakpoint.contains("line"));  // a line there would mean 0100
  EXPECT_EQ(made[1].breakpoint["instructionReference"], "0x0101");
  EXPECT_TRUE(book_.FollowTable().empty());
  const int id = atLine["id"];
  ASSERT_TRUE(book_.HitAt({0, 0x100}));
  EXPECT_EQ(book_.HitAt({0, 0x100})->ids, std::vector<int>{id});

  // The editor adds the one it was told of to the file: the same breakpoint.
  const Json shown = book_.SetLines("/work/demo/hello.asm", Lines({8, 9}));
  EXPECT_EQ(shown[0]["id"], id);
  EXPECT_TRUE(book_.Apply().empty());
  EXPECT_EQ(Table(), (std::vector<std::uint16_t>{0x100, 0x101, 0x103}));
  EXPECT_TRUE(book_.FollowTable().empty());  // the response told of the editor's own
  EXPECT_EQ(book_.HitAt({0, 0x100})->ids, std::vector<int>{id});
  // Taken out in the editor, it leaves the table.
  book_.SetLines("/work/demo/hello.asm", Lines({9}));
  book_.Apply();
  // 0101 stays: it was told to the client without a line, so the file's list does not speak for it
  // and cannot take it out.
  EXPECT_EQ(Table(), (std::vector<std::uint16_t>{0x101, 0x103}));
  EXPECT_TRUE(book_.FollowTable().empty());

  // The console takes out one of the editor's and then the rest.
  const int line9 = book_.LinesShown("/work/demo/hello.asm")[0]["id"];
  // The event kept from the first FollowTable still has the id that 0101 goes by.
  const int other = made[1].breakpoint["id"];
  ASSERT_EQ(ExecuteCommand(session_, "B - 103"), err::kOk);
  EXPECT_EQ(Told(book_.FollowTable()), (std::vector<std::pair<std::string, int>>{{"removed", line9}}));
  EXPECT_TRUE(book_.LinesShown("/work/demo/hello.asm").empty());
  EXPECT_FALSE(book_.HitAt({0, 0x103}));
  // Without an address the command clears the whole table, in which only 0101 is left.
  ASSERT_EQ(ExecuteCommand(session_, "B -"), err::kOk);
  EXPECT_EQ(Told(book_.FollowTable()), (std::vector<std::pair<std::string, int>>{{"removed", other}}));
  EXPECT_FALSE(book_.HitAt({0, 0x101}));
  // The editor's list as it now stands plants nothing again.
  book_.SetLines("/work/demo/hello.asm", Lines({}));
  book_.Apply();
  EXPECT_TRUE(Table().empty());
}

TEST_F(DapBreakpointBook, EveryKindOfTheClientsTakenOutAtOnceIsToldOfEach) {
  book_.SetLines("/work/demo/hello.asm", Lines({28}));
  book_.SetFunctions(Json::parse(R"([{"name":"puts"}])"));
  book_.SetInstructions(Json::parse(R"([{"instructionReference":"0x0170"}])"));
  book_.Apply();
  ASSERT_EQ(ExecuteCommand(session_, "B -"), err::kOk);
  const std::vector<BreakpointBook::Event> gone = book_.FollowTable();
  ASSERT_EQ(gone.size(), 3u);
  for (const auto& e : gone) {
    EXPECT_STREQ(e.reason, "removed");
    EXPECT_EQ(e.breakpoint["verified"], false);
  }
  EXPECT_TRUE(book_.FunctionsShown().empty());
  EXPECT_TRUE(book_.InstructionsShown().empty());
}

TEST_F(DapBreakpointBook, ARefusedBreakpointIsToldOfOnceTheTablePlantsIt) {
  // The console fills the table; the client's next one is refused.
  for (int i = 0; i < Breakpoints::kMaxBreakpoints; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "B %X", 0x4000 + 2 * i);
    ASSERT_EQ(ExecuteCommand(session_, text), err::kOk) << text;
  }
  // Following the table here uses up the events for the console's breakpoints, so that those
  // counted later come only from the changes made after this point.
  EXPECT_EQ(book_.FollowTable().size(), static_cast<std::size_t>(Breakpoints::kMaxBreakpoints));
  book_.SetLines("/work/demo/hello.asm", Lines({8, 10}));
  ASSERT_EQ(book_.Apply().size(), 2u);
  const int id = book_.LinesShown("/work/demo/hello.asm")[0]["id"];

  // The console makes room and sets it itself: the client's is planted.
  ASSERT_EQ(ExecuteCommand(session_, "B - 4000"), err::kOk);
  ASSERT_EQ(ExecuteCommand(session_, "B 100"), err::kOk);
  const std::vector<BreakpointBook::Event> events = book_.FollowTable();
  // Taking out 4000 frees one place, and B 100 fills it. The client's refused breakpoint was
  // waiting for that very address, so it is reported as changed under its old id and not as a new
  // one.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_STREQ(events[0].reason, "removed");
  EXPECT_STREQ(events[1].reason, "changed");
  EXPECT_EQ(events[1].breakpoint["id"], id);
  EXPECT_EQ(events[1].breakpoint["verified"], true);
  EXPECT_FALSE(events[1].breakpoint.contains("message"));
  ASSERT_TRUE(book_.HitAt({0, 0x100}));
  EXPECT_EQ(book_.HitAt({0, 0x100})->ids, std::vector<int>{id});

  // Room made, the client's next request plants the other, which shows as
  // it would have: moved to line 11.
  ASSERT_EQ(ExecuteCommand(session_, "B - 4002"), err::kOk);
  book_.FollowTable();
  // The empty function list adds nothing itself; it stands for a later request, after which Apply
  // tries the waiting line breakpoint again.
  book_.SetFunctions(Json::array());
  const std::vector<Json> changed = book_.Apply();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["line"], 11);
  EXPECT_EQ(changed[0]["message"], "Line 10 has no code: the breakpoint is at line 11");
  EXPECT_TRUE(book_.HitAt({0, 0x107}));
  // Taken out in the editor, both leave the table.
  book_.SetLines("/work/demo/hello.asm", Lines({}));
  book_.Apply();
  // The console took out 4000 and 4002, and both of the editor's have gone again, so the table is
  // two short of full.
  EXPECT_EQ(Table().size(), static_cast<std::size_t>(Breakpoints::kMaxBreakpoints - 2));
}

TEST_F(DapBreakpointBook, MemoryReferencesAreNumbersOrExpressions) {
  // puts + 2 is 012B + 2 = 012D. 0100 - 0100 = 0 is still an address, but FFFF + 1 and 0010 - 17
  // fall outside 0000 to FFFF and are errors; they do not wrap round.
  const struct {
    const char* reference;
    long long offset;
    int want;  // -1: an error
  } cases[] = {{"0x0100", 0, 0x100}, {"puts", 2, 0x12D}, {"0x0100", -0x100, 0}, {"0xFFFF", 1, -1},
               {"0x0010", -17, -1},  {"", 0, -1},       {"nosuch", 0, -1}};
  for (const auto& c : cases) {
    const AddressResult at = ParseMemoryReference(session_, c.reference, c.offset);
    // An address is never negative, so -1 cannot be mistaken for a result.
    EXPECT_EQ(at.error.empty() ? at.address.offset : -1, c.want) << c.reference << " " << at.error;
  }
  EXPECT_EQ(MemoryReference({0, 0x2B}), "0x002B");
}

}  // namespace
}  // namespace quarx::dap
