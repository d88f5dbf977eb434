// qxplst: turns a Pseudosam assembler listing into a command file of FILE,
// LINE and DEF lines.
#include <cstdio>

#include "command_writer.h"
#include "frame.h"
#include "symbol_entries.h"

namespace {

using qxconv::LineReader;

const qxconv::Program kProgram = {
    "\nQXPLST: Pseudosam (tm) Assembler list file processor version 2.0\n",
    "\n\nQXPLST processes a list file output by the Pseudosam assembler to extract\n"
    "line number and symbol information for source-level debugging under Quarx:\n"
    "   QXPLST listfile {cmdfile}\n\n"
    "If cmdfile is omitted, output is to stdout",
    stderr,
    "qxplst",
};

// The first column of object code; a page's first line starts with a form
// feed, which moves it one column on.
constexpr std::size_t kCodeColumn = 13;

void Convert(LineReader& reader, qxconv::CommandWriter& out, const char* list_name) {
  out.File(qxconv::BaseName(list_name) + ".ASM");
  while (reader.Next() >= 0) {
    unsigned long number = 0;
    unsigned long address = 0;
    if (std::sscanf(reader.Line(), "%lu %lx", &number, &address) == 2) {
      // A numbered line with an address: it generated code when the code
      // column holds something.
      std::size_t column = reader.Line()[0] == '\f' ? kCodeColumn + 1 : kCodeColumn;
      char code = reader.At(column);
      if (code != '\0' && code != ' ') out.Line("LINE %lu %lx", number, address);
      continue;
    }
    qxconv::WriteSymbolEntries(reader.Line(), '=', out);
  }
}

}  // namespace

int main(int argc, char** argv) { return qxconv::RunListConverter(kProgram, argc, argv, Convert); }
