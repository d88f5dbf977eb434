/*
 * Acts as the CPU's bus, loads its ROM and runs it up to a cycle count.
 */
#include "z180_board.h"

#include <algorithm>

namespace qxemu {

Z180Machine::Z180Machine(std::uint64_t byte_cycles) : cpu_(*this, byte_cycles) {
  // An unconnected data bus reads all ones.
  latches_.fill(0xFF);
}

bool Z180Machine::LoadRom(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > kFlashSize) return false;
  std::copy(bytes.begin(), bytes.end(), memory_.begin());
  return true;
}

// The last step may overshoot the limit.
void Z180Machine::RunUntil(std::uint64_t until) {
  while (cpu_.cycles() < until) cpu_.Step();
}

std::vector<std::uint8_t> Z180Machine::Image() const {
  std::vector<std::uint8_t> image(0x10000);
  // The index is 32 bits wide because a 16-bit one would wrap before reaching 0x10000.
  for (std::uint32_t a = 0; a < image.size(); ++a) image[a] = cpu_.ReadLogical(static_cast<std::uint16_t>(a));
  return image;
}

}  // namespace qxemu
