// qxamap: turns an Avocet link map (symbol and segment maps) into a command
// file: a base symbol per segment, every public symbol, and one symbol per
// module and segment that the list-file converter qxalst refers to.
#include <cstdio>

#include "command_writer.h"
#include "frame.h"

namespace {

using qxconv::Field;
using qxconv::LineReader;
using qxconv::WithUsage;

// Reports go to stderr because the command file itself may go to stdout when no cmdfile is named.
const qxconv::Program kProgram = {
    "\nQXAMAP: Avocet (tm) map file processor version 2.0\n",
    "\n\nQXAMAP processes an Avocet link map file to extract symbol and segment\n"
    "information for source-level debugging under Quarx.\n\n"
    "If desired, use AVMACxx with the -AP switch to make all symbols public.\n"
    "Use AVLINK with -SM and -SP switches to generate an appropriate map.\n"
    "Then use QXAMAP to generate the Quarx command file:\n"
    "   QXAMAP mapfile {cmdfile} {-switches}\n\n"
    "If cmdfile is omitted, output is to stdout.\n"
    "Optional switches:\n"
    "   -b             defines segment symbols as base symbols.\n"
    "   -pNN:LLLL:HHHH defines symbols in the range LLLL to HHHH as page NN.",
    stderr,
    "qxamap",
};

// The two names point into argv and are not copied. Equal page bounds, such as the default 0 and
// 0, mean that no page window is set.
struct Options {
  const char* map_name = nullptr;
  const char* command_name = nullptr;
  // Appended to DEF for the module symbols only, giving DEF or DEFBASE; the segments' own _BASE
  // symbols are written with plain DEF either way.
  const char* base_suffix = "";
  unsigned page = 0, low = 0, high = 0;
};

// What the command line asked for; 0 or an exit status.
int ParseArguments(int argc, char** argv, Options& options) {
  // Switches and names may come in any order. The first name is the map, and of any further names
  // the last one becomes the command file.
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument[0] != '-') {
      (options.map_name == nullptr ? options.map_name : options.command_name) = argument;
      continue;
    }
    switch (argument[1]) {
      case 'b':
      case 'B':
        options.base_suffix = "BASE";
        break;
      case 'p':
      case 'P': {
        unsigned page = 0, low = 0, high = 0;
        // The debugger's pages are one byte and its addresses 16 bits.
        if (std::sscanf(argument + 2, "%X:%X:%X", &page, &low, &high) != 3 || page > 0xFF ||
            low > 0xFFFF || high > 0xFFFF) {
          std::fputs("\nBad page specification", kProgram.report);
          return qxconv::UsageError(kProgram);
        }
        // Stored only after all three numbers have passed the checks, so -p2:8000:BFFF gives page
        // 2, low 8000 and high BFFF, all read as hexadecimal.
        options.page = page;
        options.low = low;
        options.high = high;
        break;
      }
      default:
        std::fputs("\nUnknown option", kProgram.report);
        return qxconv::UsageError(kProgram);
    }
  }
  if (options.map_name == nullptr) {
    std::fputs("\nNo input map file specified", kProgram.report);
    return qxconv::UsageError(kProgram);
  }
  return qxconv::kExitOk;
}

// Holds references only, so the options, reader and writer must outlive it. The reader's current
// line is the state its table methods share: each tests that line for its own title and, on a
// match, reads on through the rows.
class MapConverter {
 public:
  MapConverter(const Options& options, LineReader& reader, qxconv::CommandWriter& out)
      : options_(options), reader_(reader), out_(out) {}

  void Run() {
    bool have_line = reader_.Next() >= 0;
    // The order of the tests matters: the line that ends a segment table is still current when
    // SymbolTable looks at it, and likewise for ModuleTable after a symbol table. Once the input
    // has ended inside a table, the later tests are skipped.
    while (have_line) {
      // A table hands the line that ended it on to the later tests.
      have_line = SegmentTable() && SymbolTable();
      if (have_line) ModuleTable();
      have_line = reader_.Next() >= 0;
    }
  }

 private:
  // Each table returns false when the input ended inside it.

  bool SegmentTable() {
    char after = 0;
    // sscanf counts conversions, not matched literal text, so the closing %c is what proves that
    // the whole title matched. It also requires something non-blank after the title.
    if (std::sscanf(reader_.Line(), "RELOCATED SEGMENTS %c", &after) != 1 &&
        std::sscanf(reader_.Line(), "ABSOLUTE SEGMENTS %c", &after) != 1) {
      return true;
    }
    if (!SkipHeadings()) return false;
    while (reader_.Next() >= 0) {
      Field name;
      unsigned long start = 0, second = 0, length = 0;
      // A row is a name and three hexadecimal numbers; the first line of another shape ends the
      // table and stays current in the reader. The middle number is read only to reach the length.
      if (std::sscanf(reader_.Line(), " %" QX_FIELD_WIDTH "s %lX %lX %lX", name, &start, &second,
                      &length) != 4) {
        return true;
      }
      if (length == 0) continue;
      // ModuleTable upper-cases its segment names too, so the NAME_BASE written here and the one
      // referred to there agree.
      qxconv::ToUpper(name);
      WriteDef(name, "_BASE", start);
    }
    return false;
  }

  bool SymbolTable() {
    char after = 0;
    if (std::sscanf(reader_.Line(), "SYMBOLS -- CLASS %c", &after) != 1) return true;
    if (!SkipHeadings()) return false;
    while (reader_.Next() >= 0) {
      Field name;
      unsigned long value = 0;
      if (std::sscanf(reader_.Line(), " %" QX_FIELD_WIDTH "s %lX", name, &value) != 2) return true;
      // Public symbols keep the case they have in the map, unlike segment and module names.
      WriteDef(name, "", value);
    }
    return false;
  }

  // The line that ends a module table is not looked at again.
  void ModuleTable() {
    Field module;
    if (std::sscanf(reader_.Line(), "MODULE: %" QX_FIELD_WIDTH "s", module) != 1) return;
    qxconv::ToUpper(module);
    if (!SkipHeadings()) return;
    while (reader_.Next() >= 0) {
      Field segment;
      unsigned long offset = 0, second = 0, length = 0;
      if (std::sscanf(reader_.Line(), " %" QX_FIELD_WIDTH "s %lX %lX %lX", segment, &offset, &second,
                      &length) != 4) {
        return;
      }
      if (length == 0) continue;
      qxconv::ToUpper(segment);
      std::string name = std::string(module) + "_" + segment;
      // Only the offset can be checked here, since the base is added when the command file is
      // executed.
      if (!qxconv::IsSymbolName(name) || !out_.FitsAddress(name.c_str(), offset)) continue;
      // Module MAIN with segment CODE at offset 1A gives "DEF MAIN_CODE CODE_BASE+01A", or DEFBASE
      // in place of DEF under -b. The 0 in front makes the number start with a digit even when it
      // is, say, A20.
      out_.Write("DEF%s %s %s_BASE+0%lX", options_.base_suffix, name.c_str(), segment, offset);
    }
  }

  // The two column-heading lines after a table's title.
  bool SkipHeadings() { return reader_.Next() >= 0 && reader_.Next() >= 0; }

  // Compares the low 16 bits only, both bounds included. With the window 8000 to BFFF, both 9000
  // and 19000 are paged.
  bool IsPaged(unsigned long address) const {
    unsigned long offset = address & 0xFFFF;
    return options_.low != options_.high && options_.low <= offset && offset <= options_.high;
  }

  // "DEF name value", the value paged when it lies in the page window.
  void WriteDef(const char* name, const char* suffix, unsigned long value) {
    std::string symbol = std::string(name) + suffix;
    if (!qxconv::IsSymbolName(symbol)) return;
    if (!IsPaged(value)) {
      out_.Symbol("DEF %s 0%lX", symbol.c_str(), value);
    } else {
      // With page 2, the value 9000 is written as 02:9000; bits above the low 16 are dropped, as
      // the page takes their place.
      out_.Write("DEF %s %02X:%04lX", symbol.c_str(), options_.page, value & 0xFFFF);
    }
  }

  const Options& options_;
  LineReader& reader_;
  qxconv::CommandWriter& out_;
};

int Run(int argc, char** argv) {
  qxconv::WriteBanner(kProgram);
  if (argc < 2) return qxconv::UsageError(kProgram);
  Options options;
  if (int status = ParseArguments(argc, argv, options); status != qxconv::kExitOk) return status;
  qxconv::InputFile input;
  // The map is opened before the output is touched, so a wrong map name leaves an existing command
  // file as it was.
  if (!input.Open(options.map_name)) {
    return qxconv::FileError(kProgram, "\nCannot open input map file %s", options.map_name,
                             WithUsage::kYes);
  }
  qxconv::OutputFile output;
  if (options.command_name == nullptr) {
    output.UseStdout();
  } else if (qxconv::RefuseOverwrite(kProgram, {options.map_name}, {options.command_name})) {
    return qxconv::kExitError;
  } else if (!output.Open(options.command_name)) {
    return qxconv::FileError(kProgram, "\nCannot open output file %s\n", options.command_name,
                             WithUsage::kNo);
  }
  LineReader reader(input.get(), LineReader::Tabs::kExpand);
  qxconv::CommandWriter writer(output.get(), qxconv::Reporter{stderr, kProgram.name});
  MapConverter(options, reader, writer).Run();
  writer.Finish(options.map_name);
  return qxconv::FinishRun(kProgram, options.map_name, reader, {&output});
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
