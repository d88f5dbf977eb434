// The current register image of the target and what is derived from it:
// the program counter as a target address, the stop state, the page of the
// mapped window, and the two-line register display with the stop reason.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "base/target_address.h"
#include "target/register_table.h"

namespace quarx {

class Debugger;
struct TextWindow;

class Registers {
 public:
  explicit Registers(Debugger& d) : d_(d) {}

  // The register image, exchanged unchanged with the target.
  RegisterBlock block{};

  // Kept up to date by ShowRegisters.
  TargetAddress CurrentPC;     // {PG, PC}, page 0 when PC is not mapped
  std::uint16_t StopState = 0;
  std::uint8_t CurrentPage = 0;  // PG
  int RegisterTextEnd = 0;       // RegisterWindow column after the value line

  // Refreshes StopState, CurrentPage and CurrentPC; with a window (the
  // RegisterWindow) also draws the registers and the stop reason.
  void ShowRegisters(TextWindow* window);

  // PC := address (and PG when the offset is mapped), written to the
  // target, then shown.  Returns the write's status.
  Status SetPC(TargetAddress address, TextWindow* window);

  std::uint16_t RegisterValue(int index) const { return quarx::RegisterValue(block, index); }

  // Stores the value (only the register's own bits), writes the image to
  // the target and redraws the registers whatever the write returned.
  Status SetRegisterValue(int index, std::uint16_t value);

  std::uint16_t Word(int offset) const {
    return static_cast<std::uint16_t>(block[offset] | block[offset + 1] << 8);
  }

 private:
  Debugger& d_;
};

}  // namespace quarx
