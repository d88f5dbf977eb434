/*
 * Takes apart the text files of an SDCC build one line at a time, giving nothing for a line that
 * does not have the expected shape. The functions keep no state, except SdccMapReader, which has
 * to see a map's lines in order because its headings decide how later lines are read. For a
 * listing, ParseRstLine cuts the line into its columns first; the source text it returns is then
 * what ParseCLineComment and ParseInclude examine.
 */
#include "sdcc_files.h"

#include "text_fields.h"

namespace qxmodern {

// The F and L records that ParseStaticName accepts count as tool symbols here too, so a caller
// that wants the statics must try ParseStaticName first.
bool IsToolSymbol(std::string_view name) {
  if (name.starts_with("l__") || name.starts_with("s__") || name.starts_with(".__.")) return true;
  // Debug names: a one- or two-letter kind, then '$'-separated fields.
  return !name.empty() && std::string_view("ACFGLX").find(name[0]) != std::string_view::npos &&
         name.find('$') != std::string_view::npos;
}

std::optional<StaticName> ParseStaticName(std::string_view name) {
  // "F" module "$" name "$" level "$" block, or "L" module "." function "$" ...
  if (name.size() < 2 || (name[0] != 'F' && name[0] != 'L')) return std::nullopt;
  std::size_t first = name.find('$');
  // Both '$' are needed, with a name between them. In "Fmain$fib$0$0" they stand at 5 and 9, which
  // gives scope "main" and name "fib"; the fields after the second one are ignored.
  std::size_t second = first == std::string_view::npos ? first : name.find('$', first + 1);
  if (second == std::string_view::npos || second == first + 1) return std::nullopt;
  std::string_view scope = name.substr(1, first - 1);
  StaticName result{std::string(scope), std::string(name.substr(first + 1, second - first - 1))};
  // An L scope is split at its first dot, and both halves must be non-empty:
  // "Lmain.fib$depth$1_0$3" has scope "main.fib" and becomes module "main", name "fib.depth".
  if (name[0] == 'L') {
    std::size_t dot = scope.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == scope.size()) return std::nullopt;
    result.module = std::string(scope.substr(0, dot));
    result.name = std::string(scope.substr(dot + 1)) + "." + result.name;
  }
  // Rejects a name such as "F$x$0", whose scope is empty; the L branch has already made sure of
  // its module.
  if (result.module.empty()) return std::nullopt;
  return result;
}

std::optional<NamedValue> ParseNoiLine(std::string_view line) {
  std::size_t pos = 0;
  if (NextWord(line, pos) != "DEF") return std::nullopt;
  std::string_view name = NextWord(line, pos);
  std::string_view value = NextWord(line, pos);
  // ParseWhole would stop at the x and fail, since from_chars takes no 0x prefix in base 16.
  if (value.starts_with("0x") || value.starts_with("0X")) value.remove_prefix(2);
  NamedValue result{std::string(name), 0};
  if (name.empty() || !ParseWhole(value, 16, result.value)) return std::nullopt;
  return result;
}

// A "Value Global" heading opens a table; a blank line or a page heading starting with "ASxxxx"
// closes it. The radix outlasts both, until another radix word starts a line. Inside a table, a
// line whose first word is no number in that radix gives nothing but leaves the table open.
std::optional<NamedValue> SdccMapReader::Line(std::string_view line) {
  std::size_t pos = 0;
  std::string_view first = NextWord(line, pos);
  std::string_view second = NextWord(line, pos);
  if (first == "Hexadecimal") radix_ = 16;
  if (first == "Octal") radix_ = 8;
  if (first == "Decimal") radix_ = 10;
  if (first == "Value" && second == "Global") {
    in_table_ = true;
    return std::nullopt;
  }
  if (first.empty() || line.starts_with("ASxxxx")) {
    in_table_ = false;
    return std::nullopt;
  }
  NamedValue result{std::string(second), 0};
  if (!in_table_ || second.empty() || !ParseWhole(first, radix_, result.value)) return std::nullopt;
  return result;
}

std::optional<SourceLine> ParseCdbLine(std::string_view line) {
  constexpr std::string_view kPrefix = "L:C$";
  if (!line.starts_with(kPrefix)) return std::nullopt;
  line.remove_prefix(kPrefix.size());
  std::size_t file_end = line.find('$');
  std::size_t line_end = line.find('$', file_end == std::string_view::npos ? 0 : file_end + 1);
  std::size_t colon = line.rfind(':');
  if (file_end == std::string_view::npos || line_end == std::string_view::npos ||
      colon == std::string_view::npos || colon < line_end) {
    return std::nullopt;
  }
  SourceLine result{std::string(line.substr(0, file_end)), 0, 0};
  if (result.file.empty() ||
      !ParseWhole(line.substr(file_end + 1, line_end - file_end - 1), 10, result.line) ||
      !ParseWhole(line.substr(colon + 1), 16, result.address)) {
    return std::nullopt;
  }
  return result;
}

namespace {
// Columns of the assembler's listing of a 24-bit address space, the layout
// the Z80 assembler writes: address, up to seven object bytes (cycle counts
// share the last columns), the line number right-aligned, the source text.
constexpr std::size_t kAddressColumn = 6;
// Counted from 0, the fields do not overlap: address 6 to 11, bytes 13 to 33, number 34 to 38,
// text from 40 on.
constexpr std::size_t kAddressWidth = 6;
constexpr std::size_t kBytesColumn = 13;
constexpr std::size_t kBytesWidth = 21;
constexpr std::size_t kNumberColumn = 34;
constexpr std::size_t kNumberWidth = 5;
constexpr std::size_t kTextColumn = 40;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::string_view Columns(std::string_view line, std::size_t column, std::size_t width) {
  // A short line yields an empty field; substr alone would throw for a column past the end.
  return column < line.size() ? line.substr(column, width) : std::string_view();
}
}  // namespace

std::optional<RstLine> ParseRstLine(std::string_view line) {
  RstLine result;
  // Anything but blanks or tabs left of the address column marks a line outside the listing
  // layout.
  if (Trim(line.substr(0, std::min(line.size(), kAddressColumn))).size() != 0) return std::nullopt;
  std::string_view address = Columns(line, kAddressColumn, kAddressWidth);
  if (!Trim(address).empty()) {
    // The address goes in untrimmed, so a blank beside its digits makes the whole line fail.
    if (!ParseWhole(address, 16, result.address)) return std::nullopt;
    result.has_address = true;
  }
  // Object bytes start right at their column (an equate's value stands
  // further right): pairs of hex digits, in the assembler's own listing each
  // followed by a relocation mark ("CDr00r00"); a cycle count in brackets
  // ends them.
  std::string_view bytes = Columns(line, kBytesColumn, kBytesWidth);
  if (!bytes.empty() && IsHexDigit(bytes[0])) {
    std::size_t pos = 0;
    for (std::string_view word = NextWord(bytes, pos); !word.empty() && word[0] != '[';
         word = NextWord(bytes, pos)) {
      unsigned in_word = 0;
      bool marked = false;
      // Each round takes one byte and the mark behind it, if any. "CDr00r00" gives CD, 00 and 00
      // with two marks, so three bytes.
      while (word.size() >= 2 && IsHexDigit(word[0]) && IsHexDigit(word[1])) {
        ++in_word;
        word.remove_prefix(2);
        if (!word.empty() && !IsHexDigit(word[0])) {
          marked = true;
          word.remove_prefix(1);
        }
      }
      // Leftover characters, or several pairs run together without a mark, mean the column holds
      // something else: "1234" is rejected, while "12 34" counts two bytes.
      if (!word.empty() || (in_word > 1 && !marked)) return std::nullopt;
      result.bytes += in_word;
    }
  }
  std::string_view number = Trim(Columns(line, kNumberColumn, kNumberWidth));
  if (!number.empty() && !ParseWhole(number, 10, result.number)) return std::nullopt;
  // Either field alone is enough: continuation lines have only an address, and comment lines only
  // a number. The latter must be kept, since C line comments are found in their text.
  if (number.empty() && !result.has_address) return std::nullopt;
  if (line.size() > kTextColumn) result.text = std::string(line.substr(kTextColumn));
  return result;
}

std::optional<std::pair<std::string, std::uint32_t>> ParseCLineComment(std::string_view text) {
  if (!text.starts_with(';')) return std::nullopt;
  text.remove_prefix(1);
  // The file name may hold colons itself; the line number is the first
  // all-digit field between two colons.
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
       colon = text.find(':', colon + 1)) {
    // In "C:/src/main.c:13: x" the field after the first colon is "/src/main.c", no number, so the
    // search moves on to 13 and the file keeps its drive letter.
    std::size_t next = text.find(':', colon + 1);
    if (next == std::string_view::npos) break;
    std::uint32_t number = 0;
    if (colon > 0 && ParseWhole(text.substr(colon + 1, next - colon - 1), 10, number)) {
      return std::make_pair(std::string(text.substr(0, colon)), number);
    }
  }
  return std::nullopt;
}

std::optional<std::string> ParseInclude(std::string_view text) {
  std::size_t pos = 0;
  std::string_view word = NextWord(text, pos);
  // A label may stand before the directive.
  if (word.ends_with(':')) word = NextWord(text, pos);
  // The suffix test together with the length of 8 amounts to an equality test that ignores case.
  if (!EndsWithNoCase(word, ".include") || word.size() != 8) return std::nullopt;
  std::string_view rest = Trim(text.substr(pos));
  if (rest.size() >= 2 && (rest[0] == '"' || rest[0] == '\'')) {
    std::size_t close = rest.find(rest[0], 1);
    if (close != std::string_view::npos) return std::string(rest.substr(1, close - 1));
  }
  return std::nullopt;
}

}  // namespace qxmodern
