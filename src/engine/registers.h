// The current register image of the target and what is derived from it:
// the program counter as a target address, the stop state, the page of the
// mapped window.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "base/target_address.h"
#include "target/register_table.h"

namespace quarx {

class Engine;

class Registers {
 public:
  explicit Registers(Engine& e) : d_(e) {}

  // The register image, exchanged unchanged with the target.
  RegisterBlock block{};

  // Kept up to date by Refresh.
  TargetAddress CurrentPC;     // {PG, PC}, page 0 when PC is not mapped
  std::uint16_t StopState = 0;
  std::uint8_t CurrentPage = 0;  // PG

  // Refreshes StopState, CurrentPage and CurrentPC from the block.
  void Refresh();
  // Refresh, then the observer hears that the registers changed (the
  // full-screen program draws them and the stop reason).
  void Changed();

  // PC := address (and PG when the offset is mapped), written to the
  // target, then Changed.  Returns the write's status.
  Status SetPC(TargetAddress address);

  std::uint16_t RegisterValue(int index) const { return quarx::RegisterValue(block, index); }

  // Stores the value (only the register's own bits), writes the image to
  // the target and reports the change whatever the write returned.
  Status SetRegisterValue(int index, std::uint16_t value);

  std::uint16_t Word(int offset) const {
    return static_cast<std::uint16_t>(block[offset] | block[offset + 1] << 8);
  }

 private:
  Engine& d_;
};

}  // namespace quarx
