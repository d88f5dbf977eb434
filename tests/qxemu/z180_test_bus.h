// A Z180 on plain memory for the CPU's own tests: 1 MB of RAM and a port
// model whose input bytes the test sets and whose output bytes it records.
#pragma once

#include <z80ex/z80ex.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "z180.h"

namespace qxemu_test {

class TestBus : public qxemu::Z180Bus {
 public:
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(qxemu::Z180Mmu::kPhysicalSize, 0);
  std::array<std::uint8_t, 0x10000> inputs{};
  std::vector<std::pair<std::uint16_t, std::uint8_t>> outputs;  // in order, with the full address

  std::uint8_t Read(std::uint32_t physical) const override { return memory.at(physical); }
  void Write(std::uint32_t physical, std::uint8_t value) override { memory.at(physical) = value; }
  std::uint8_t In(std::uint16_t port) override { return inputs[port]; }
  void Out(std::uint16_t port, std::uint8_t value) override { outputs.emplace_back(port, value); }

  void Load(std::uint32_t at, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) memory.at(at + i) = bytes[i];
  }
};

inline std::uint16_t Reg(qxemu::Z180& cpu, Z80_REG_T r) { return z80ex_get_reg(cpu.context(), r); }
inline void SetReg(qxemu::Z180& cpu, Z80_REG_T r, std::uint16_t v) { z80ex_set_reg(cpu.context(), r, v); }

// Steps until the CPU halts; false when it did not within `limit` steps.
inline bool RunToHalt(qxemu::Z180& cpu, unsigned limit = 10'000'000) {
  for (unsigned i = 0; i < limit; ++i) {
    if (z80ex_doing_halt(cpu.context())) return true;
    cpu.Step();
  }
  return false;
}

}  // namespace qxemu_test
