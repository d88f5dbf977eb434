// The real debugger binary in a real terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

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
  // Leave the Esc time to stand alone, so it is not read as Alt-Q.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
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
  ASSERT_TRUE(tmux.WaitFor("Type EXIT to return to Quarx"));
  bool alone = false;
  for (std::string line : tmux.Screen()) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (line == "Type EXIT to return to Quarx") alone = true;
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
    ASSERT_TRUE(tmux.WaitFor("kept"));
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
