// Terminal efficiency figures of the real debugger binary on a pty:
//   - bytes written for a full redraw, a Step on the page and a keystroke;
//   - CPU time over 10 seconds waiting at the prompt, and during a long run
//     of a qxemu board executing an endless loop, each beside a baseline
//     measured the same way at the same time: `cat` waiting on a terminal
//     of its own, which does nothing but block in read.
// Usage: terminal_report QUARX QXEMU [seconds]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "pty_terminal.h"
#include "terminal_figures.h"

namespace {

using namespace quarx::bench;

struct Cpu {
  double debugger, baseline, board;
};

// CPU seconds of each over the same wall-clock interval.
Cpu Measure(pid_t debugger, pid_t baseline, pid_t board, int seconds) {
  const double d0 = CpuSeconds(debugger), b0 = CpuSeconds(baseline);
  const double q0 = board > 0 ? CpuSeconds(board) : 0;
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return {CpuSeconds(debugger) - d0, CpuSeconds(baseline) - b0,
          board > 0 ? CpuSeconds(board) - q0 : 0};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: terminal_report QUARX QXEMU [seconds]\n");
    return 2;
  }
  const std::string quarx = argv[1], qxemu = argv[2];
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 10;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quarx-terminal-report-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  const TerminalBytes bytes = MeasureTerminalBytes(quarx, dir);
  if (!bytes.ok) {
    std::fprintf(stderr, "%s\n", bytes.why.c_str());
    return 1;
  }
  std::printf("bytes to the terminal: full redraw %zu, Step on the page %zu (%.3f of a full "
              "redraw), one typed character %zu\n",
              bytes.fullRedraw, bytes.step, static_cast<double>(bytes.step) / bytes.fullRedraw,
              bytes.keystroke);

  // Waiting at the prompt.
  {
    PtyTerminal debugger({quarx, "COM0=0"}, {}, dir.string());
    PtyTerminal baseline({"/bin/cat"}, {}, dir.string());
    debugger.DrainUntil("=menu");
    debugger.Drain(500);
    const Cpu cpu = Measure(debugger.pid(), baseline.pid(), 0, seconds);
    std::printf("CPU over %d s at the prompt: debugger %.4f s, baseline %.4f s\n", seconds,
                cpu.debugger, cpu.baseline);
  }

  // A long run: the board executes JR $ and never stops.
  {
    std::ofstream((dir / "loop.bin").string(), std::ios::binary).write("\x18\xFE", 2);
    const std::string link = (dir / "board.link").string();
    PtyTerminal board({qxemu, "--bin", (dir / "loop.bin").string() + "@0x100", "--pc", "0x100", link},
                      {}, dir.string());
    for (int i = 0; i < 500 && !std::filesystem::exists(link); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string env = "QUARX_COM1=" + link;
    PtyTerminal debugger({quarx, "COM1=57600"}, {env}, dir.string());
    PtyTerminal baseline({"/bin/cat"}, {}, dir.string());
    debugger.DrainUntil("=menu");
    debugger.Drain(500);
    debugger.Send("\x1b[15~");  // F5: Go
    debugger.DrainUntil("RUNNING");
    std::thread drain([&debugger, seconds] { debugger.Drain(seconds * 1000 + 500, seconds * 1000 + 500); });
    const Cpu cpu = Measure(debugger.pid(), baseline.pid(), board.pid(), seconds);
    drain.join();
    std::printf("CPU over %d s during a run: debugger %.4f s, baseline %.4f s (the board itself "
                "%.2f s)\n",
                seconds, cpu.debugger, cpu.baseline, cpu.board);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
