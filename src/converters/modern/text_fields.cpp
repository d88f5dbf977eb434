/*
 * Cuts fields out of a line and converts them. Trim and NextWord return views into the caller's
 * text, so their results last only as long as that text; blanks and tabs are the only separators
 * they know.
 */
#include "text_fields.h"

#include <charconv>

namespace qxmodern {

bool ParseWhole(std::string_view text, int base, std::uint32_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  // Requiring the conversion to reach the end rejects "12x", though value already holds 12 by
  // then: callers must not use it after false.
  return error == std::errc() && stop == end;
}

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string_view NextWord(std::string_view text, std::size_t& pos) {
  std::size_t start = text.find_first_not_of(" \t", pos);
  if (start == std::string_view::npos) {
    // Keeps pos within the text, so that a caller may still take substr(pos).
    pos = text.size();
    return {};
  }
  std::size_t stop = text.find_first_of(" \t", start);
  if (stop == std::string_view::npos) stop = text.size();
  // pos stays on the separator, so substr(pos) is the untouched rest of the line.
  pos = stop;
  return text.substr(start, stop - start);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(tail[i]) != lower(suffix[i])) return false;
  }
  return true;
}

}  // namespace qxmodern
