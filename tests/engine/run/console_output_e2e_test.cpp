// The target program's console output on a qxemu board through the real
// serial driver: it stays in the data window whatever watches are shown
// and whatever the debugger wrote before it, and the capture file gets
// every byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "run_fixture.h"

namespace quarx::testing {
namespace {

class ConsoleOutputE2e : public RunTest {
 protected:
  ConsoleOutputE2e() : RunTest(25, HELLO_PROGRAM) {}
  void SetUp() override {
    OpenBoard();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* name : {"count", "digit", "done"})
      ASSERT_EQ(Run(std::string("DEF ") + name + " " + Hex(At(name))), err::kOk);
  }
  // The data window's rows that hold text, from the top.
  std::vector<std::string> Shown() {
    std::vector<std::string> rows;
    for (int r = 0; r < d().DataWindow.height; ++r)
      if (std::string row = DataRow(r); !row.empty()) rows.push_back(row);
    return rows;
  }
  bool Shows(const std::vector<std::string>& lines) {
    const std::vector<std::string> rows = Shown();
    return std::search(rows.begin(), rows.end(), lines.begin(), lines.end()) != rows.end();
  }
};

TEST_F(ConsoleOutputE2e, OutputStaysBesideAWatchAndInTheCapture) {
  ASSERT_EQ(Run("Capture " + Path("run.cap")), err::kOk);
  ASSERT_EQ(Run("Watch count 1 u"), err::kOk);
  ASSERT_EQ(Run("B done"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  ASSERT_EQ(PC(), At("done"));
  EXPECT_EQ(WatchRow(0), " 1) count = 5.");
  EXPECT_TRUE(Shows({"Inserted breakpoint #1", "Hello 1", "Hello 2", "Hello 3", "Hello 4",
                     "Hello 5", "Bye"}))
      << ::testing::PrintToString(Shown());
  ASSERT_EQ(Run("Capture"), err::kOk);
  EXPECT_EQ(ReadFile(Path("run.cap")),
            "Hello 1\r\nHello 2\r\nHello 3\r\nHello 4\r\nHello 5\r\nBye");
}

// Stopped in the middle of a line, the program goes on with it; after a
// message of the debugger it starts a line of its own.
TEST_F(ConsoleOutputE2e, TextAfterAMessageStartsALineOfItsOwn) {
  ASSERT_EQ(Run("B digit"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_TRUE(Shows({"Inserted breakpoint #1", "Hello"})) << ::testing::PrintToString(Shown());
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_TRUE(Shows({"Inserted breakpoint #1", "Hello 1", "Hello"}))
      << ::testing::PrintToString(Shown());
  ASSERT_EQ(Run("B -"), err::kOk);
  ASSERT_EQ(Run("B done"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_TRUE(Shows({"Hello", "Removed all breakpoints", "Inserted breakpoint #1", "2",
                     "Hello 3"}))
      << ::testing::PrintToString(Shown());
}

}  // namespace
}  // namespace quarx::testing
