// Command line of qxemu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board.h"
#include "faults.h"
#include "monitor.h"
#include "wire.h"

namespace qxemu {

struct ProgramFile {
  std::string path;
  bool binary = false;  // raw bytes at `address`; otherwise Intel HEX
  std::uint16_t address = 0;
};

// A board whose CPU runs a monitor image behind an emulated serial chip.
struct FirmwareOptions {
  std::string board;  // empty: qxemu's built-in monitor answers instead
  std::string serial = "acia";
  std::optional<std::uint8_t> serial_port;  // default: the chip's usual port
  std::string rom_image;                     // programmed into the ROM at 0000h
  std::optional<ProgramFile> ram_image;      // loaded into RAM before reset
};

struct Options {
  std::string link;  // where the pty's slave name is linked
  MonitorConfig monitor;
  WindowConfig window;
  RangeConfig rom;
  ConsoleConfig console;
  std::vector<ProgramFile> programs;
  std::optional<std::uint16_t> pc;
  std::uint16_t sp = 0;
  FaultPlan faults;
  std::string summary_path;  // empty: summary to stderr at exit
  std::string dump_path;
  bool trace = false;
  bool host_stop = true;  // the host's stop request ends a run
  bool expect_8n2 = false;
  unsigned expect_baud = 0;  // 0: any rate
  bool help = false;
  bool z180 = false;  // --cpu z180: the built-in monitor's board has a Z180
  FirmwareOptions firmware;
  // --baud and --latency: a firmware board's line runs at 115200 baud when
  // no rate is given.
  WireConfig wire;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

// The usage text, generated from the option table.
std::string UsageText();

}  // namespace qxemu
