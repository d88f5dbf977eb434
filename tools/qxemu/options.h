// Command line of qxemu.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board.h"
#include "faults.h"
#include "monitor.h"

namespace qxemu {

struct ProgramFile {
  std::string path;
  bool binary = false;  // raw bytes at `address`; otherwise Intel HEX
  std::uint16_t address = 0;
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
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

// The usage text, generated from the option table.
std::string UsageText();

}  // namespace qxemu
