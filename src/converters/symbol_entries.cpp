#include "symbol_entries.h"

#include "frame.h"

namespace qxconv {

void WriteSymbolEntries(const char* line, char filler, std::FILE* out) {
  // The filler stands first after ^ and last in the run, where '-' is literal.
  char pattern[64];
  std::snprintf(pattern, sizeof pattern,
                "%%" QX_FIELD_WIDTH "[^%c \n]%%" QX_FIELD_WIDTH "[ %c]%%x%%n", filler, filler);
  const char* at = line;
  for (;;) {
    Field skipped;
    int consumed = 0;
    std::sscanf(at, "%" QX_FIELD_WIDTH "[\f ]%n", skipped, &consumed);
    at += consumed;
    Field name, run;
    unsigned value = 0;
    consumed = 0;
    if (std::sscanf(at, pattern, name, run, &value, &consumed) != 3 || consumed <= 0) return;
    if (IsSymbolName(name)) std::fprintf(out, "DEF %s 0%x\n", name, value);
    at += consumed;
  }
}

}  // namespace qxconv
