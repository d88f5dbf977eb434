// The commands that change the screen itself (its height and colours) and
// the shell that borrows the terminal.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "commands/arguments.h"
#include "commands/commands.h"
#include "engine/nexpr.h"
#include "tui/debugger.h"
#include "tui/layout.h"
#include "tui/screen_commands.h"
#include "tui/window_system.h"

// POSIX leaves this declaration to the program; the shell started below inherits the environment
// through it.
extern char** environ;

namespace quarx {

namespace {

// Lays the screen out again after a settings change, then reconnects.
Status Relayout(Debugger& d) {
  // A failed layout returns before the target is contacted.
  Status status = LayoutScreen(d);
  if (status != err::kOk) return status;
  return ConnectTarget(d);
}

// The member pointer says which colour to set, so the six colour commands share one path for
// parsing, storing and redrawing.
Status SetColour(Debugger& d, const char* args, std::uint8_t Settings::*colour) {
  const char* cursor = args;
  std::uint16_t value = 0;
  // A bad expression returns here, before the setting is touched.
  if (Status status = EvalNumber(d, cursor, value); status != err::kOk) return status;
  // Just the low byte is kept: 0x11F is stored as 0x1F.
  d.settings.*colour = static_cast<std::uint8_t>(value);
  return d.settings.ScreenReady ? Relayout(d) : Status(err::kOk);
}

}  // namespace

Status CmdLines(Debugger& d, const char* args) {
  std::uint16_t lines = 0;
  // A negative result is a bad digit, zero means no number was given, and a positive one means
  // lines holds the number.
  const int used = ReadDecimal(args, lines);
  if (used < 0) return err::kIllegalDigit;
  Settings& s = d.settings;
  // Without a number the height toggles: 25 becomes 50, and any other height, 43 for example,
  // becomes 25.
  if (used > 0)
    s.ScreenLines = lines;
  else
    s.ScreenLines = s.ScreenLines == 25 ? 50 : 25;
  if (!s.ScreenReady) return err::kOk;
  // The status is tested after the mouse calls, so the mouse is reset and shown again even when
  // the layout fails.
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
  // The console is not suspended yet at this point, so a failure has just the hidden mouse to
  // undo.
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
  // Output to stdout may be buffered; without the flush the line could appear after the shell's
  // own output.
  std::fflush(stdout);
  char* argv[] = {const_cast<char*>(path), nullptr};
  pid_t child = 0;
  Status status = err::kOk;
  // posix_spawn returns its error instead of setting errno, and takes path as it stands without
  // searching PATH. On failure there is no child to wait for.
  if (posix_spawn(&child, path, nullptr, nullptr, argv, environ) != 0) {
    status = err::kOutOfMemory;
  } else {
    int wstatus = 0;
    // A signal can interrupt the wait. Going on then would resume the console while the shell
    // still uses the terminal, so the wait is repeated.
    while (waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
  }
  // Reached after a failed spawn too, so console, window and mouse are restored on both paths.
  ui.console().Resume();

  WindowClose(shell);
  ui.MouseReset();
  ui.MouseShow();
  return status;
}

}  // namespace quarx
