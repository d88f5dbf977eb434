/*
 * Reads a line such as "again EQU 00103H" into a name and number; other shapes give nothing.
 */
#include "pasmo_files.h"

#include "text_fields.h"

namespace qxmodern {

std::optional<NamedValue> ParsePasmoSymbol(std::string_view line) {
  std::size_t pos = 0;
  std::string_view name = NextWord(line, pos);
  std::string_view equ = NextWord(line, pos);
  std::string_view value = NextWord(line, pos);
  if (name.empty() || (equ != "EQU" && equ != "equ") || value.size() < 2 ||
      (value.back() != 'H' && value.back() != 'h')) {
    return std::nullopt;
  }
  NamedValue result{std::string(name), 0};
  // The H goes first, as ParseWhole accepts digits only: 00103H is read as 0x103.
  if (!ParseWhole(value.substr(0, value.size() - 1), 16, result.value)) return std::nullopt;
  return result;
}

}  // namespace qxmodern
