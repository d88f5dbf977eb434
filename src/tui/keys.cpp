#include "tui/keys.h"

namespace quarx {

namespace {

// Scan codes of the letter keys A..Z on the PC keyboard.
constexpr unsigned char kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

}  // namespace

int AltKeyOf(int code) {
  if (code >= 'a' && code <= 'z') return 0x100 + kLetterScanCodes[code - 'a'];
  if (code >= 'A' && code <= 'Z') return 0x100 + kLetterScanCodes[code - 'A'];
  return code;
}

}  // namespace quarx
