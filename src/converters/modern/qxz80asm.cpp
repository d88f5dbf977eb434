// qxz80asm: turns z80asm's label file and listing into a command file of
// DEF, FILE and LINE lines.  The listing carries no line numbers: they are
// counted per file, following the includes and leaving out macro expansions.
#include <vector>

#include "converter_main.h"
#include "z80asm_files.h"

namespace {

using qxmodern::CommandFile;
using qxmodern::Reporter;
using qxmodern::WholeLines;

const qxconv::Program kProgram = {
    "\nQXZ80ASM: z80asm label and list file processor version 1.0\n",
    "\n\nQXZ80ASM processes the label file and the list file of z80asm to extract\n"
    "symbol and line number information for source-level debugging under Quarx:\n"
    "   QXZ80ASM file... {-o cmdfile}\n\n"
    "Make both files in one run:\n"
    "   z80asm --list=prog.lst --label=prog.lbl -o prog.bin main.asm\n\n"
    "If cmdfile is omitted, output is to stdout",
    stderr,
    "qxz80asm",
};

class Z80asmConverter : public qxmodern::Converter {
 public:
  long Read(const std::string&, WholeLines& lines, CommandFile& out,
            const Reporter& reporter) override {
    std::string line;
    if (!lines.Next(line)) return 0;
    if (qxmodern::IsZ80asmListingStart(line)) {
      qxmodern::Z80asmListing listing(reporter);
      std::vector<qxmodern::SourceLine> starts;
      do listing.Line(line, starts);
      while (lines.Next(line));
      for (const auto& start : starts) out.AddLine(start.file, start.line, start.address);
      return static_cast<long>(starts.size());
    }
    return qxmodern::AddSymbolLines(line, lines, out, qxmodern::ParseZ80asmLabel);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Z80asmConverter converter;
  return qxmodern::RunConverter(kProgram, argc, argv, converter);
}
