// qxztab: turns an asm800 symbol file (written by MNM from a linked program)
// into a command file of DEF lines, one per symbol line.
#include <cstdio>

#include "frame.h"

namespace {

using qxconv::Field;
using qxconv::LineReader;
using qxconv::WithUsage;

const qxconv::Program kProgram = {
    "\nQXZTAB: asm800 (tm) symbol processor version 1.1\n",
    "\nQXZTAB processes a symbol file output by MNM into a command file"
    "\nwhich can be executed by Quarx to define the symbols."
    "\n\nUse MNM to generate symfile:\n   MNM (options) -o symfile file.LNK"
    "\n\nUse QXZTAB to generate the Quarx command file:\n   QXZTAB symfile cmdfile",
    stdout,
};

// The first three characters of a symbol line are not used.
constexpr std::size_t kValueColumn = 3;

int Run(int argc, char** argv) {
  qxconv::WriteBanner(kProgram);
  if (argc < 3) return qxconv::UsageError(kProgram);
  qxconv::InputFile input;
  if (!input.Open(argv[1])) {
    return qxconv::FileError(kProgram, "Cannot open input file %s", argv[1], WithUsage::kNo);
  }
  qxconv::OutputFile output;
  if (!output.Open(argv[2])) {
    return qxconv::FileError(kProgram, "Cannot open output file %s", argv[2], WithUsage::kNo);
  }
  LineReader reader(input.get(), LineReader::Tabs::kKeep);
  while (reader.Next() >= 0) {
    // "value kind name"; the kind letter is not used.
    unsigned value = 0;
    char kind = 0;
    Field name;
    if (std::sscanf(reader.From(kValueColumn), "%x %c %" QX_FIELD_WIDTH "s", &value, &kind,
                    name) == 3 &&
        qxconv::IsSymbolName(name)) {
      std::fprintf(output.get(), "DEF %s 0%x\n", name, value);
    }
  }
  return qxconv::FinishRun(kProgram, argv[1], reader, {&output});
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
