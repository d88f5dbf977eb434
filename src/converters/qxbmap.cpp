// qxbmap: turns a BSO linker map into a command file of DEF lines, one for
// each symbol of the map's global and local symbol tables.
#include <cstdio>
#include <cstring>

#include "command_writer.h"
#include "frame.h"

namespace {

using qxconv::Field;
using qxconv::LineReader;

const qxconv::Program kProgram = {
    "\nBSO (tm) symbol processor version 1.2\n",
    "\n\nQXBMAP processes a map file output by BSO MLINK II into a command file"
    "\nwhich can be executed by Quarx to define the symbols."
    "\n\nUse MLINK II to generate a mapfile."
    "\n\nThen use QXBMAP to generate the Quarx command file:\n   QXBMAP mapfile cmdfile",
    stdout,
    "qxbmap",
};

struct Words {
  int count = 0;  // 0 to 2
  Field first, second;
};

Words SplitWords(const char* line) {
  Words words;
  int found = std::sscanf(line, "%" QX_FIELD_WIDTH "s %" QX_FIELD_WIDTH "s", words.first,
                          words.second);
  words.count = found < 0 ? 0 : found;
  return words;
}

bool IsTableHeader(const Words& words) {
  return words.count == 2 && std::strcmp(words.second, "Symbol") == 0 &&
         (std::strcmp(words.first, "Global") == 0 || std::strcmp(words.first, "Local") == 0);
}

// Title and ruler lines between and inside the tables.
bool IsTableFrame(const Words& words) {
  static const char* const kTitleWords[] = {"Memory", "Map", "Global", "Local"};
  if (words.count < 1 || words.first[0] == '-') return true;
  for (const char* title : kTitleWords) {
    if (std::strcmp(words.first, title) == 0) return true;
  }
  return false;
}

// Entries "NAME value" side by side; an entry counts when a blank follows
// its value.
void ConvertSymbolLine(const char* line, qxconv::CommandWriter& out) {
  const char* at = line;
  for (;;) {
    Field name;
    unsigned long value = 0;
    char after = 0, next = 0;
    int consumed = 0;
    if (std::sscanf(at, "%" QX_FIELD_WIDTH "s %lx%c%c%n", name, &value, &after, &next,
                    &consumed) != 4 || consumed <= 0) {
      return;
    }
    if (after == ' ') out.Symbol("DEF %s 0%lx", name, value);
    at += consumed;
  }
}

void Convert(LineReader& reader, qxconv::CommandWriter& out, const char*) {
  bool in_tables = false;
  while (reader.Next() >= 0) {
    Words words = SplitWords(reader.Line());
    if (!in_tables) {
      in_tables = IsTableHeader(words);
    } else if (!IsTableFrame(words)) {
      ConvertSymbolLine(reader.Line(), out);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return qxconv::RunConverter(kProgram, qxconv::kSymbolFileForm, argc, argv, Convert);
}
