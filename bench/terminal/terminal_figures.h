// The bytes the debugger's terminal backend writes for three actions on the
// simulation target with a small program loaded at 0100 and the viewer
// showing it: a full redraw (the terminal's size changes, so every cell is
// sent again), a Step (F7) whose new PC is on the page, and one character
// typed at the prompt.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "pty_terminal.h"

namespace quarx::bench {

struct TerminalBytes {
  std::size_t fullRedraw = 0;
  std::size_t step = 0;
  std::size_t keystroke = 0;
  bool ok = false;
  std::string why;
};

// LD A,1; LD B,2; LD C,3; ADD A,B; ADD A,C; JP 0100, with PC at 0100 and
// the viewer showing the code from there.
constexpr const char* kProgramCommands =
    "Edit 100 3E 01 06 02 0E 03 80 81 C3 00 01\n"
    "R PC 100\n"
    "Source 100\n";

inline TerminalBytes MeasureTerminalBytes(const std::string& quarx, const std::filesystem::path& dir) {
  TerminalBytes bytes;
  std::ofstream(dir / "program.cmd") << kProgramCommands;
  PtyTerminal terminal({quarx, "COM0=0", "@program.cmd"}, {}, dir.string());
  if (!terminal.Started()) {
    bytes.why = "cannot start " + quarx;
    return bytes;
  }
  if (!terminal.DrainUntil("=menu")) {
    bytes.why = "no screen: " + terminal.Output();
    return bytes;
  }
  terminal.Drain(500);  // the command file plays, the viewer follows the PC

  terminal.Resize(26, 80);
  bytes.fullRedraw = terminal.Drain();
  terminal.Send("\x1b[18~");  // F7
  bytes.step = terminal.Drain();
  terminal.Send("D");
  bytes.keystroke = terminal.Drain();
  bytes.ok = bytes.fullRedraw > 0 && bytes.step > 0 && bytes.keystroke > 0;
  if (!bytes.ok) bytes.why = "an action drew nothing";
  return bytes;
}

}  // namespace quarx::bench
