// Small helpers for picking fields out of tool output lines.
#pragma once

#include <cstdint>
#include <string_view>

namespace qxmodern {

// The whole of `text` read as a number in `base`; false when it is empty,
// holds anything else or does not fit 32 bits.
bool ParseWhole(std::string_view text, int base, std::uint32_t& value);

// `text` without blanks and tabs at either end.
std::string_view Trim(std::string_view text);

// The next blank- or tab-separated word of `text` from `pos` (empty at the
// end); `pos` moves past it.
std::string_view NextWord(std::string_view text, std::size_t& pos);

// True when `text` ends with `suffix`, letter case ignored.
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

}  // namespace qxmodern
