// qxemu as a launch starts it: the real program on a pty of its own.
#include "dap/board_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "../support/wait_until.h"

namespace quarx::dap {
namespace {

using quarx::testing::WaitUntil;

// lstat looks at the link itself and not at its target, so a link whose pty has gone still counts
// as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Gone, or a zombie nobody has reaped yet.
bool Ended(pid_t pid) {
  // The stat file begins with the pid, the program name in brackets and the state letter, so the
  // third word read is the state as long as the name has no space in it. If the file is missing
  // the stream fails, and that counts as ended.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  for (int i = 0; i < 3 && stat >> field; ++i) {}
  return !stat || field == "Z";
}

TEST(DapBoardProcess, StartsOnAPrivateLinkAndStopsWithItsFolder) {
  BoardProcess board;
  ASSERT_EQ(board.Start(QXEMU_BINARY, {"--name", "DAPTEST"}, ""), "");
  const std::string link = board.LinkPath();
  EXPECT_TRUE(Exists(link));
  EXPECT_TRUE(board.Running());
  // Taken before Stop, so that the process can still be looked up afterwards.
  const pid_t pid = board.Pid();
  board.Stop();
  EXPECT_TRUE(Ended(pid));
  // The link's path up to its last slash is the private folder, which must go together with the
  // link.
  EXPECT_FALSE(Exists(link.substr(0, link.rfind('/'))));
  EXPECT_FALSE(board.Running());
}

TEST(DapBoardProcess, ABoardThatEndsByItselfIsToldFromOneThatWasStopped) {
  BoardProcess board;
  ASSERT_EQ(board.Start(QXEMU_BINARY, {}, ""), "");
  EXPECT_FALSE(board.EndedByItself());
  ::kill(board.Pid(), SIGKILL);
  EXPECT_TRUE(board.EndedWithin(std::chrono::seconds(10)));
  // A death by signal is given as 128 plus the signal number, as shells do: SIGKILL is 9, so 137.
  EXPECT_EQ(board.ExitCode(), 128 + SIGKILL);
  board.Stop();
  // Stop clears the verdict, even for a board that had ended by itself before the call.
  EXPECT_FALSE(board.EndedByItself());

  // The same object can be started again after Stop. The wait of zero below only asks how things
  // stand now.
  ASSERT_EQ(board.Start(QXEMU_BINARY, {}, ""), "");
  board.Stop();
  EXPECT_FALSE(board.EndedWithin(std::chrono::milliseconds(0)));
}

TEST(DapBoardProcess, ABoardThatCannotStartSaysWhy) {
  BoardProcess board;
  const std::string bad = board.Start(QXEMU_BINARY, {"--no-such-option"}, "");
  // rfind with position 0 can match only at the start, so this is a test for a prefix.
  EXPECT_EQ(bad.rfind("qxemu ended (exit status ", 0), 0u) << bad;
  EXPECT_NE(bad.find("before its link was ready: "), std::string::npos) << bad;
  EXPECT_NE(bad.find("--no-such-option"), std::string::npos) << bad;

  const std::string missing = board.Start("/nonexistent/qxemu", {}, "");
  EXPECT_NE(missing.find("cannot run qxemu: No such file or directory"), std::string::npos) << missing;

  const std::string folder = board.Start(QXEMU_BINARY, {}, "/nonexistent-folder");
  EXPECT_NE(folder.find("cannot enter the launch folder"), std::string::npos) << folder;
}

TEST(DapBoardProcess, TheBoardEndsWhenTheAdapterDies) {
  // The pipe brings the board's pid back from the forked child, whose memory the test cannot see.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t adapter = ::fork();
  if (adapter == 0) {
    BoardProcess* board = new BoardProcess;  // never stopped: the process dies under it
    // A failed start sends -1, which the parent's check for a pid above 0 catches.
    const pid_t pid = board->Start(QXEMU_BINARY, {}, "").empty() ? board->Pid() : -1;
    (void)!::write(fds[1], &pid, sizeof pid);
    ::_exit(0);
  }
  pid_t board = -1;
  ASSERT_EQ(::read(fds[0], &board, sizeof board), static_cast<ssize_t>(sizeof board));
  ::waitpid(adapter, nullptr, 0);
  ASSERT_GT(board, 0);
  // The board is the child of the adapter and not of the test, so waitpid cannot be used on it;
  // its state is polled instead.
  EXPECT_TRUE(WaitUntil([&] { return Ended(board); }));
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace quarx::dap
