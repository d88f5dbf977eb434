// One whole disassembly run: a debugger on an in-memory screen and the
// simulation target loads a program (Intel HEX) and disassembles all 64 KB
// of memory into a capture file, as a user would with Load, Capture and
// Disassemble.  compare.sh times it against binutils' disassembler.
#include <cstdio>
#include <memory>
#include <string>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "target/link.h"
#include "tui/memory_console.h"

int main(int argc, char** argv) {
  using namespace quarx;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s program.hex output.cap\n", argv[0]);
    return 2;
  }
  auto console = std::make_unique<MemoryConsole>(25, 80);
  Debugger d(std::move(console));
  LayoutScreen(d);
  if (d.link().LinkOpen(0, 0) < 0) return 1;
  std::remove(argv[2]);
  for (const std::string line : {std::string("Load ") + argv[1], std::string("Capture ") + argv[2],
                                 std::string("Disassemble 0 FFFF"), std::string("Capture")}) {
    const Status status = ExecuteCommand(d, line.c_str());
    if (status < 0) {
      std::fprintf(stderr, "%s: %s\n", line.c_str(), ErrorMessage(status).c_str());
      return 1;
    }
  }
  return 0;
}
