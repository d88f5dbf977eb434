// qxgnu: turns nm and objdump output of a program linked with GNU binutils
// for the Z80 into a command file of DEF, FILE and LINE lines.
//
// Both are read from the linked program, so every address is final: the
// assembler's own listing holds section offsets that would have to be
// relocated object by object.
#include "converter_main.h"
#include "gnu_files.h"

namespace {

using qxmodern::CommandFile;
using qxmodern::Reporter;
using qxmodern::WholeLines;

const qxconv::Program kProgram = {
    "\nQXGNU: GNU binutils symbol and line processor version 1.0\n",
    "\n\nQXGNU processes nm and objdump output of a linked program to extract\n"
    "symbol and line number information for source-level debugging under Quarx:\n"
    "   QXGNU file... {-o cmdfile}\n\n"
    "Each file is the output of one of\n"
    "   z80-unknown-coff-nm prog.out              (symbols)\n"
    "   z80-unknown-coff-objdump -d -l prog.out   (lines; assemble with as -g)\n\n"
    "If cmdfile is omitted, output is to stdout",
    stderr,
    "qxgnu",
};

class GnuConverter : public qxmodern::Converter {
 public:
  long Read(const std::string&, WholeLines& lines, CommandFile& out, const Reporter&) override {
    std::string line;
    // objdump names the file and its format on its first line of text.
    bool more = lines.Next(line);
    while (more && line.empty()) more = lines.Next(line);
    if (!more) return 0;
    if (!qxmodern::IsObjdumpHeader(line)) {
      return qxmodern::AddSymbolLines(line, lines, out, qxmodern::ParseNmLine);
    }
    qxmodern::ObjdumpLineReader objdump;
    long found = 0;
    while (lines.Next(line)) {
      if (auto source = objdump.Line(line)) {
        out.AddLine(source->file, source->line, source->address);
        ++found;
      }
    }
    return found;
  }
};

}  // namespace

int main(int argc, char** argv) {
  GnuConverter converter;
  return qxmodern::RunConverter(kProgram, argc, argv, converter);
}
