// The two demos, run the way the README tells a newcomer to: examples/run
// builds the program and its command file in a scratch folder, starts a
// qxemu board on a private link and the debugger on it.  The assembler demo
// runs to a breakpoint with its output in view; the C demo walks main by
// Next, one C line at a time.  After Quit nothing is left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/wait_until.h"

namespace quarx::e2e {
namespace {

namespace fs = std::filesystem;

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = fs::path(::testing::TempDir()) /
              ("quarx-demos-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(scratch);
  }
  // A test that failed leaves its terminal to the destructor, which hangs
  // it up; the demo's script then takes its board and folder away itself.
  // Wait for that before removing what is left, so the two never race.
  void TearDown() override {
    quarx::testing::WaitUntil([this] { return fs::is_empty(scratch); });
    fs::remove_all(scratch);
  }

  // The demo in a terminal of its own; its scratch folder goes in ours.
  std::unique_ptr<TmuxSession> Start(const std::string& demo) {
    return std::make_unique<TmuxSession>("env TMPDIR=" + scratch.string() +
                                         " QUARX_BUILD=" QUARX_BUILD_DIR " " EXAMPLES_DIR
                                         "/run " + demo);
  }
  static void Enter(TmuxSession& tmux, const std::string& line) {
    tmux.Type(line);
    tmux.SendKeys({"Enter"});
  }
  // Polls until the screen satisfies the predicate (ten seconds at most:
  // the first screen waits for a compiler run).
  static bool Until(TmuxSession& tmux, const TmuxSession::ScreenTest& holds) {
    return tmux.WaitUntil(holds, std::chrono::seconds(10));
  }
  // The PC field of the register window: the seventh value of its row.
  static std::string PC(const std::vector<std::string>& screen) {
    if (screen.size() < 3) return "";
    std::istringstream fields(screen[2]);
    std::string field;
    for (int i = 0; i < 7 && fields >> field; ++i) {
    }
    return field;
  }
  // The viewer row that starts with the PC's address.
  static std::string PCLine(const std::vector<std::string>& screen) {
    const std::string pc = PC(screen);
    if (pc.empty()) return "";
    for (std::size_t r = 4; r + 2 < screen.size(); ++r)
      if (screen[r].rfind("   " + pc, 0) == 0) return screen[r];
    return "";
  }
  void QuitAndCheckNothingIsLeft(std::unique_ptr<TmuxSession> tmux) {
    Enter(*tmux, "Quit");
    EXPECT_EQ(tmux->Wait(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(fs::is_empty(scratch)) << "the demo's scratch folder was left behind";
  }

  fs::path scratch;
};

TEST_F(DemoTest, AssemblerDemoStopsAtABreakpointWithItsOutputInView) {
  auto tmux = Start("asm");
  if (!tmux->Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux->WaitFor("File hello.asm line 8 of", std::chrono::seconds(10)));
  Enter(*tmux, "Break done");
  Enter(*tmux, "Go");
  ASSERT_TRUE(Until(*tmux, [](const std::vector<std::string>& screen) {
    return PC(screen) == "0128";
  }));
  std::string shown;
  for (const std::string& row : tmux->Screen()) shown += row + "\n";
  for (int n = 1; n <= 5; ++n)
    EXPECT_NE(shown.find("Hello " + std::to_string(n)), std::string::npos) << shown;
  EXPECT_NE(shown.find("(breakpoint #1)"), std::string::npos) << shown;
  EXPECT_NE(PCLine(tmux->Screen()).find("done:   halt"), std::string::npos) << shown;
  QuitAndCheckNothingIsLeft(std::move(tmux));
}

TEST_F(DemoTest, CDemoStepsThroughMainByNext) {
  auto tmux = Start("c");
  if (!tmux->Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux->WaitFor("File crt0.s line", std::chrono::seconds(20)));
  Enter(*tmux, "Break _main");
  Enter(*tmux, "Go");
  const std::vector<std::string> lines = {"total = 0;", "print_text(\"Hello from C\\r\\n\");",
                                          "for (i = 1; i <= 5; i++) {", "total += square(i);"};
  std::string before = "0000";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) Enter(*tmux, "Next");
    ASSERT_TRUE(Until(*tmux, [&](const std::vector<std::string>& screen) {
      return PC(screen) != before && PCLine(screen).find(lines[i]) != std::string::npos;
    })) << "no stop on the line " << lines[i] << "; PC line: " << PCLine(tmux->Screen());
    before = PC(tmux->Screen());
  }
  EXPECT_TRUE(tmux->WaitFor("Hello from C"));
  QuitAndCheckNothingIsLeft(std::move(tmux));
}

// Run to the end under a watch of the running sum: every line the program
// printed stays in view below the watch, which shows the final sum.
TEST_F(DemoTest, CDemoOutputStaysBelowAWatch) {
  auto tmux = Start("c");
  if (!tmux->Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux->WaitFor("File crt0.s line", std::chrono::seconds(20)));
  Enter(*tmux, "Watch _total 1 I");
  Enter(*tmux, "Go");
  const std::vector<std::string> printed = {"Hello from C", "total 1",  "total 5",
                                            "total 14",     "total 30", "total 55"};
  auto shown = [](const std::vector<std::string>& screen) {
    std::string text;
    for (const std::string& row : screen)
      text += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    return text;
  };
  std::string output;
  for (const std::string& line : printed) output += "\n" + line;
  EXPECT_TRUE(Until(*tmux, [&](const std::vector<std::string>& screen) {
    const std::string text = shown(screen);
    const std::size_t watch = text.find("\n 1) _total = 55.\n");
    return watch != std::string::npos && text.find(output) > watch &&
           text.find(output) != std::string::npos;
  })) << shown(tmux->Screen());
  QuitAndCheckNothingIsLeft(std::move(tmux));
}

// The batch example needs no terminal: the script's exit status is the
// batch run's, and its output says the test passed.
TEST_F(DemoTest, TheBatchExamplePassesThroughTheScript) {
  int status = -1;
  const std::string out = RunCaptured("env TMPDIR=" + scratch.string() +
                                          " QUARX_BUILD=" QUARX_BUILD_DIR " " EXAMPLES_DIR "/run batch",
                                      &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Stopped at 0125 (breakpoint #1) in sum.asm line 28\nsum.asm passed\n"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(scratch)) << "the example's scratch folder was left behind";
}

TEST_F(DemoTest, AnUnknownDemoIsRefusedWithItsUsage) {
  int status = 0;
  const std::string out = RunCaptured(EXAMPLES_DIR "/run cobol", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("usage: examples/run asm|c"), std::string::npos) << out;
}

}  // namespace
}  // namespace quarx::e2e
