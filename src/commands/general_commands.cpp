// Commands that concern the debugger itself rather than the target: the
// version and target identification, the communications display, the
// screen height and colours, the port and baud rate, the shell, and Quit.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/commands.h"
#include "commands/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "engine/nexpr.h"
#include "target/link.h"
#include "tui/window_system.h"
#include "engine/disassembler.h"
#include "target/register_table.h"

extern char** environ;

namespace quarx {
namespace {

// The argument without the blanks and line end that follow it.
std::string TrimmedArgument(const char* args) {
  std::string text(args);
  while (!text.empty() && std::strchr(BlankDelimiters, text.back()) != nullptr) text.pop_back();
  std::size_t start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : text.substr(start);
}

// A target's name is shown as text: control characters and the bytes the
// window output takes as colour switches are shown as dots.
std::string PrintableName(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0xFD) c = '.';
  }
  return shown;
}

// A decimal argument: the characters taken, 0 when there is no number, or
// "Illegal digit" for a malformed one (also for text glued to the digits).
int ReadDecimal(const char* args, std::uint16_t& value) {
  const char* cursor = args;
  SkipBlanks(cursor);
  const int used = ParseNumber(cursor, 10, value);
  if (used < 0) return err::kIllegalDigit;
  const char next = cursor[used];
  if (used > 0 && next != '\0' && std::strchr(BlankDelimiters, next) == nullptr)
    return err::kIllegalDigit;
  return used;
}

// Lays the screen out again after a settings change, then reconnects.
Status Relayout(Debugger& d) {
  Status status = LayoutScreen(d);
  if (status != err::kOk) return status;
  return ConnectTarget(d);
}

Status SetColour(Debugger& d, const char* args, std::uint8_t Settings::*colour) {
  const char* cursor = args;
  std::uint16_t value = 0;
  if (Status status = EvalNumber(d, cursor, value); status != err::kOk) return status;
  d.settings.*colour = static_cast<std::uint8_t>(value);
  return d.settings.ScreenReady ? Relayout(d) : err::kOk;
}

Status SelectPort(Debugger& d, const char* args, int port) {
  std::uint16_t baud = 0;
  if (ReadDecimal(args, baud) <= 0) return err::kIllegalDigit;
  d.settings.CommPort = port;
  d.settings.BaudRate = baud;
  if (!d.settings.ScreenReady) return err::kOk;
  d.link().LinkClose();
  std::string reason;
  Status opened = d.link().LinkOpen(port, baud, &reason);
  if (opened < 0 && !reason.empty()) {
    d.ErrorText = ErrorMessage(d, opened, reason);
    return err::kErrorText;
  }
  if (opened < 0) return opened;
  return ConnectTarget(d);
}

}  // namespace

Status CmdVersion(Debugger& d, const char*) {
  wprintf(d.DataWindow, "\nQuarx: remote debugger version 2.5.  %s", ProcessorVersionText);
  Link& link = d.link();
  std::uint8_t info[kMaxFrameData] = {};
  int length = 0;
  Status status = link.GetTargetStatus(info, &length);
  if (status != err::kOk) {
    wprintf(d.DataWindow, "\n\nNo response from target");
    return status;
  }
  const std::string name = PrintableName(link.TakeTargetInfo(info, length));
  const auto& b = link.BreakpointBytes;
  wprintf(d.DataWindow, "\n\nTarget is %s", name.c_str());
  wprintf(d.DataWindow, "\n  Processor type %i, buffer size %i. bytes", link.ProcessorType,
          link.BufferSize);
  wprintf(d.DataWindow, "\n  Breakpoint length %i, value %02X (%02X %02X %02X)",
          link.BreakpointLength, b[0], b[1], b[2], b[3]);
  wprintf(d.DataWindow, "\n  Memory Mapped from %04X to %04X", link.MappedLow, link.MappedHigh);
  wprintf(d.DataWindow, "\n  %s", d.dis().ReadsForText().c_str());
  if (link.ProcessorType != ModuleProcessorType) {
    wprintf(d.DataWindow, "\nTarget type does not match Quarx type");
    d.ui().Beep();
  }
  return err::kOk;
}

Status CmdShow(Debugger& d, const char* args) {
  const std::string text = TrimmedArgument(args);
  if (text.empty())
    d.settings.ShowComm = 1 - d.settings.ShowComm;
  else if (text == "0" || text == "1")
    d.settings.ShowComm = text[0] - '0';
  else
    return err::kIllegalDigit;
  return err::kOk;
}

Status CmdLines(Debugger& d, const char* args) {
  std::uint16_t lines = 0;
  const int used = ReadDecimal(args, lines);
  if (used < 0) return err::kIllegalDigit;
  Settings& s = d.settings;
  if (used > 0)
    s.ScreenLines = lines;
  else
    s.ScreenLines = s.ScreenLines == 25 ? 50 : 25;
  if (!s.ScreenReady) return err::kOk;
  Status status = LayoutScreen(d);
  d.ui().MouseReset();
  d.ui().MouseShow();
  if (status != err::kOk) return status;
  return ConnectTarget(d);
}

Status CmdMainColor(Debugger& d, const char* a) { return SetColour(d, a, &Settings::MainColor); }
Status CmdMainHighlight(Debugger& d, const char* a) {
  return SetColour(d, a, &Settings::MainHighlight);
}
Status CmdMainSelect(Debugger& d, const char* a) { return SetColour(d, a, &Settings::MainSelect); }
Status CmdMenuColor(Debugger& d, const char* a) { return SetColour(d, a, &Settings::MenuColor); }
Status CmdMenuHighlight(Debugger& d, const char* a) {
  return SetColour(d, a, &Settings::MenuHighlight);
}
Status CmdMenuSelect(Debugger& d, const char* a) { return SetColour(d, a, &Settings::MenuSelect); }

Status CmdCom0(Debugger& d, const char* args) { return SelectPort(d, args, 0); }
Status CmdCom1(Debugger& d, const char* args) { return SelectPort(d, args, 1); }
Status CmdCom2(Debugger& d, const char* args) { return SelectPort(d, args, 2); }
Status CmdCom3(Debugger& d, const char* args) { return SelectPort(d, args, 3); }
Status CmdCom4(Debugger& d, const char* args) { return SelectPort(d, args, 4); }

// Runs the user's shell with the terminal handed back, until it exits.
Status CmdDos(Debugger& d, const char*) {
  WindowSystem& ui = d.ui();
  ui.MouseHide();
  TextWindow shell;
  shell.system = &ui;
  shell.top = 0;
  shell.left = 0;
  shell.width = static_cast<std::uint8_t>(ui.Columns());
  shell.height = static_cast<std::uint8_t>(ui.Rows());
  shell.normalColour = d.DataWindow.normalColour;
  shell.highlightColour = d.DataWindow.highlightColour;
  shell.selectColour = d.DataWindow.selectColour;
  if (Status status = WindowOpen(shell, 0, nullptr); status != err::kOk) {
    ui.MouseShow();
    return status;
  }
  wprintf(shell, "Type exit to return to Quarx");
  WindowGoto(shell, 0, 1);
  ui.Flush();

  const char* path = std::getenv("SHELL");
  if (path == nullptr || *path == '\0') path = "/bin/sh";
  ui.console().Suspend();
  std::printf("\nType exit to return to Quarx\n");  // below what the terminal shows
  std::fflush(stdout);
  char* argv[] = {const_cast<char*>(path), nullptr};
  pid_t child = 0;
  Status status = err::kOk;
  if (posix_spawn(&child, path, nullptr, nullptr, argv, environ) != 0) {
    status = err::kOutOfMemory;
  } else {
    int wstatus = 0;
    while (waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
  }
  ui.console().Resume();

  WindowClose(shell);
  ui.MouseReset();
  ui.MouseShow();
  return status;
}

Status CmdQuit(Debugger&, const char*) { return err::kQuit; }

}  // namespace quarx
