// The Z180's MMU: the 64K logical space in 4K pages onto 1 MB of physical
// memory.  CBAR's high nibble is the first page of common area 1, its low
// nibble the first page of the bank area; below the bank area is common
// area 0, which always shows physical 0.  The bank area is offset by BBR
// and common area 1 by CBR, both counted in 4K pages.
#pragma once

#include <cstdint>

namespace qxemu {

struct Z180Mmu {
  static constexpr std::uint8_t kResetCbar = 0xF0;
  static constexpr std::uint32_t kPhysicalSize = 0x100000;

  std::uint8_t cbar = kResetCbar;
  std::uint8_t cbr = 0;
  std::uint8_t bbr = 0;

  std::uint32_t Physical(std::uint16_t logical) const {
    const unsigned page = logical >> 12;
    std::uint32_t base = 0;
    if (page >= (cbar >> 4u))
      base = std::uint32_t(cbr) << 12;
    else if (page >= (cbar & 0x0Fu))
      base = std::uint32_t(bbr) << 12;
    return (base + logical) & (kPhysicalSize - 1);
  }
};

}  // namespace qxemu
