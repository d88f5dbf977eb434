// qxemu: an emulated Z80 board that answers the debugger's target protocol
// on a pseudo-terminal.
#include <cstdio>

#include "board.h"
#include "cpu.h"
#include "loader.h"
#include "options.h"
#include "pty.h"
#include "session.h"
#include "signals.h"

using namespace qxemu;

namespace {

// Loads every program file; the start address of the last HEX file that
// names one, or nothing.  Returns false after reporting a bad file.
bool LoadPrograms(const Options& options, Board& board, std::optional<std::uint16_t>& start) {
  for (const ProgramFile& file : options.programs) {
    LoadResult r = file.binary ? LoadBinary(file.path, file.address, board) : LoadIntelHex(file.path, board);
    if (!r.error.empty()) {
      std::fprintf(stderr, "qxemu: %s\n", r.error.c_str());
      return false;
    }
    if (r.start) start = r.start;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<Options> options = ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "qxemu: %s\n%s", error.c_str(), UsageText().c_str());
    return kExitUsage;
  }
  if (options->help) {
    std::fputs(UsageText().c_str(), stdout);
    return kExitOk;
  }

  Board board(options->window, options->rom, options->console);
  std::optional<std::uint16_t> start;
  if (!LoadPrograms(*options, board, start)) return kExitLoad;
  Cpu cpu(board, options->monitor.breakpoint, {options->pc.value_or(start.value_or(0)), options->sp});

  // Handlers first, so that a signal sent as soon as the link exists is
  // still answered by removing it.
  InstallSignalHandlers();
  Pty pty;
  if (!pty.Open(options->link, error)) {
    std::fprintf(stderr, "qxemu: %s\n", error.c_str());
    return kExitUsage;
  }
  std::fprintf(stderr, "qxemu: %s -> %s\n", options->link.c_str(), pty.slave_name().c_str());

  Session session(*options, pty, board, cpu);
  int status = session.Serve();
  session.WriteReports(true);
  pty.Unlink();
  return status;
}
