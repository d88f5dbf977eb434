// What the viewer window shows, row by row: the address each row stands
// for and what kind of row it is, plus where the code view continues.  The
// disassembly lines write it; the viewer, mouse clicks and the PC refresh
// read it.
#pragma once

#include <array>
#include <cstdint>

#include "base/target_address.h"

namespace quarx {

struct ViewerRows {
  // The tallest viewer window (a 50-line screen) has fewer rows than this.
  static constexpr int kMaxRows = 50;
  static constexpr std::uint8_t kSourceRow = 0x01;  // bit 0: a source line
  static constexpr std::uint8_t kPCRow = 0x02;      // bit 1: the current PC

  ViewerRows() { Forget(); }

  // Every row without an address.
  void Forget() {
    LineAddress.fill(kNoAddress);
    LineFlags.fill(0);
  }
  static bool ValidRow(int row) { return row >= 0 && row < kMaxRows; }

  // Where the code view continues after the page on screen, and the
  // address of its first row.
  TargetAddress ViewAddress{};
  TargetAddress ViewHome{};

  std::array<TargetAddress, kMaxRows> LineAddress;
  std::array<std::uint8_t, kMaxRows> LineFlags;
};

}  // namespace quarx
