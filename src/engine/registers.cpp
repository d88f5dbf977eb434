/*
 * Register edits go into the local image first, then the whole image to the target, and the
 * derived fields are recomputed last.
 */
#include "engine/registers.h"

#include "engine/engine.h"
#include "target/link.h"

namespace quarx {

void Registers::Refresh() {
  StopState = block[reg::kStopState];
  CurrentPage = block[reg::kPG];
  CurrentPC = {CurrentPage, Word(reg::kPC)};
  // CurrentPage still keeps PG, so one unmapped offset compares equal under any PG.
  if (!d_.link().OffsetMapped(CurrentPC.offset)) CurrentPC.page = 0;
}

void Registers::Changed() {
  Refresh();
  d_.observer().RegistersChanged();
}

Status Registers::SetPC(TargetAddress address) {
  // Low byte first, as Word reads it: 0x1234 is stored as 34, 12.
  block[reg::kPC] = static_cast<std::uint8_t>(address.offset);
  block[reg::kPC + 1] = static_cast<std::uint8_t>(address.offset >> 8);
  if (d_.link().OffsetMapped(address.offset)) block[reg::kPG] = address.page;
  Status status = d_.link().WriteRegisters(block);
  Changed();
  return status;
}

Status Registers::SetRegisterValue(int index, std::uint16_t value) {
  StoreRegisterValue(block, index, value);
  // A failed write is not rolled back here.
  Status status = d_.link().WriteRegisters(block);
  Changed();
  return status;
}

}  // namespace quarx
