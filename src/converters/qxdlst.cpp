// qxdlst: turns a Dunfield cross-assembler listing (full listing with symbol
// table) into a command file of FILE, LINE and DEF lines.
#include <cstdio>

#include "command_writer.h"
#include "frame.h"
#include "symbol_entries.h"

namespace {

using qxconv::LineReader;

const qxconv::Program kProgram = {
    "\nDunfield (tm) Assembler symbol processor version 2.0\n",
    "\n\nQXDLST processes a list file output by the Dunfield assembler to\n"
    "extract line number and symbol information for source-level debugging\n"
    "under Quarx.  Use the assembler command line\n"
    "   ASMxx sourcefile +f +s\n\n"
    "to assemble and generate a listing file with a symbol table.\n"
    "Then use QXDLST to generate the Quarx command file:\n"
    "   QXDLST listfile {cmdfile}\n\n"
    "If cmdfile is omitted, output is to stdout",
    stderr,
    "qxdlst",
};

// The line number stands at this column of a listing line.
constexpr std::size_t kLineNumberColumn = 25;
// An address of four digits, blanks to the code column, the first code character.
constexpr int kCodeLineConsumed = 7;

// A listing line with an address gives "LINE number address".
void ConvertListingLine(const LineReader& reader, qxconv::CommandWriter& out) {
  unsigned long address = 0;
  char code = 0;
  int consumed = 0;
  if (std::sscanf(reader.Line(), "%4lX %c%n", &address, &code, &consumed) != 2) return;
  if (consumed != kCodeLineConsumed || code == ' ') return;
  unsigned long number = 0;
  if (std::sscanf(reader.From(kLineNumberColumn), " %lu", &number) == 1) {
    out.Line("LINE %lu %lx", number, address);
  }
}

void Convert(LineReader& reader, qxconv::CommandWriter& out, const char* list_name) {
  out.File(qxconv::BaseName(list_name) + ".ASM");
  bool in_symbols = false;
  while (reader.Next() >= 0) {
    if (in_symbols) {
      qxconv::WriteSymbolEntries(reader.Line(), '-', out);
      continue;
    }
    char after = 0;
    if (std::sscanf(reader.Line(), "SYMBOL TABLE%c", &after) == 1) {
      in_symbols = true;
    } else {
      ConvertListingLine(reader, out);
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return qxconv::RunListConverter(kProgram, argc, argv, Convert); }
