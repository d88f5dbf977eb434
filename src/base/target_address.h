// A target address: a 16-bit offset and the page of the target's mapped
// (banked) window.  The page only counts when the target has a mapped window
// and the offset lies in it; elsewhere it is 0.
#pragma once

#include <cstdint>

namespace quarx {

struct TargetAddress {
  std::uint8_t page = 0;
  std::uint16_t offset = 0;

  friend bool operator==(const TargetAddress&, const TargetAddress&) = default;
};

// The "no address" value the viewer rows and the decoder use.
constexpr TargetAddress kNoAddress{0xFF, 0xFFFF};

}  // namespace quarx
