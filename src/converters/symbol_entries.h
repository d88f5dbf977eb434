// Symbol-table lines of assembler listings that hold several entries, each a
// name, a run of blanks and a filler character, and a hexadecimal value:
//   "ALPHA-----0100  BETA------0A20"   (filler '-')
//   "LOOP = 0123   COUNT = 0010"        (filler '=')
#pragma once

namespace qxconv {

class CommandWriter;

// Writes "DEF name 0value" (lower-case hexadecimal) for every entry of `line`,
// in order, until the text no longer holds an entry.  Form feeds and blanks
// before an entry are skipped.  Names and values the debugger would refuse
// are left out.
void WriteSymbolEntries(const char* line, char filler, CommandWriter& out);

}  // namespace qxconv
