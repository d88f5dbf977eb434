// GNU binutils output for a linked Z80 program, as far as the converter
// reads it:
//
//   nm prog.out              "00000103 t again": value, type letter, name;
//   objdump -d -l prog.out   the disassembly, each instruction preceded by
//                            "main.s:8" whenever the source line changes.
#pragma once

#include <optional>
#include <string_view>

#include "tool_records.h"

namespace qxmodern {

// One nm line that names a defined symbol.  Undefined and debug symbols and
// the section names (".text") give nothing.
std::optional<NamedValue> ParseNmLine(std::string_view line);

// True for the first line of objdump's output ("prog.out:     file format ...").
bool IsObjdumpHeader(std::string_view line);

// Reads objdump -d -l output line by line; yields the source line of each
// instruction that starts one.
class ObjdumpLineReader {
 public:
  std::optional<SourceLine> Line(std::string_view line);

 private:
  std::optional<std::pair<std::string, std::uint32_t>> pending_;
};

}  // namespace qxmodern
