// Step out and the call stack against a qxemu board on a pty: recursion
// three activations deep, and a chain of calls through an RST.
#include <gtest/gtest.h>

#include "../engine/run/run_fixture.h"
#include "../support/status_text.h"
#include "tui/dialogs.h"

namespace quarx::testing {
namespace {

class CallStack : public RunTest {
 protected:
  CallStack() : RunTest(40, BREAKPOINTS_PROGRAM) {}
  void SetUp() override { OpenBoard(); }
  std::uint16_t SP() { return d().regs().Word(reg::kSP); }
  // The program's labels as symbols of the debugger.
  void DefineLabels() {
    for (const auto& [name, value] : labels) ASSERT_EQ(Run("DEF " + name + " " + Hex(value)), err::kOk);
  }
  // The data window's lines from the one that starts with text.
  std::vector<std::string> LinesFrom(const std::string& text) {
    std::vector<std::string> lines;
    for (int r = 0; r < d().DataWindow.height; ++r) {
      std::string line = DataRow(r);
      if (line.rfind(text, 0) == 0) lines.clear();
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(CallStack, ReturnFromARecursiveRoutineStopsAtItsOwnCaller) {
  // The second activation, on its way into the third: both return to
  // recurse_return, the third first and deeper.
  ASSERT_EQ(Run("B " + Hex(At("recurse")) + " IF 'A = 2"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  ASSERT_EQ(PC(), At("recurse"));
  const std::uint16_t entrySP = SP();
  ASSERT_EQ(Run("B -"), err::kOk);

  ASSERT_EQ(Run("Return"), err::kOk);
  EXPECT_EQ(PC(), At("recurse_return"));
  EXPECT_EQ(SP(), entrySP + 2);  // not the third activation's return, 4 bytes deeper
  // The first activation's own return goes back to main.
  ASSERT_EQ(Run("RET"), err::kOk);
  EXPECT_EQ(PC(), At("after_recurse"));
  EXPECT_EQ(SP(), 0xFF00);
}

TEST_F(CallStack, StackListsCallAndRestartFrames) {
  DefineLabels();
  ASSERT_EQ(Run("B leaf_stop"), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  ASSERT_EQ(PC(), At("leaf_stop"));
  ASSERT_EQ(Run("Stack"), err::kOk);
  EXPECT_EQ(LinesFrom("Stack from SP"), (std::vector<std::string>{
                                            "Stack from SP FEF8:",
                                            "#1) 000C rst08_ret, CALL at 0009",
                                            "#2) 0127 middle_ret, RST at 0126",
                                            "#3) 0125 outer_ret, CALL at 0122",
                                            "#4) 0118 after_outer, CALL at 0115",
                                        }));

  // And Return takes the innermost frame: back into the RST routine.
  ASSERT_EQ(Run("Return"), err::kOk);
  EXPECT_EQ(PC(), At("rst08_ret"));
  ASSERT_EQ(Run("Stack"), err::kOk);
  EXPECT_EQ(LinesFrom("Stack from SP").size(), 4u);  // the header and three frames
}

// The full-screen program's list of frames: the chosen one's call goes
// into the viewer; a number no frame has is refused in its field.
TEST_F(CallStack, TheStackDialogShowsTheChosenFramesCall) {
  ASSERT_EQ(Run("B " + Hex(At("leaf_stop"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  console->keepScreens = true;
  console->PushKeys("9\r");  // no such frame: the error box, Enter closes it
  console->PushKeys("\r");
  console->PushKeys("\b2\r");
  ASSERT_EQ(StackDialog(d()), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_NE(console->FindScreen("No such frame"), nullptr);
  EXPECT_NE(console->FindScreen("#4) 0118"), nullptr);
  EXPECT_EQ(std::string(d().CommandBuffer), "Source 0126");  // the RST in middle
}

TEST_F(CallStack, WithoutACallerReturnSaysSo) {
  SetPC("main");
  EXPECT_EQ(ComposedError(Run("Return")), "Return: No caller found on the stack");
  EXPECT_EQ(PC(), At("main"));
  ASSERT_EQ(Run("Stack"), err::kOk);
  EXPECT_EQ(LastDataLine(), "Stack from SP FF00: no caller found");
}

}  // namespace
}  // namespace quarx::testing
