// Test program for the terminal console: draws a framed window with
// colours, then writes every key code it receives to the file named on its
// command line (mouse events with their cell).
#include <cstdio>
#include <memory>
#include <string>

#include "tui/keys.h"
#include "tui/terminal_console.h"
#include "tui/textwind.h"
#include "tui/window_system.h"

using namespace quarx;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 2;
  std::string error;
  auto console = TerminalConsole::Open(error);
  if (!console) {
    std::fprintf(out, "open %s\n", error.c_str());
    return 1;
  }
  WindowSystem ui(std::move(console));
  const int rows = ui.WindowSystemInit(0);
  if (rows < 0) {
    ui.console().Suspend();
    std::fprintf(out, "init %s\n", ui.InitError().c_str());
    return 1;
  }
  ui.onResize = [&] {
    std::fprintf(out, "resize %d %d\n", ui.console().Rows(), ui.console().Columns());
    std::fflush(out);
  };

  TextWindow w(&ui);
  w.top = 2;
  w.left = 2;
  w.height = 5;
  w.width = 40;
  w.normalColour = 0x1E;
  w.highlightColour = 0x1F;
  WindowOpen(w, 2, "Keys");
  wprintf(w, "\xFEHot\xFF text \xFB \x10\x11 \xB0\xB1\xB2 \xC4\xB3");
  ui.ScreenPutCell(10, 5, 'B', 0x9C);  // blinking bright red on blue
  ui.MouseReset();
  ui.MouseShow();
  ui.Flush();
  std::fprintf(out, "ready %d\n", rows);
  std::fflush(out);

  for (;;) {  // until the session is killed
    const int k = ui.GetKey();
    if (key::IsMouse(k))
      std::fprintf(out, "%X %d %d\n", k, ui.MouseColumn, ui.MouseRow);
    else
      std::fprintf(out, "%X\n", k);
    std::fflush(out);
    wprintf(w, "\n%X", k);
  }
}
