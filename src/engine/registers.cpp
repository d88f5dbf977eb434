#include "engine/registers.h"

#include "commands/debugger.h"
#include "target/link.h"

namespace quarx {

Status Registers::SetPC(TargetAddress address, TextWindow* window) {
  block[reg::kPC] = static_cast<std::uint8_t>(address.offset);
  block[reg::kPC + 1] = static_cast<std::uint8_t>(address.offset >> 8);
  if (d_.link().OffsetMapped(address.offset)) block[reg::kPG] = address.page;
  Status status = d_.link().WriteRegisters(block);
  ShowRegisters(window);
  return status;
}

Status Registers::SetRegisterValue(int index, std::uint16_t value) {
  StoreRegisterValue(block, index, value);
  Status status = d_.link().WriteRegisters(block);
  ShowRegisters(&d_.RegisterWindow);
  return status;
}

}  // namespace quarx
