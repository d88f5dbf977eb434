/*
 * Turns lines of nm and objdump text into symbol and source line records. An nm line stands alone,
 * but objdump names a source position before the instructions it covers, so ObjdumpLineReader
 * holds the position until an instruction supplies the address.
 */
#include "gnu_files.h"

#include "text_fields.h"

namespace qxmodern {

std::optional<NamedValue> ParseNmLine(std::string_view line) {
  std::size_t pos = 0;
  std::string_view value = NextWord(line, pos);
  std::string_view type = NextWord(line, pos);
  std::string_view name = NextWord(line, pos);
  // Undefined (U, w), debugging (N, n, -) and unknown (?) symbols have no
  // address of their own.
  constexpr std::string_view kNoAddress = "UwNn-?";
  NamedValue result{std::string(name), 0};
  // "00000103 t again" gives again = 0x103. A line of two words, such as "U exit", leaves the name
  // empty and is rejected.
  if (type.size() != 1 || kNoAddress.find(type[0]) != std::string_view::npos || name.empty() ||
      name[0] == '.' || !ParseWhole(value, 16, result.value)) {
    return std::nullopt;
  }
  return result;
}

bool IsObjdumpHeader(std::string_view line) {
  return line.find(":     file format ") != std::string_view::npos;
}

namespace {
// "main.s:8" or "main.s:8 (discriminator 2)".
std::optional<std::pair<std::string, std::uint32_t>> ParseSourcePosition(std::string_view line) {
  std::size_t extra = line.find(" (discriminator ");
  if (extra != std::string_view::npos) line = line.substr(0, extra);
  // The last colon is used so that one in the path stays: "c:/main.s:8" gives "c:/main.s" and 8.
  // The discriminator must be cut off first, or the text after the colon would not be a plain
  // number.
  std::size_t colon = line.rfind(':');
  std::uint32_t number = 0;
  if (colon == std::string_view::npos || colon == 0 ||
      !ParseWhole(line.substr(colon + 1), 10, number)) {
    return std::nullopt;
  }
  return std::make_pair(std::string(line.substr(0, colon)), number);
}

// " 103:\t21 03 80 \tld hl,0x8003": the instruction's address.
std::optional<std::uint32_t> ParseInstructionAddress(std::string_view line) {
  std::size_t colon = line.find(":\t");
  std::uint32_t address = 0;
  if (colon == std::string_view::npos || !ParseWhole(Trim(line.substr(0, colon)), 16, address)) {
    return std::nullopt;
  }
  return address;
}
}  // namespace

std::optional<SourceLine> ObjdumpLineReader::Line(std::string_view line) {
  if (auto address = ParseInstructionAddress(line)) {
    if (!pending_) return std::nullopt;
    SourceLine result{std::move(pending_->first), pending_->second, *address};
    // Moving the name out does not empty the optional. Without the reset, the next instruction of
    // the same source line would yield a record too.
    pending_.reset();
    return result;
  }
  if (!line.empty() && line[0] != ' ' && line.find('\t') == std::string_view::npos) {
    // A second position before any instruction replaces the first.
    if (auto position = ParseSourcePosition(line)) pending_ = std::move(position);
  }
  return std::nullopt;
}

}  // namespace qxmodern
