// qxalst: turns an Avocet assembler listing into a command file of FILE and
// LINE lines.  Relocatable segments are tied to the segment base symbols that
// qxamap writes from the link map, by naming one on each FILE line.
#include <cstdio>
#include <string>

#include "command_writer.h"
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
    "qxalst",
};

// The listing's own line number stands at this column.
constexpr std::size_t kLineNumberColumn = 21;
// A code line starts with a four-digit address and one marker character.
constexpr int kAddressConsumed = 5;
constexpr std::size_t kCodeColumn = 6;

// A SEG directive: the following lines belong to the module's part of that
// segment, whose base symbol qxamap names MODULE_SEGMENT.
void ConvertSegmentSwitch(const LineReader& reader, qxconv::CommandWriter& out,
                          const char* list_name) {
  unsigned long number = 0;
  Field segment;
  if (std::sscanf(reader.From(kLineNumberColumn), " %lu SEG %" QX_FIELD_WIDTH "s", &number,
                  segment) != 2) {
    return;
  }
  qxconv::ToUpper(segment);
  // The module is named after the file's own name; a directory part belongs
  // to the FILE name only and cannot stand in a symbol.
  out.File(qxconv::BaseName(list_name) + ".ASM",
           " " + qxconv::BaseStem(list_name) + "_" + segment);
}

void ConvertCodeLine(const LineReader& reader, qxconv::CommandWriter& out) {
  unsigned long address = 0;
  char marker = 0;
  int consumed = 0;
  if (std::sscanf(reader.Line(), "%lX%c%n", &address, &marker, &consumed) != 2) return;
  if (consumed != kAddressConsumed) return;
  char code = reader.At(kCodeColumn);
  if (code == ' ' || code == '(') return;
  // An address the listing marks with '"' or '@' gives no line.
  if (marker == '"' || marker == '@') return;
  unsigned long number = 0;
  if (std::sscanf(reader.From(kLineNumberColumn), " %lu", &number) != 1) return;
  out.Line("LINE %lu %lx", number, address);
}

void Convert(LineReader& reader, qxconv::CommandWriter& out, const char* list_name) {
  out.File(qxconv::BaseName(list_name) + ".ASM");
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
