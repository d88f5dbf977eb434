// The terminal closes under the real debugger binary (tmux kill-session,
// as when its window is closed): the terminal hangs up, and the program
// must end on its own with the recording, capture and trace files complete,
// whether it was waiting at the prompt or for a running board.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
  // Whatever happened, no debugger is left behind: one still running is
  // killed, and the test fails.
  ~ClosedTerminal() override {
    if (const pid_t pid = DebuggerPid(); pid > 0 && ::kill(pid, 0) == 0) {
      ::kill(pid, SIGKILL);
      ADD_FAILURE() << "the debugger (pid " << pid << ") was still running; killed";
      ExitStatus();  // its shell reaps it and writes the status
    }
    std::filesystem::remove_all(dir);
  }

  // How the hang-up reaches the debugger.
  enum class Hangup {
    // As for a program started from a shell: the debugger is in the
    // terminal's foreground process group, and when the session's leader
    // exits after the hang-up, the kernel sends that group SIGHUP and then
    // SIGCONT, at whatever point of the debugger's own exit that falls.
    // The sanitizers' leak check at exit stops the threads with ptrace, and
    // a SIGCONT that comes meanwhile discards the stop the attach sent: the
    // check then waits for that stop for ever, spinning.  It cannot work on
    // this path, so it is off for the debugger here.
    kWithSignals,
    // In a session of its own (setsid): no signal comes, and only the
    // terminal itself shows that it has gone.  The leak check stays on.
    kTerminalOnly,
  };

  // The debugger in the test's directory, started by a script whose shell
  // ignores the hang-up itself, waits for it and writes its exit status.
  // The debugger's shell writes its process id first and becomes it.
  std::string Command(const std::string& options, const std::string& environment = "",
                      Hangup hangup = Hangup::kWithSignals) {
    const std::filesystem::path script = dir / "run.sh";
    std::ofstream out(script);
    out << "trap '' HUP\ncd '" << dir.string() << "'\n";
    if (hangup == Hangup::kWithSignals)
      out << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"; export ASAN_OPTIONS\n";
    out << "sh -c 'echo $$ > pid && exec " << (hangup == Hangup::kTerminalOnly ? "setsid " : "")
        << "env " << environment << " " << QUARX_BINARY << " " << options << "'\necho $? > status\n";
    return "sh " + script.string();
  }
  pid_t DebuggerPid() {
    std::ifstream in(dir / "pid");
    pid_t pid = -1;
    return in >> pid ? pid : -1;
  }

  // Types a line and waits until an Echo after it shows it has run.
  void Enter(TmuxSession& tmux, const std::string& line) {
    tmux.Type(line);
    tmux.SendKeys({"Enter"});
  }
  void Sync(TmuxSession& tmux, const std::string& marker) {
    Enter(tmux, "Echo " + marker);
    ASSERT_TRUE(tmux.WaitForRow(marker));
  }

  // The exit status the debugger left, once it has ended, or -1 if it does
  // not end within a bound far above the time it needs (a failure, not a
  // measurement: the destructor kills it).
  int ExitStatus() { return WaitForStatusFile(dir / "status", 30s); }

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
  EXPECT_EQ(ExitStatus(), 128 + SIGHUP);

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
  // The program's Q on a row of its own: the debugger has taken it from the
  // line and shown it.  (Any Q would not do: the greeting's "Quarx" is one.)
  ASSERT_TRUE(tmux.WaitForRow("Q")) << ReadFile(dir / "cap.txt");

  // The program never stops on its own: only the hang-up ends the wait.
  tmux.KillSession();
  EXPECT_EQ(ExitStatus(), 128 + SIGHUP);
  EXPECT_EQ(ReadFile(dir / "rec.cmd"),
            "Capture cap.txt\nFill 200 8 A5\nDump 200 8\nEcho before the run\nGo\n");
  const std::string captured = ReadFile(dir / "cap.txt");
  EXPECT_NE(captured.find("A5 A5 A5 A5 A5 A5 A5 A5"), std::string::npos) << captured;
  EXPECT_EQ(captured.back(), 'Q') << captured;
  EXPECT_GE(board.Take().Count("runs"), 1);
}

// A Load from a file that is still being written (a pipe the test feeds):
// the terminal closes while the Load waits for its next record.  The
// program reads no keys meanwhile and, in a session of its own, gets no
// signal; it must still leave at the next record, long before the file's
// end, which never comes.
TEST_F(ClosedTerminal, DuringALoadTheProgramLeavesAtTheNextRecord) {
  const std::filesystem::path records = dir / "records.hex";
  ASSERT_EQ(::mkfifo(records.c_str(), 0600), 0);
  // Open for reading as well, so that neither side's open blocks.
  const int feed = ::open(records.c_str(), O_RDWR);
  ASSERT_GE(feed, 0);
  auto send = [feed](unsigned address, unsigned value) {
    char line[32];
    const unsigned sum = 1 + (address >> 8) + (address & 0xFF) + value;
    const int n = std::snprintf(line, sizeof line, ":01%04X00%02X%02X\n", address, value, -sum & 0xFF);
    return ::write(feed, line, static_cast<std::size_t>(n)) == n;
  };
  auto unread = [feed] {
    int n = -1;
    return ::ioctl(feed, FIONREAD, &n) == 0 ? n : -1;
  };
  {
    TmuxSession tmux(Command("COM0=0", "", Hangup::kTerminalOnly));
    if (!tmux.Available()) {
      ::close(feed);
      GTEST_SKIP() << "tmux is not installed";
    }
    ASSERT_TRUE(tmux.WaitFor("F1=help"));
    Enter(tmux, "Load records.hex");  // in the directory the debugger started in
    ASSERT_TRUE(send(0x100, 0x3E));
    // Once the debugger has taken the first record, it is inside the Load.
    ASSERT_TRUE(WaitUntil([&] { return unread() == 0; }, 30s)) << unread();

    tmux.KillSession();
    ASSERT_TRUE(send(0x101, 0x51));
    EXPECT_EQ(ExitStatus(), 128 + SIGHUP);
  }
  ::close(feed);  // the end of the file, for a debugger that would wait for it
}

}  // namespace
}  // namespace quarx::testing
