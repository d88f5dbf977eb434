// Code page 437, the character set of the screen cells, and its Unicode
// equivalents for drawing on a terminal and for reading typed text.
#pragma once

#include <cstdint>

namespace quarx {

// The Unicode character that shows the CP437 code (0x00 shows as a space,
// the control codes 0x01-0x1F and 0x7F as their PC glyphs).
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 code of a typed Unicode character, or -1 when the code page has
// none.  ASCII maps to itself.
int UnicodeToCp437(char32_t ch);

}  // namespace quarx
