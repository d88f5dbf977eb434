// The real debugger binary in a real terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tmux_session.h"

namespace quarx::e2e {
namespace {

TEST(StartupE2E, UnknownOptionPrintsUsageAndFails) {
  int status = 0;
  std::string out = RunCaptured(std::string(QUARX_BINARY) + " COM1 </dev/null", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("Quarx: remote debugger version 2.5.  Z80/Z180 subversion 2.5"), std::string::npos);
  EXPECT_NE(out.find("\nUnknown option: COM1\n\nQuarx command line options:\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Colors and other options may be set in QUARX.CFG"), std::string::npos);
}

// --help and --version answer on standard output and succeed, whatever
// else is on the command line; the usage text ends its last line.
TEST(StartupE2E, HelpAndVersionAnswerAndSucceed) {
  const std::string banner = "Quarx: remote debugger version 2.5.  Z80/Z180 subversion 2.5";
  struct Case {
    const char* options;
    std::string first, last;  // the output's first and last lines
  } cases[] = {
      {"--version", banner, banner},
      {"COM1=9600 --version --help", banner, banner},
      {"--help", "Usage: quarx [COMx=baud] [LINES=n] [SHOW=1] [@cmdfile]",
       "  Colors and other options may be set in QUARX.CFG"},
  };
  for (const Case& c : cases) {
    int status = -1;
    // No port is opened: the one named does not exist.
    const std::string out = RunCaptured("QUARX_COM1=/nonexistent " + std::string(QUARX_BINARY) +
                                            " " + c.options + " </dev/null",
                                        &status);
    EXPECT_EQ(status, 0) << c.options;
    EXPECT_EQ(out.substr(0, out.find('\n')), c.first) << out;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n') << c.options;
    const std::string body = out.substr(0, out.size() - 1);
    EXPECT_EQ(body.substr(body.rfind('\n') + 1), c.last) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '('), std::count(out.begin(), out.end(), ')'))
        << out;
  }
  TmuxSession tmux(std::string(QUARX_BINARY) + " --help");
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  EXPECT_EQ(tmux.Wait(), 0);
  EXPECT_TRUE(tmux.WaitFor("  --help to show this text, --version to show the version"));
  EXPECT_TRUE(tmux.WaitFor("(number of display lines: n=25, 43, or 50)"));
}

// A port that cannot be opened ends the start-up with the device and the
// system's reason; a device the user may not open says who may.
TEST(StartupE2E, PortThatCannotOpenNamesDeviceAndReason) {
  const std::string locked = ::testing::TempDir() + "quarx-locked-" + std::to_string(getpid());
  std::ofstream(locked).put('x');
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  // Permissions do not bind root: the program then runs as nobody.
  const bool root = geteuid() == 0;
  const std::string asUser = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string fatal = "\nFatal error: Can't init comm port: ";
  struct Case {
    std::string command;
    std::string message;  // all that follows the banner
  } cases[] = {
      {"QUARX_COM1=/nonexistent " + std::string(QUARX_BINARY) + " COM1=57600",
       fatal + "/nonexistent: No such file or directory\n"},
      {std::string(QUARX_BINARY) + " COM9=0",
       fatal + "COM9 is no port (COM0 is the built-in simulation, COM1 to COM4 serial ports)\n"},
      {"QUARX_COM2=" + locked + " " + asUser + QUARX_BINARY + " COM2=9600",
       fatal + locked +
           ": Permission denied (serial devices are for members of group dialout: sudo usermod "
           "-aG dialout $USER, then log in again)\n"},
  };
  int dropped = -1;
  if (root) RunCaptured(asUser + QUARX_BINARY + " --version", &dropped);
  const bool canDrop = !root || dropped == 0;
  for (const Case& c : cases) {
    if (c.command.find("QUARX_COM2") == 0 && !canDrop) continue;
    int status = 0;
    const std::string out = RunCaptured(c.command + " </dev/null", &status);
    EXPECT_EQ(out, "\nQuarx: remote debugger version 2.5.  Z80/Z180 subversion 2.5" + c.message)
        << c.command;
    EXPECT_EQ(status, 1) << c.command;
  }
  TmuxSession tmux("QUARX_COM1=/nonexistent " + std::string(QUARX_BINARY) + " COM1=57600");
  if (tmux.Available()) {
    EXPECT_EQ(tmux.Wait(), 1);
    EXPECT_TRUE(tmux.WaitFor(
        "Fatal error: Can't init comm port: /nonexistent: No such file or directory"));
  }
  std::remove(locked.c_str());
}

// Started with nothing chosen, the debugger tries COM1; when nothing
// answers there it says which device that was and what to use instead.
TEST(StartupE2E, SilentDefaultPortSaysWhichDeviceAndWhatElse) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string device = ptsname(master);
  // A directory without QUARX.CFG, so the defaults hold.
  const std::string dir = ::testing::TempDir() + "quarx-silent-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  TmuxSession tmux("sh -c 'cd " + dir + " && QUARX_COM1=" + device + " exec " + QUARX_BINARY + "'");
  if (!tmux.Available()) {
    close(master);
    rmdir(dir.c_str());
    GTEST_SKIP() << "tmux is not installed";
  }
  EXPECT_TRUE(tmux.WaitFor("No response from target", std::chrono::seconds(15)));
  EXPECT_TRUE(tmux.WaitFor("COM1 is " + device + " at 19200 baud."));
  EXPECT_TRUE(
      tmux.WaitFor("Use COM0=0 for the built-in simulation, or QUARX_COM1=device for a board."));
  tmux.Type("Quit");
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.Wait(std::chrono::seconds(15)), 0);
  close(master);
  rmdir(dir.c_str());
}

TEST(StartupE2E, LayoutPromptErrorBoxAndQuit) {
  TmuxSession tmux(std::string(QUARX_BINARY) + " COM0=0");
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  std::vector<std::string> screen = tmux.Screen();
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[23].substr(0, 1), ">");
  EXPECT_EQ(screen[24].find("F1=help F2=dump"), 0u);
  EXPECT_NE(screen[3].find("\u2500\u2500\u2500"), std::string::npos);

  tmux.Type("Echo hello");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("hello"));

  tmux.Type("Dum 100");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(">Dum 100<"));
  EXPECT_TRUE(tmux.WaitFor("Unknown command"));
  tmux.SendKeys({"Enter"});

  tmux.SendKeys({"Up"});  // history brings the last line back
  ASSERT_TRUE(tmux.WaitFor(">Dum 100"));
  tmux.SendKeys({"Escape"});
  // Esc empties the line.  Only once it has, is the Esc taken as a key of
  // its own, so the Q that follows cannot be read as Alt-Q.
  ASSERT_TRUE(tmux.WaitUntil([](const std::vector<std::string>& rows) {
    return rows.size() == 25 && rows[23].rfind('>', 0) == 0 &&
           rows[23].find_first_not_of(' ', 1) == std::string::npos;
  }));
  tmux.Type("Quit");
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.Wait(), 0);
}

// The shell gets the terminal back below what it showed before the screen
// came up; the debugger's note to the user stands on a line of its own.
TEST(StartupE2E, DosShellNoteIsNotWrittenOverOldText) {
  TmuxSession tmux("SHELL=/bin/sh " + std::string(QUARX_BINARY) + " COM0=0");
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  tmux.Type("DOS");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Type exit to return to Quarx"));
  bool alone = false;
  for (std::string line : tmux.Screen()) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (line == "Type exit to return to Quarx") alone = true;
  }
  EXPECT_TRUE(alone);
  tmux.Type("exit");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  tmux.Type("Quit");
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.Wait(), 0);
}

}  // namespace
}  // namespace quarx::e2e

namespace quarx::e2e {
namespace {

// SIGTERM and a hang-up end the program through its exit actions: the
// terminal comes back, a recording holds every line, the status tells why.
TEST(StartupE2E, TerminationSignalsLeaveCleanly) {
  struct Case {
    const char* signal;
    int status;
    const char* message;
  } cases[] = {{"TERM", 128 + 15, "ended by SIGTERM"}, {"HUP", 128 + 1, "the terminal hung up"}};
  for (const Case& c : cases) {
    std::string dir = ::testing::TempDir();
    std::string pidFile = dir + "quarx_" + c.signal + ".pid";
    std::string rec = dir + "quarx_" + c.signal + ".cmd";
    std::remove(rec.c_str());
    TmuxSession tmux("sh -c 'echo $$ > " + pidFile + "; exec " + QUARX_BINARY + " COM0=0'");
    if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(tmux.WaitFor("F1=help"));
    tmux.Type("Record " + rec);
    tmux.SendKeys({"Enter"});
    tmux.Type("Echo kept");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForRow("kept"));  // run and recorded, not only typed
    int ignored;
    RunCaptured(std::string("kill -") + c.signal + " $(cat " + pidFile + ")", &ignored);
    EXPECT_EQ(tmux.Wait(), c.status) << c.signal;
    EXPECT_TRUE(tmux.WaitFor(c.message)) << c.signal;
    std::ifstream in(rec);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Echo kept\n") << c.signal;
  }
}

}  // namespace
}  // namespace quarx::e2e
