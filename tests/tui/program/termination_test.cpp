// Long commands stop between blocks when the terminal hangs up, although
// they read no keys and no signal comes: the debugger's console input is a
// real pty whose master side closes under it.
#include "tui/termination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "../../support/debugger_test.h"

namespace quarx::testing {
namespace {

// A memory console whose input is the slave side of a pty, as a terminal
// console's is; HangUp closes the master, as a closed terminal window does.
class PtyConsole : public MemoryConsole {
 public:
  PtyConsole(int rows, int columns) : MemoryConsole(rows, columns) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
      slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PtyConsole() override {
    HangUp();
    if (slave_ >= 0) ::close(slave_);
  }
  int InputFd() const override { return slave_; }
  void HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1, slave_ = -1;
};

class HungUpTerminal : public DebuggerTest<PtyConsole> {
 protected:
  HungUpTerminal() : DebuggerTest("termination") {}
  void SetUp() override {
    ASSERT_GE(console->InputFd(), 0);
    InstallTerminationHandlers();
    OpenSimulation();
  }
  void TearDown() override {
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    TerminateFlag = 0;
  }
};

TEST_F(HungUpTerminal, LongCommandsStopAtTheirFirstBlock) {
  const std::string hex = Path("five.hex");
  ASSERT_EQ(Run("Fill 100 10 5"), err::kOk);
  ASSERT_EQ(Run("Save " + hex + " 100 10"), err::kOk);
  ASSERT_EQ(Run("Fill 100 10 0"), err::kOk);
  EXPECT_FALSE(StopRequested(d())) << "a terminal that is there";

  console->HangUp();
  const std::string lines[] = {"Fill 2000 400 AA", "Copy 100 400 3000", "Checksum 0 400",
                               "Dump 0 100",       "Save " + Path("new.hex") + " 0 100",
                               "Load " + hex};
  for (const std::string& line : lines) {
    EXPECT_EQ(Run(line), err::kAborted) << line;
    EXPECT_EQ(TerminateFlag, SIGHUP) << line;
    TerminateFlag = 0;
    BreakFlag = 0;
  }
  EXPECT_EQ(Read(0x2000, 1)[0], 0) << "Fill wrote";
  EXPECT_EQ(Read(0x3000, 1)[0], 0) << "Copy wrote";
  EXPECT_EQ(Read(0x100, 1)[0], 0) << "Load wrote";
}

}  // namespace
}  // namespace quarx::testing
