// qxztab: turns an asm800 symbol file (written by MNM from a linked program)
// into a command file of DEF lines, one per symbol line.
#include <cstdio>

#include "command_writer.h"
#include "frame.h"

namespace {

using qxconv::Field;
using qxconv::LineReader;

const qxconv::Program kProgram = {
    "\nQXZTAB: asm800 (tm) symbol processor version 1.1\n",
    "\nQXZTAB processes a symbol file output by MNM into a command file"
    "\nwhich can be executed by Quarx to define the symbols."
    "\n\nUse MNM to generate symfile:\n   MNM (options) -o symfile file.LNK"
    "\n\nUse QXZTAB to generate the Quarx command file:\n   QXZTAB symfile cmdfile",
    stdout,
    "qxztab",
};

// The first three characters of a symbol line are not used.
constexpr std::size_t kValueColumn = 3;

void Convert(LineReader& reader, qxconv::CommandWriter& out, const char*) {
  while (reader.Next() >= 0) {
    // "value kind name"; the kind letter is not used.
    unsigned long value = 0;
    char kind = 0;
    Field name;
    if (std::sscanf(reader.From(kValueColumn), "%lx %c %" QX_FIELD_WIDTH "s", &value, &kind,
                    name) == 3) {
      out.Symbol("DEF %s 0%lx", name, value);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return qxconv::RunConverter(kProgram, qxconv::kSymbolFileForm, argc, argv, Convert);
}
