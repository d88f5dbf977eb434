// The general commands: settings, the screen and the port they reopen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "../../support/status_text.h"
#include "commands/dispatcher.h"
#include "engine/disassembler.h"
#include "link_fixture.h"

namespace quarx::test {
namespace {

// Runs command lines through ExecuteCommand on a debugger and checks three things: the returned
// status, the stored settings, and the text left in the data window. Each test starts on the
// memory simulation link. The tests that need answers from a target swap in a scripted port, whose
// respond callback queues a framed reply to every request the link sends. A rejected line must
// also leave the earlier setting as it was, so many checks read the setting again after the
// failure.
class GeneralCommands : public ::testing::Test, public LinkTest {
 protected:
  void SetUp() override { ASSERT_EQ(d->link().LinkOpen(0, 0), kLinkSimulation); }
  Status Run(const char* line) { return ExecuteCommand(*d, line); }
};

TEST_F(GeneralCommands, ShowTogglesClearsAndSets) {
  EXPECT_EQ(Run("Show"), err::kOk);
  EXPECT_EQ(d->settings.ShowComm, 1);
  EXPECT_EQ(Run("show"), err::kOk);
  EXPECT_EQ(d->settings.ShowComm, 0);
  // The line end after the argument is ignored, so a line passed with its CR LF still parses.
  EXPECT_EQ(Run("Show 1\r\n"), err::kOk);
  EXPECT_EQ(d->settings.ShowComm, 1);
  EXPECT_EQ(Run("Show 0"), err::kOk);
  EXPECT_EQ(d->settings.ShowComm, 0);
  // Only a lone 0 or 1 is accepted: 01 fails although its value is 1, and so does anything after
  // the digit.
  for (const char* bad : {"Show 2", "Show 01", "Show 1 0"}) EXPECT_EQ(Run(bad), err::kIllegalDigit);
  EXPECT_EQ(d->settings.ShowComm, 0);
}

TEST_F(GeneralCommands, LinesTogglesAndAsksForAHeight) {
  // The console must hold 50 rows first. On a 25-row one the setting would come back as 25, as the
  // next test shows.
  console_->Resize(50, 80);
  d->settings.ScreenLines = 25;
  EXPECT_EQ(Run("Lines"), err::kOk);
  EXPECT_EQ(d->settings.ScreenLines, 50);
  EXPECT_EQ(Run("Lines"), err::kOk);
  EXPECT_EQ(d->settings.ScreenLines, 25);
  EXPECT_EQ(Run("Lines 43"), err::kOk);
  EXPECT_EQ(d->settings.ScreenLines, 43);
  EXPECT_EQ(Run("Lines 4x"), err::kIllegalDigit);
  EXPECT_EQ(d->settings.ScreenLines, 43);
}

TEST_F(GeneralCommands, LinesGetsWhatTheTerminalHolds) {
  EXPECT_EQ(Run("Lines 43"), err::kOk);  // a 25-row terminal
  EXPECT_EQ(d->settings.ScreenLines, 25);
}

TEST_F(GeneralCommands, ColourCommandsTakeTheLowByteAndRelayout) {
  EXPECT_EQ(Run("MainColor 1F"), err::kOk);
  EXPECT_EQ(d->settings.MainColor, 0x1F);
  EXPECT_EQ(d->DataWindow.normalColour, 0x1F);
  EXPECT_EQ(Run("MenuSelect 100."), err::kOk);  // 100 decimal is 0x64
  EXPECT_EQ(d->settings.MenuSelect, 0x64);
  EXPECT_NE(Run("MainHighlight"), err::kOk);
  EXPECT_EQ(d->settings.MainHighlight, 0x1F);
}

TEST_F(GeneralCommands, SettingsBeforeTheScreenAreOnlyStored) {
  // With ScreenReady false a command changes only the settings: no port is opened and no window
  // recoloured, which the link and menu bar checks below confirm.
  d->settings.ScreenReady = false;
  EXPECT_EQ(Run("COM2 4800"), err::kOk);
  EXPECT_EQ(d->settings.CommPort, 2);
  EXPECT_EQ(d->settings.BaudRate, 4800u);
  EXPECT_EQ(Run("COM1 115200"), err::kOk);  // more than 16 bits hold
  EXPECT_EQ(d->settings.BaudRate, 115200u);
  EXPECT_TRUE(d->link().IsSimulation());  // not reopened
  EXPECT_EQ(Run("MenuColor 17"), err::kOk);
  EXPECT_EQ(d->settings.MenuColor, 0x17);
  EXPECT_NE(d->MenuBarWindow.normalColour, 0x17);
}

TEST_F(GeneralCommands, ComNeedsADecimalBaudRate) {
  for (const char* bad : {"COM1", "COM1 fast", "COM1 12x"}) EXPECT_EQ(Run(bad), err::kIllegalDigit);
  EXPECT_EQ(d->settings.CommPort, 1);
  EXPECT_TRUE(d->link().IsSimulation());
}

TEST_F(GeneralCommands, ComOnAMissingPortClosesTheLink) {
  setenv("QUARX_COM2", "/nonexistent/port", 1);
  EXPECT_EQ(ComposedError(Run("COM2 19200")),
            "Can't init comm port: /nonexistent/port: No such file or directory");
  // The environment belongs to the whole process, so the variable is removed before later tests
  // can pick up the bad path.
  unsetenv("QUARX_COM2");
  EXPECT_FALSE(d->link().IsOpen());
  EXPECT_EQ(Run("Version"), err::kCantInitComm);
  EXPECT_NE(Text(d->DataWindow).find("No response from target"), std::string::npos);
  // The failed open left the link closed, and port 0 brings the simulation back without a new
  // debugger.
  EXPECT_EQ(Run("COM0 0"), err::kOk);
  EXPECT_NE(Text(d->DataWindow).find("Fake (memory simulation only)"), std::string::npos);
}

TEST_F(GeneralCommands, VersionWithAStrangeTargetWarns) {
  ScriptedPort& port = UseScriptedPort();
  // Type 3, buffer 64, window 8000..BFFF, a 3-byte breakpoint, a name with
  // a line end and a colour switch in it.
  port.respond = [&](const Bytes&) {
    // Words travel low byte first: 0x00, 0x80 is 8000 and 0xFF, 0xBF is BFFF. The name starts
    // after the breakpoint bytes, here at offset 8 + 3 = 11, and its two unprintable bytes show as
    // dots.
    port.Queue(WireFrame(0xFF, {3, 64, 0, 0x00, 0x80, 0xFF, 0xBF, 3, 0xCD, 0x38, 0x00, 'b',
                                '\n', 0xFE, 'd', 0}));
  };
  EXPECT_EQ(Run("Ver"), err::kOk);
  const std::string text = Text(d->DataWindow);
  EXPECT_NE(text.find("Target is b..d"), std::string::npos) << text;
  EXPECT_NE(text.find("Breakpoint length 3, value CD (38 00 00)"), std::string::npos);
  EXPECT_NE(text.find("Memory Mapped from 8000 to BFFF"), std::string::npos);
  EXPECT_NE(text.find("Target type does not match Quarx type"), std::string::npos);
  EXPECT_EQ(console_->BellCount(), 1);
  EXPECT_EQ(d->link().BufferSize, 64);
}

TEST_F(GeneralCommands, VersionWithAShortRecordReadsZeros) {
  ScriptedPort& port = UseScriptedPort();
  // The record stops after the length byte, so the breakpoint bytes and the name are absent and
  // the name shows as empty. A length of 200 also checks that the byte is read as unsigned.
  port.respond = [&](const Bytes&) { port.Queue(WireFrame(0xFF, {0, 100, 0, 0, 0, 0, 0, 200})); };
  EXPECT_EQ(Run("Version"), err::kOk);
  EXPECT_EQ(d->link().BreakpointLength, 200);
  EXPECT_NE(Text(d->DataWindow).find("Target is\n"), std::string::npos);
}

// The decoder reads for the processor the target's name names, unless the
// CPU command chose one; Version says which and why.
TEST_F(GeneralCommands, TheTargetsNameOrTheCpuCommandPicksTheProcessor) {
  ScriptedPort& port = UseScriptedPort();
  // The callback captures this string by reference, so assigning to it changes what the same port
  // answers to the next Version.
  std::string name;
  port.respond = [&](const Bytes&) {
    Bytes reply = {0, 128, 0, 0, 0, 0, 0, 1, 0xFF};
    reply.insert(reply.end(), name.begin(), name.end());
    reply.push_back(0);
    port.Queue(WireFrame(0xFF, reply));
  };
  const struct {
    const char* name;
    const char* command;  // run after Version, or none
    Cpu cpu;
    const char* shown;  // by Version, or by CPU alone after the command
  } cases[] = {
      {"qxemu Z80 board", nullptr, Cpu::kZ80, "CPU Z80 (named by the target)"},
      {"sc126 z180 monitor", nullptr, Cpu::kZ180, "CPU Z180 (named by the target)"},
      {"Quarx monitor acia-rom 1.0", nullptr, Cpu::kEither,
       "CPU Z80 or Z180 (the target names none)"},
      {"qxemu Z80 board", "cpu z180", Cpu::kZ180, "CPU Z180 (set by the CPU command)"},
      {"Quarx monitor acia-rom 1.0", "CPU Z80", Cpu::kZ80, "CPU Z80 (set by the CPU command)"},
      {"sc126 Z180 monitor", "CPU Auto", Cpu::kZ180, "CPU Z180 (named by the target)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    name = c.name;
    // Drops the processor chosen by the previous case, which would otherwise override the name
    // this case reports.
    ASSERT_EQ(Run("CPU Auto"), err::kOk);
    ASSERT_EQ(Run("Version"), err::kOk);
    if (c.command) {
      ASSERT_EQ(Run(c.command), err::kOk);
      ASSERT_EQ(Run("CPU"), err::kOk);
    }
    EXPECT_EQ(d->dis().ReadsFor(), c.cpu);
    // Cuts the window text down to its last line: trailing newlines go first, then everything up
    // to the last remaining one. Version indents its CPU line by two spaces, while CPU alone does
    // not.
    std::string text = Text(d->DataWindow);
    text.erase(text.find_last_not_of('\n') + 1);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), std::string(c.command ? "" : "  ") + c.shown);
  }
  // A chosen processor stays when the target names another.
  ASSERT_EQ(Run("CPU Z80"), err::kOk);
  name = "sc126 Z180 monitor";
  ASSERT_EQ(Run("Version"), err::kOk);
  EXPECT_EQ(d->dis().ReadsFor(), Cpu::kZ80);
  // The argument must match a whole processor name, so neither the shortened Z8 nor the longer
  // Z1800 passes, and the earlier choice survives.
  for (const char* bad : {"CPU Z8", "CPU Z80 Z180", "CPU 6502", "CPU Z1800"})
    EXPECT_EQ(Run(bad), err::kIllegalValue) << bad;
  EXPECT_EQ(d->dis().ReadsFor(), Cpu::kZ80);
}

// Quitting is reported as a status for the caller to act on, and one letter is enough to name the
// command.
TEST_F(GeneralCommands, QuitEndsTheProgram) { EXPECT_EQ(Run("q"), err::kQuit); }

}  // namespace
}  // namespace quarx::test
