/*
 * Feeds made-up command lines to TakeOptions and checks its result, the settings it leaves in the
 * debugger and the text it prints. The tests go through Take, which plays the part of the shell
 * and returns the verdict with the captured output. Settings stay in the debugger from one call to
 * the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "commands/command_files.h"
#include "tui/startup.h"
#include "../../support/test_debugger.h"

namespace quarx {
namespace {

struct Outcome {
  bool ok;
  std::string output;
};

// Element 0 stands for the program name. The vector is taken by value because argv needs writable
// characters that outlive the call. Closing the memory stream is what makes text and size final,
// so the string is built after fclose.
Outcome Take(Debugger& d, std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>("quarx")};
  for (std::string& a : args) argv.push_back(a.data());
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  bool ok = TakeOptions(d, static_cast<int>(argv.size()), argv.data(), out);
  std::fclose(out);
  Outcome o{ok, std::string(text, size)};
  std::free(text);
  return o;
}

TEST(Options, SettingsFollowTheirPatterns) {
  testing::TestDebugger t;
  Settings& s = t.d().settings;
  // Names match in either case, and a number ends at its first foreign character, so 43abc gives
  // 43.
  EXPECT_TRUE(Take(t.d(), {"com2=4800", "SHOW=1", "lines=43abc"}).ok);
  EXPECT_EQ(s.CommPort, 2);
  EXPECT_EQ(s.BaudRate, 4800u);
  EXPECT_EQ(s.ShowComm, 1);
  EXPECT_EQ(s.ScreenLines, 43);
  // %i reads hexadecimal after 0X and octal after a leading 0.
  EXPECT_TRUE(Take(t.d(), {"COM0=0x10", "LINES=031"}).ok);
  EXPECT_EQ(s.CommPort, 0);
  EXPECT_EQ(s.BaudRate, 16u);
  EXPECT_EQ(s.ScreenLines, 25);
  // Port 5 is taken here; opening the link refuses it later.
  EXPECT_TRUE(Take(t.d(), {"COM5=9600"}).ok);
  EXPECT_EQ(s.CommPort, 5);
}

TEST(Options, IncompletePatternsAreUnknown) {
  for (const char* arg : {"COM1", "SHOW", "LINES=", "COM1=", "bogus"}) {
    testing::TestDebugger t;
    Outcome o = Take(t.d(), {arg});
    EXPECT_FALSE(o.ok) << arg;
    std::string upper(arg);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(o.output, "\nUnknown option: " + upper + UsageText) << arg;
  }
}

TEST(Options, CommandFileKeepsItsCase) {
  testing::TestDebugger t;
  std::string path = ::testing::TempDir() + "MixedCase.cmd";
  std::ofstream(path) << "Echo hi\n";
  EXPECT_TRUE(Take(t.d(), {"@" + path}).ok);
  EXPECT_TRUE(t.d().files().Playing());

  // The message repeats the path as typed, unlike the upper-cased unknown options above.
  Outcome o = Take(t.d(), {"@/no/such/File.cmd"});
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.output, "\nCan't open command file /no/such/File.cmd");
}

}  // namespace
}  // namespace quarx
