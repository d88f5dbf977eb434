// Expect as a command line: values and memory that match pass silently,
// a difference fails the line naming what was found and what was expected.
#include "run_fixture.h"

namespace quarx::testing {
namespace {

class ExpectTest : public RunCommandsTest {
 protected:
  ExpectTest() {
    board->registers[reg::kHL] = 0x34;
    board->registers[reg::kHL + 1] = 0x12;
    board->registers[reg::kAF + 1] = 0x42;  // A
    EXPECT_EQ(Run("Register"), err::kOk);
    EXPECT_EQ(Run("Define count 8002"), err::kOk);
    Put(0x8000, {0x01, 0x02, 0x03});
  }
  // The text of a failed line.
  std::string Problem(const std::string& line) {
    const Status status = Run(line);
    return status == err::kOk ? "" : ErrorMessage(status);
  }
};

TEST_F(ExpectTest, ValuesCompareAsSixteenBitExpressions) {
  const struct {
    const char* line;
    const char* problem;  // empty: the line succeeds
  } cases[] = {
      {"Expect HL 1234", ""},
      {"expect hl 1000+234", ""},
      {"Expect 'A 42", ""},
      {"Expect 'A 66.", ""},
      {"Expect count 8002", ""},
      {"Expect HL-1234 0", ""},
      {"Expect 2:100 100", ""},  // the page is no part of a value
      {"Expect HL 42", "Expect: HL is 1234, expected 0042"},
      {"Expect 'A 43", "Expect: 'A is 0042, expected 0043"},
      {"Expect count+1 count", "Expect: count+1 is 8003, expected 8002"},
      {"Expect HL 1234 5", "Expect: more than one value after HL"},
      {"Expect HL", "Operand missing"},
      {"Expect", "Operand missing"},
      {"Expect nowhere 0", "No such symbol"},
  };
  for (const auto& c : cases) EXPECT_EQ(Problem(c.line), c.problem) << c.line;
}

TEST_F(ExpectTest, MemoryComparesTheTargetsBytes) {
  const struct {
    const char* line;
    const char* problem;
  } cases[] = {
      {"Expect memory 8000 1 2 3", ""},
      {"Expect Memory count 3", ""},
      {"Expect MEMORY 8000 1,2", ""},
      {"Expect memory 8000 1 2 4", "Expect: memory at 8000 is 01 02 03, expected 01 02 04"},
      {"Expect memory count 0", "Expect: memory at 8002 is 03, expected 00"},
      {"Expect memory 8000 1 2 103", "Expect: 103 is 0103, not a byte"},
      {"Expect memory 8000", "Operand missing"},
      {"Expect memory", "Operand missing"},
      {"Expect memory 8000 1 x", "No such symbol"},
  };
  for (const auto& c : cases) {
    d().link().ForgetMemory();  // each line's read reaches the board
    EXPECT_EQ(Problem(c.line), c.problem) << c.line;
  }
  EXPECT_EQ(board->CountOf(req::kReadMem), 5);  // only the complete lines read the target
}

// A long comparison names its first difference and the bytes from there.
TEST_F(ExpectTest, ALongDifferenceShowsFromItsFirstByte) {
  Put(0x9000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA, 0xB, 0xC});
  EXPECT_EQ(Problem("Expect memory 9000 0 1 2 3 4 5 6 7 8 9 EE B C"),
            "Expect: memory at 900A is 0A 0B 0C, expected EE 0B 0C");
}

// Success adds nothing to the data window; a silent target fails the line.
TEST_F(ExpectTest, MatchesPrintNothingAndTargetErrorsAreTheStatus) {
  EXPECT_EQ(Run("Echo before"), err::kOk);
  EXPECT_EQ(Run("Expect memory 8000 1"), err::kOk);
  EXPECT_EQ(Run("Expect HL 1234"), err::kOk);
  EXPECT_EQ(LastDataLine(), "before");
  board->silent = true;
  d().link().ForgetMemory();
  EXPECT_EQ(Run("Expect memory 8000 1"), err::kNoResponse);
}

}  // namespace
}  // namespace quarx::testing
