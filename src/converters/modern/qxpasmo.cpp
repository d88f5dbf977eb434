// qxpasmo: turns pasmo's symbol file into a command file of DEF lines.
// pasmo writes no listing with line numbers, so there are no source lines.
#include "converter_main.h"
#include "pasmo_files.h"

namespace {

using qxmodern::CommandFile;
using qxmodern::Reporter;
using qxmodern::WholeLines;

const qxconv::Program kProgram = {
    "\nQXPASMO: pasmo symbol file processor version 1.0\n",
    "\n\nQXPASMO processes the symbol file of pasmo to extract symbol information\n"
    "for debugging under Quarx:\n"
    "   QXPASMO symfile... {-o cmdfile}\n\n"
    "Make the symbol file with the program:\n"
    "   pasmo --bin main.asm prog.bin prog.sym\n\n"
    "If cmdfile is omitted, output is to stdout",
    stderr,
    "qxpasmo",
};

class PasmoConverter : public qxmodern::Converter {
 public:
  long Read(const std::string&, WholeLines& lines, CommandFile& out, const Reporter&) override {
    std::string line;
    if (!lines.Next(line)) return 0;
    return qxmodern::AddSymbolLines(line, lines, out, qxmodern::ParsePasmoSymbol);
  }
};

}  // namespace

int main(int argc, char** argv) {
  PasmoConverter converter;
  return qxmodern::RunConverter(kProgram, argc, argv, converter);
}
