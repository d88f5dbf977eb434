// The SDCC tool chain's files, as far as the converter reads them:
//
//   prog.noi   "DEF name 0xVALUE" for every global of the link;
//   prog.map   the linker map, whose "Value Global" tables list the same;
//   prog.cdb   the debug file; its "L:C$file$line$scope:ADDR" records give
//              the address of C source lines;
//   mod.rst    the listing of one module with relocated addresses, written
//              by the linker's -u switch.
//
// Besides the user's names the linker lists names the compiler made up for
// its debug records (A$, C$, G$, XG$ ...) and the start and length of every
// area (s__CODE, l__CODE, .__.ABS.): none is an address worth a symbol.  Only
// the debug records hold static functions and variables, whose labels are
// local to their module: "Fmain$fib$0$0" is main.c's static fib, and
// "Lmain.fib$depth$1_0$3" the static depth inside fib().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tool_records.h"

namespace qxmodern {

// True for the compiler's debug names and the linker's area symbols.
bool IsToolSymbol(std::string_view name);

// A static function or variable named by its debug record: the module it
// belongs to and its C name ("depth" in function fib reads "fib.depth").
struct StaticName {
  std::string module;
  std::string name;
};
std::optional<StaticName> ParseStaticName(std::string_view name);

// One line of a .noi file; nothing for other lines (LOAD ...).
std::optional<NamedValue> ParseNoiLine(std::string_view line);

// Reads the symbol tables of a linker map line by line.
class SdccMapReader {
 public:
  std::optional<NamedValue> Line(std::string_view line);

 private:
  int radix_ = 16;  // the map says "Hexadecimal", "Octal" or "Decimal" on every page
  bool in_table_ = false;
};

// One "L:C$..." record of a .cdb file; nothing for other records.
std::optional<SourceLine> ParseCdbLine(std::string_view line);

// One line of a relocated listing.  Lines outside the listing layout (page
// headers, the symbol table at the end) give nothing.
struct RstLine {
  bool has_address = false;
  std::uint32_t address = 0;
  unsigned bytes = 0;   // object bytes on this line
  std::uint32_t number = 0;  // source line number; 0 on continuation lines
  std::string text;          // the source text
};
std::optional<RstLine> ParseRstLine(std::string_view line);

// The C source line named by the comment the compiler writes before the code
// of each line: ";src/main.c:13: for (i = 0; i < 4; i++)".
std::optional<std::pair<std::string, std::uint32_t>> ParseCLineComment(std::string_view text);

// The file named by an assembler ".include" line, or nothing.
std::optional<std::string> ParseInclude(std::string_view text);

}  // namespace qxmodern
