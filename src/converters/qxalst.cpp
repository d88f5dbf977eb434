// qxalst: turns an Avocet assembler listing into a command file of FILE and
// LINE lines.  Relocatable segments are tied to the segment base symbols that
// qxamap writes from the link map, by naming one on each FILE line.
#include <cstdio>
#include <string>

#include "frame.h"

namespace {

using qxconv::Field;
using qxconv::LineReader;

const qxconv::Program kProgram = {
    "\nQXALST: Avocet (tm) Assembler list file processor version 2.0\n",
    "\n\nQXALST processes a list file output by the Avocet assembler to extract\n"
    "line number information for source-level debugging nunder Quarx:\n"
    "   QXALST listfile {cmdfile}\n\n"
    "If cmdfile is omitted, output is to stdout",
    stderr,
};

// The listing's own line number stands at this column.
constexpr std::size_t kLineNumberColumn = 21;
// A code line starts with a four-digit address and one marker character.
constexpr int kAddressConsumed = 5;
constexpr std::size_t kCodeColumn = 6;

// A SEG directive: the following lines belong to the module's part of that
// segment, whose base symbol qxamap names MODULE_SEGMENT.
void ConvertSegmentSwitch(const LineReader& reader, std::FILE* out, const char* list_name) {
  unsigned number = 0;
  Field segment;
  if (std::sscanf(reader.From(kLineNumberColumn), " %u SEG %" QX_FIELD_WIDTH "s", &number,
                  segment) != 2) {
    return;
  }
  qxconv::ToUpper(segment);
  // The module is named after the file's own name; a directory part belongs
  // to the FILE name only and cannot stand in a symbol.
  std::fprintf(out, "FILE %s.ASM %s_%s\n", qxconv::BaseName(list_name).c_str(),
               qxconv::BaseStem(list_name).c_str(), segment);
}

void ConvertCodeLine(const LineReader& reader, std::FILE* out) {
  unsigned address = 0;
  char marker = 0;
  int consumed = 0;
  if (std::sscanf(reader.Line(), "%X%c%n", &address, &marker, &consumed) != 2) return;
  if (consumed != kAddressConsumed) return;
  char code = reader.At(kCodeColumn);
  if (code == ' ' || code == '(') return;
  // An address the listing marks with '"' or '@' gives no line.
  if (marker == '"' || marker == '@') return;
  unsigned number = 0;
  if (std::sscanf(reader.From(kLineNumberColumn), " %u", &number) != 1) return;
  std::fprintf(out, "LINE %u %x\n", number, address);
}

void Convert(LineReader& reader, std::FILE* out, const char* list_name) {
  std::fprintf(out, "FILE %s.ASM\n", qxconv::BaseName(list_name).c_str());
  while (reader.Next() >= 0) {
    if (reader.Line()[0] == ' ') {
      ConvertSegmentSwitch(reader, out, list_name);
    } else {
      ConvertCodeLine(reader, out);
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return qxconv::RunListConverter(kProgram, argc, argv, Convert); }
