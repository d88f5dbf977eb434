// Collects what a converter found and writes it as a command file the
// debugger can play to the end.
//
// The debugger stops playing a command file at the first command it refuses,
// so everything it would refuse is left out here and reported instead:
// names its DEF does not accept, values that do not fit a 16-bit address,
// file names with blanks, more source files than its table holds, and a
// second line at an address that already starts another line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "command_writer.h"

namespace qxmodern {

// Where the warnings about left-out entries go, with the program's name.
using qxconv::Reporter;

class CommandFile {
 public:
  explicit CommandFile(const Reporter& reporter) : reporter_(reporter) {}

  // A symbol and its value as the tool reported it.  A later definition of
  // the same name replaces the earlier one, as it would in the debugger.
  void AddSymbol(const std::string& name, std::uint32_t value);

  // Source line `line` (1 = first line) of `file` starts at `address`.
  void AddLine(const std::string& file, std::uint32_t line, std::uint32_t address);

  // Writes the DEF lines in the order the names first appeared, then for each
  // source file a FILE line followed by its LINE lines in address order.
  void Write(qxconv::CommandWriter& out) const;

 private:
  struct LineEntry {
    unsigned file;  // index into files_
    unsigned line;
  };

  Reporter reporter_;
  std::vector<std::pair<std::string, std::uint16_t>> symbols_;
  std::map<std::string, std::size_t> symbol_index_;
  std::vector<std::string> files_;
  std::map<std::string, unsigned> file_index_;
  std::map<std::uint16_t, LineEntry> lines_;  // by address: one line per address
};

// The most source files the debugger's file table holds.
inline constexpr std::size_t kMostSourceFiles = 30;

}  // namespace qxmodern
