// qxemu: an emulated Z80 board that answers the debugger's target protocol
// on a pseudo-terminal.
#include <cstdio>
#include <memory>

#include "board.h"
#include "cpu.h"
#include "firmware_board.h"
#include "firmware_session.h"
#include "loader.h"
#include "options.h"
#include "pty.h"
#include "session.h"
#include "signals.h"
#include "z180_board.h"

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

// Opens the link and lets the board's own monitor answer on it until a
// signal ends qxemu.
int ServeFirmwareTarget(const Options& options, FirmwareTarget& machine, LineTiming timing) {
  // The board has come up before anything can reach it, as a real board is
  // running before a cable is plugged in: a request sent at once is not
  // lost to a chip the monitor has not set up yet.
  machine.RunUntil(timing.clock_hz / 50);
  InstallSignalHandlers();
  Pty pty;
  std::string error;
  if (!pty.Open(options.link, error)) {
    std::fprintf(stderr, "qxemu: %s\n", error.c_str());
    return kExitUsage;
  }
  std::fprintf(stderr, "qxemu: %s -> %s\n", options.link.c_str(), pty.slave_name().c_str());
  FirmwareSession session(pty, machine, timing, {options.summary_path, options.dump_path}, options.faults);
  int status = session.Serve();
  session.WriteReports(true);
  pty.Unlink();
  return status;
}

// The firmware board: its ROM or RAM image, then the programs; the CPU starts
// at reset (0000h) or at the RAM image, unless --pc says otherwise.
int ServeFirmware(const Options& options) {
  const FirmwareOptions& f = options.firmware;
  FirmwareMemory memory(*FindBoardMap(f.board));
  std::uint16_t start = 0;
  std::vector<ProgramFile> images = options.programs;
  if (f.ram_image) {
    images.insert(images.begin(), *f.ram_image);
    start = f.ram_image->address;
  }
  std::string error;
  if (!f.rom_image.empty()) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadBinaryFile(f.rom_image, error);
    if (bytes && !memory.LoadRom(*bytes)) error = f.rom_image + ": larger than the board's ROM";
    if (!bytes || !error.empty()) {
      std::fprintf(stderr, "qxemu: %s\n", error.c_str());
      return kExitLoad;
    }
  }
  for (const ProgramFile& file : images) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadBinaryFile(file.path, error);
    if (bytes && !memory.Load(file.address, *bytes)) error = file.path + ": does not fit below 0x10000";
    if (!bytes || !error.empty()) {
      std::fprintf(stderr, "qxemu: %s\n", error.c_str());
      return kExitLoad;
    }
  }
  LineTiming timing;
  timing.baud = f.baud;
  std::unique_ptr<SerialChip> chip =
      MakeSerialChip(f.serial, f.serial_port.value_or(*DefaultSerialPort(f.serial)), timing.ByteCycles());
  FirmwareMachine machine(memory, *chip, options.pc.value_or(start));
  return ServeFirmwareTarget(options, machine, timing);
}

// A Z180 board: the ROM image in its flash, the CPU from reset.
int ServeZ180Board(const Options& options) {
  const FirmwareOptions& f = options.firmware;
  LineTiming timing;
  timing.clock_hz = Z180Machine::kClockHz;
  timing.baud = f.baud;
  Z180Machine machine(timing.ByteCycles());
  std::string error;
  std::optional<std::vector<std::uint8_t>> bytes = ReadBinaryFile(f.rom_image, error);
  if (bytes && !machine.LoadRom(*bytes)) error = f.rom_image + ": larger than the board's flash";
  if (!bytes || !error.empty()) {
    std::fprintf(stderr, "qxemu: %s\n", error.c_str());
    return kExitLoad;
  }
  return ServeFirmwareTarget(options, machine, timing);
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

  if (!options->firmware.board.empty())
    return FindBoardMap(options->firmware.board)->z180 ? ServeZ180Board(*options) : ServeFirmware(*options);

  Board board(options->window, options->rom, options->console);
  // The CPU first: a Z180 gives the board its 1 MB before programs load.
  Cpu cpu(board, options->monitor.breakpoint, {options->pc.value_or(0), options->sp}, options->z180);
  std::optional<std::uint16_t> start;
  if (!LoadPrograms(*options, board, start)) return kExitLoad;
  if (!options->pc) cpu.set_pc(start.value_or(0));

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
