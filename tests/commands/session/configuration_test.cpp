#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "commands/configuration.h"
#include "engine/symbol_table.h"
#include "engine/disassembler.h"
#include "../../support/test_debugger.h"

namespace quarx {
namespace {

namespace fs = std::filesystem;

// Runs ReadConfiguration in a fresh working directory holding the given
// QUARX.CFG (none when text is null) and a program directory.
class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("cfg" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "prog");
    old_ = fs::current_path();
    // The configuration file is read before the screen exists.
    t_.d().settings.ScreenReady = false;
    fs::current_path(root_ / "work");
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(root_);
  }
  void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  bool Read(std::string* output) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    bool ok = ReadConfiguration(t_.d(), (root_ / "prog").string(), out);
    std::fclose(out);
    *output = std::string(text, size);
    std::free(text);
    return ok;
  }

  testing::TestDebugger t_;
  fs::path root_, old_;
};

TEST_F(ConfigurationTest, MissingFileIsNoError) {
  std::string out;
  EXPECT_TRUE(Read(&out));
  EXPECT_EQ(out, "");
}

TEST_F(ConfigurationTest, StoresSettingsWithoutTouchingTheScreen) {
  Write("QUARX.CFG", "Delay 5\r\n\n   \nRem colours later\nPlaySpec *.cmd\n");
  std::string out;
  EXPECT_TRUE(Read(&out)) << out;
  EXPECT_EQ(t_.d().settings.PlaybackDelay, 5u);
  EXPECT_EQ(t_.d().settings.PlaySpec, "*.cmd");
}

TEST_F(ConfigurationTest, SettingsCommandsOnlyStoreTheirValues) {
  Write("QUARX.CFG", "MainColor 1E\nMainSelect 70\nCOM2 4800\nShow 1\nLines 43\nDEF start 100\n");
  std::string out;
  EXPECT_TRUE(Read(&out)) << out;
  Settings& s = t_.d().settings;
  EXPECT_EQ(s.MainColor, 0x1E);
  EXPECT_EQ(s.MainSelect, 0x70);
  EXPECT_EQ(s.CommPort, 2);
  EXPECT_EQ(s.BaudRate, 4800u);
  EXPECT_EQ(s.ShowComm, 1);
  EXPECT_EQ(s.ScreenLines, 43);
}

// CPU is a processor-module command; QUARX.CFG may hold it like the
// main table's settings.
TEST_F(ConfigurationTest, ChoosesTheProcessorTheDecoderReadsFor) {
  Write("QUARX.CFG", "cpu z180\n");
  std::string out;
  EXPECT_TRUE(Read(&out)) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(t_.d().dis().ChosenCpu(), Cpu::kZ180);
  Write("QUARX.CFG", "CPU Z80\nCPU\n");
  EXPECT_TRUE(Read(&out)) << out;
  EXPECT_EQ(t_.d().dis().ChosenCpu(), Cpu::kZ80);
  Write("QUARX.CFG", "CPU 8080\n");
  EXPECT_FALSE(Read(&out));
  EXPECT_NE(out.find("Error Illegal value in command from QUARX.CFG: >CPU 8080"),
            std::string::npos)
      << out;
  EXPECT_EQ(t_.d().dis().ChosenCpu(), Cpu::kZ80);
  // The processor table's other commands are not settings.
  Write("QUARX.CFG", "FOO\n");
  EXPECT_FALSE(Read(&out));
  EXPECT_NE(out.find("Unknown command from QUARX.CFG: >FOO"), std::string::npos) << out;
}

TEST_F(ConfigurationTest, AFailingCommandNamesItsError) {
  Write("QUARX.CFG", "COM1 fast\n");
  std::string out;
  EXPECT_FALSE(Read(&out));
  EXPECT_EQ(out, "\nError Illegal digit in command from QUARX.CFG: >COM1 fast<\a");
}

TEST_F(ConfigurationTest, ProgramDirectoryCopyIsUsedInEitherCase) {
  Write(root_ / "prog" / "quarx.cfg", "Delay 7\n");
  std::string out;
  EXPECT_TRUE(Read(&out));
  EXPECT_EQ(t_.d().settings.PlaybackDelay, 7u);
}

TEST_F(ConfigurationTest, UnknownAndMainOnlyCommandsEndReading) {
  for (const char* line : {"Echo hi", "COM7 9600", "Quit"}) {
    Write("QUARX.CFG", std::string("Delay 3\n") + line + "\nDelay 9\n");
    std::string out;
    EXPECT_FALSE(Read(&out)) << line;
    EXPECT_EQ(out, std::string("\nUnknown command from QUARX.CFG: >") + line + "<\a");
  }
  EXPECT_EQ(t_.d().settings.PlaybackDelay, 3u);
}

// A long line is one line: a long Rem hides nothing that runs, a long
// DEF defines its symbol, and a long line of any other command stops
// reading with the file and line named.
TEST_F(ConfigurationTest, LongLinesAreOneLine) {
  const std::string label(78, 'L');
  Write("QUARX.CFG", "Rem " + std::string(75, 'r') + "PlaySpec *.bad\n" + "DEF " + label +
                         " 1234\nDelay " + std::string(80, ' ') + "4\nDelay 9\n");
  std::string out;
  EXPECT_FALSE(Read(&out));
  EXPECT_EQ(out, "\nLine 3 too long for Delay (87 characters, at most 80): QUARX.CFG\a");
  EXPECT_EQ(t_.d().settings.PlaySpec, "");
  EXPECT_TRUE(t_.d().symbols().FindSymbolByName(label).found);
  EXPECT_EQ(t_.d().settings.PlaybackDelay, 0u);
}

}  // namespace
}  // namespace quarx
