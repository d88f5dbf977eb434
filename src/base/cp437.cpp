#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quarx {

namespace {

// Glyphs of the control codes 0x00-0x1F.
constexpr char32_t kLow[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// 0x80-0xFF.
constexpr char32_t kHigh[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Typed characters looked up by binary search: the upper half sorted by
// code point, with a few look-alikes typed more often than the PC glyph.
struct Reverse {
  std::array<std::pair<char32_t, std::uint8_t>, 128 + 3> entries{};
  constexpr Reverse() {
    for (int i = 0; i < 128; ++i) entries[i] = {kHigh[i], static_cast<std::uint8_t>(0x80 + i)};
    entries[128] = {U'\u03B2', 0xE1};  // Greek beta, shown as the sharp s
    entries[129] = {U'\u2126', 0xEA};  // ohm sign
    entries[130] = {U'\u2205', 0xED};  // empty set, shown as phi
    std::sort(entries.begin(), entries.end());
  }
};

const Reverse& ReverseTable() {
  static const Reverse table;
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 0x20) return kLow[code];
  if (code == 0x7F) return U'⌂';
  if (code < 0x80) return code;
  return kHigh[code - 0x80];
}

int UnicodeToCp437(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  const auto& e = ReverseTable().entries;
  auto it = std::lower_bound(e.begin(), e.end(), std::pair<char32_t, std::uint8_t>{ch, 0});
  if (it != e.end() && it->first == ch) return it->second;
  return -1;
}

}  // namespace quarx
