// The program skeleton the converters for the newer tool chains share:
//
//   qxNAME input... {-o cmdfile}
//
// They read several files (a linker's symbols and one listing per module,
// say), so the command file is named with -o; without it the commands go to
// standard output.  Banner, usage text and messages go to standard error.
// Every input is opened before anything is written; an input that cannot be
// opened, a missing -o name or an unknown switch ends the run with status 1
// and the usage text, and so does an -o file that is one of the inputs.  An
// input that yields neither symbols nor lines is reported and makes the
// status 1, since it is most likely the wrong file; the commands found in
// the other inputs still go to standard output, but an -o file is left as
// it was, as after every run that fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "command_file.h"
#include "frame.h"
#include "tool_records.h"
#include "whole_lines.h"

namespace qxmodern {

class Converter {
 public:
  virtual ~Converter() = default;
  // Reads one input file.  Returns the number of symbols and lines found in
  // it (kept or left out), or kNotUnderstood after writing its own message
  // to `reporter` when the file cannot be read as this converter's input.
  static constexpr long kNotUnderstood = -1;
  virtual long Read(const std::string& name, WholeLines& lines, CommandFile& out,
                    const Reporter& reporter) = 0;
  // Called once after all inputs were read.
  virtual void Finish(CommandFile& /*out*/, const Reporter& /*reporter*/) {}
};

// Adds the symbol of `first` and of every further line that `parse` reads as
// one; returns how many it found.
using SymbolParser = std::optional<NamedValue> (*)(std::string_view line);
long AddSymbolLines(std::string first, WholeLines& lines, CommandFile& out, SymbolParser parse);

int RunConverter(const qxconv::Program& program, int argc, char** argv, Converter& converter);

}  // namespace qxmodern
