// qxmlst: turns a Metalink assembler listing into a command file (FILE, LINE
// and DEF lines) and a source debug file holding the listed source text.  The
// LINE numbers count lines of the debug file.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "command_writer.h"
#include "frame.h"

namespace {

using qxconv::Field;
using qxconv::LineReader;
using qxconv::WithUsage;

const qxconv::Program kProgram = {
    "\nQXMLST: Metalink (tm) Assembler list file processor version 2.0\n",
    "\n\nQXMLST processes a list file output by the Metalink assembler to extract\n"
    "line number and symbol information for source-level debugging under Quarx:\n"
    "   QXMLST listfile cmdfile dbgfile\n\n"
    "where listfile is the list file output by the Metalink assembler,\n"
    "      cmdfile is the output command file for Quarx, and\n"
    "      dbgfile is the output debug source file",
    stderr,
    "qxmlst",
};

// Columns of a listing line.
constexpr std::size_t kLineNumberColumn = 18;
constexpr std::size_t kSourceColumn = 28;
constexpr int kShortestListed = 28;  // length with the newline
constexpr std::size_t kSymbolValueColumn = 42;

struct Listing {
  qxconv::CommandWriter& commands;
  std::FILE* source;
  char segment = 'C';
  unsigned long source_lines = 0;
};

// Handles one line of the listing; false when it ends the listing.
bool ConvertListingLine(const LineReader& reader, Listing& listing) {
  bool long_enough = reader.Length() >= kShortestListed;
  unsigned long number = 0;
  if (long_enough && std::sscanf(reader.From(kLineNumberColumn), " %lu", &number) == 1) {
    // One debug-file line per counted source line, always ended, so the LINE
    // numbers stay those of the debug file.
    std::string_view text = reader.TextFrom(kSourceColumn);
    std::fwrite(text.data(), 1, text.size(), listing.source);
    std::fputc('\n', listing.source);
    ++listing.source_lines;
  }
  if (reader.Line()[0] == ' ') return true;
  char letter = 0, after = 0;
  if (long_enough &&
      std::sscanf(reader.From(kSourceColumn), " %cSEG%c", &letter, &after) == 2) {
    listing.segment = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return true;
  }
  unsigned long address = 0, code = 0;
  if (long_enough && listing.segment == 'C' &&
      std::sscanf(reader.Line(), "%lX %lX %lu", &address, &code, &number) == 3) {
    // Code before the first source line belongs to no line of the debug file.
    if (listing.source_lines > 0) {
      listing.commands.Line("LINE %lu %lX", listing.source_lines, address);
    }
    return true;
  }
  unsigned version = 0;
  return std::sscanf(reader.Line(), "VERSION %u.", &version) != 1;
}

// The symbol table after the listing: "NAME. ....  value H" with the value
// at a fixed column.
void ConvertSymbolLine(const LineReader& reader, qxconv::CommandWriter& out) {
  Field name;
  if (std::sscanf(reader.Line(), "%" QX_FIELD_WIDTH "s", name) != 1) return;
  std::size_t length = std::strlen(name);
  if (name[length - 1] == '.') name[length - 1] = '\0';
  unsigned long value = 0;
  if (std::sscanf(reader.From(kSymbolValueColumn), "%lXH", &value) != 1) return;
  out.Symbol("DEF %s %lX", name, value);
}

int Run(int argc, char** argv) {
  qxconv::WriteBanner(kProgram);
  if (argc < 4) return qxconv::UsageError(kProgram);
  qxconv::InputFile input;
  if (!input.Open(argv[1])) {
    return qxconv::FileError(kProgram, "\nCannot open input listing file %s", argv[1],
                             WithUsage::kYes);
  }
  if (qxconv::RefuseOverwrite(kProgram, {argv[1]}, {argv[2], argv[3]})) return qxconv::kExitError;
  qxconv::OutputFile commands, source;
  if (!commands.Open(argv[2])) {
    return qxconv::FileError(kProgram, "\nCannot open output command file %s", argv[2],
                             WithUsage::kYes);
  }
  if (!source.Open(argv[3])) {
    return qxconv::FileError(kProgram, "\nCannot open output source debug file %s", argv[3],
                             WithUsage::kYes);
  }
  qxconv::CommandWriter writer(commands.get(), qxconv::Reporter{stderr, kProgram.name});
  writer.File(argv[3]);
  LineReader reader(input.get(), LineReader::Tabs::kExpand);
  Listing listing{writer, source.get()};
  while (reader.Next() >= 0 && ConvertListingLine(reader, listing)) {
  }
  while (reader.Next() >= 0) ConvertSymbolLine(reader, writer);
  writer.Finish(argv[1]);
  return qxconv::FinishRun(kProgram, argv[1], reader, {&commands, &source});
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
