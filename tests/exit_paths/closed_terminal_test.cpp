// The terminal closes under the real debugger binary (tmux kill-session,
// as when its window is closed): the terminal hangs up, and the program
// must end on its own with the recording, capture and trace files complete,
// whether it was waiting at the prompt or for a running board.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"
#include "exit_paths/qxemu_process.h"

namespace quarx::testing {
namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ClosedTerminal : public ::testing::Test {
 protected:
  ClosedTerminal() {
    dir = std::filesystem::temp_directory_path() /
          ("quarx-closed-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  ~ClosedTerminal() override { std::filesystem::remove_all(dir); }

  // The debugger in the test's directory; a shell that ignores the hang-up
  // itself waits for it and writes its exit status.
  std::string Command(const std::string& options, const std::string& environment = "") {
    return "sh -c 'cd " + dir.string() + " && trap \"\" HUP; " + environment + " " +
           QUARX_BINARY + " " + options + "; echo $? > " + (dir / "status").string() + "'";
  }

  // Types a line and waits until an Echo after it shows it has run.
  void Enter(TmuxSession& tmux, const std::string& line) {
    tmux.Type(line);
    tmux.SendKeys({"Enter"});
  }
  void Sync(TmuxSession& tmux, const std::string& marker) {
    Enter(tmux, "Echo " + marker);
    ASSERT_TRUE(tmux.WaitFor(marker));
  }

  // The exit status the debugger left, once it has ended.
  int ExitStatus(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      std::ifstream in(dir / "status");
      int status;
      if (in >> status) return status;
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

  std::filesystem::path dir;
};

TEST_F(ClosedTerminal, AtThePromptEveryFileIsComplete) {
  TmuxSession tmux(Command("COM0=0"));
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  const std::string lines[] = {"Capture cap.txt", "Fill 100 10 3E", "Dump 100 10",
                               "Trace run.trc",   "Step",           "Step",
                               "Step"};
  Enter(tmux, "Record rec.cmd");
  for (const std::string& line : lines) Enter(tmux, line);
  Sync(tmux, "ready");

  tmux.KillSession();
  EXPECT_EQ(ExitStatus(5s), 128 + SIGHUP);

  std::string recorded;
  for (const std::string& line : lines) recorded += line + "\n";
  EXPECT_EQ(ReadFile(dir / "rec.cmd"), recorded + "Echo ready\n");
  EXPECT_NE(ReadFile(dir / "cap.txt").find("3E 3E 3E 3E 3E 3E 3E 3E"), std::string::npos)
      << ReadFile(dir / "cap.txt");
  // The trace: its header, then the state at the start and after each step.
  const std::string trace = ReadFile(dir / "run.trc");
  ASSERT_GE(trace.size(), 3u);
  const std::size_t record = static_cast<unsigned char>(trace[1]) | static_cast<unsigned char>(trace[2]) << 8;
  EXPECT_EQ(record, 28u);
  EXPECT_EQ(trace.size(), 3 + 120 + 4 * record);
}

// The board's program prints a Q on its console and loops; the terminal
// closes during the run.  The hang-up ends the wait for the stop frame as
// Ctrl-C would, and the program leaves with its files complete: the dump
// before the run and the program's output are in the capture.
TEST_F(ClosedTerminal, DuringARunTheProgramLeavesWithItsFiles) {
  // LD A,'Q'; OUT (10),A; JR $
  std::ofstream((dir / "loop.bin").string(), std::ios::binary).write("\x3E\x51\xD3\x10\x18\xFE", 6);
  QxemuProcess board(QXEMU_BINARY, dir,
                     {"--bin", (dir / "loop.bin").string() + "@0x100", "--pc", "0x100"});
  TmuxSession tmux(Command("COM1=57600", "QUARX_COM1=" + board.link()));
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  Enter(tmux, "Record rec.cmd");
  Enter(tmux, "Capture cap.txt");
  Enter(tmux, "Fill 200 8 A5");
  Enter(tmux, "Dump 200 8");
  Sync(tmux, "before the run");
  Enter(tmux, "Go");
  ASSERT_TRUE(tmux.WaitFor("(RUNNING)"));
  ASSERT_TRUE(tmux.WaitFor("Q"));
  std::this_thread::sleep_for(300ms);

  const auto closed = std::chrono::steady_clock::now();
  tmux.KillSession();
  EXPECT_EQ(ExitStatus(5s), 128 + SIGHUP);
  EXPECT_LT(std::chrono::steady_clock::now() - closed, 3s);
  EXPECT_EQ(ReadFile(dir / "rec.cmd"),
            "Capture cap.txt\nFill 200 8 A5\nDump 200 8\nEcho before the run\nGo\n");
  const std::string captured = ReadFile(dir / "cap.txt");
  EXPECT_NE(captured.find("A5 A5 A5 A5 A5 A5 A5 A5"), std::string::npos) << captured;
  EXPECT_EQ(captured.back(), 'Q') << captured;
  EXPECT_GE(board.Take().Count("runs"), 1);
}

}  // namespace
}  // namespace quarx::testing
