/*
 * Splits a listing line into name and value pairs with sscanf, moving a pointer past each entry
 * until one fails to match.
 */
#include "symbol_entries.h"

#include <cstdio>

#include "command_writer.h"
#include "frame.h"

namespace qxconv {

void WriteSymbolEntries(const char* line, char filler, CommandWriter& out) {
  // The filler stands first after ^ and last in the run, where '-' is literal.
  char pattern[64];
  // For '-' the pattern takes "ALPHA-----0100" apart as ALPHA, the run of dashes and hexadecimal
  // 0100.
  std::snprintf(pattern, sizeof pattern,
                "%%" QX_FIELD_WIDTH "[^%c \n]%%" QX_FIELD_WIDTH "[ %c]%%lx%%n", filler, filler);
  const char* at = line;
  for (;;) {
    Field skipped;
    int consumed = 0;
    std::sscanf(at, "%" QX_FIELD_WIDTH "[\f ]%n", skipped, &consumed);
    at += consumed;
    Field name, run;
    unsigned long value = 0;
    consumed = 0;
    if (std::sscanf(at, pattern, name, run, &value, &consumed) != 3 || consumed <= 0) return;
    out.Symbol("DEF %s 0%lx", name, value);
    at += consumed;
  }
}

}  // namespace qxconv
