// Plays one command file through the main loop on a memory console, as a
// user's Play does, and prints how long the play took: processor time
// (which a machine busy with other work disturbs little) and wall-clock
// time.  play_symbols.sh runs it under /usr/bin/time for the peak memory.
//
//   play_commands FILE
#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "tui/startup.h"
#include "engine/symbol_table.h"
#include "tui/memory_console.h"

namespace {

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarx;
  if (argc != 2) {
    std::fprintf(stderr, "usage: play_commands FILE\n");
    return 1;
  }
  auto owned = std::make_unique<MemoryConsole>(25, 80);
  MemoryConsole& console = *owned;
  Debugger d(std::move(owned));
  LayoutScreen(d);
  auto start = std::chrono::steady_clock::now();
  double processor = ProcessorSeconds();
  if (ExecuteCommand(d, (std::string("Play ") + argv[1]).c_str()) != err::kOk) {
    std::fprintf(stderr, "play_commands: cannot play %s\n", argv[1]);
    return 1;
  }
  console.SetFallback("\rQuit\r", 1);
  MainLoop(d);
  processor = ProcessorSeconds() - processor;
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (console.BellCount() != 0) {
    std::fprintf(stderr, "play_commands: a line of %s failed\n", argv[1]);
    return 1;
  }
  std::printf("%.4f %.4f %d\n", processor, took.count(), d.symbols().Count());
  return 0;
}
