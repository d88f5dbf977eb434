#include "firmware_board.h"

#include <z80ex/z80ex.h>

#include <iterator>
#include <new>

namespace qxemu {
namespace {

constexpr BoardMap kBoards[] = {
    {"rc2014", 0x8000, "32K ROM at 0000h, 32K RAM at 8000h"},
    {"cpm", 0, "64K RAM"},
};

FirmwareMachine& MachineOf(void* user) { return *static_cast<FirmwareMachine*>(user); }

Z80EX_BYTE MemRead(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* user) {
  return MachineOf(user).memory().Read(addr);
}
void MemWrite(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE v, void* user) {
  MachineOf(user).memory().CpuWrite(addr, v);
}
Z80EX_BYTE PortRead(Z80EX_CONTEXT*, Z80EX_WORD port, void* user) { return MachineOf(user).PortIn(port); }
void PortWrite(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE v, void* user) {
  MachineOf(user).PortOut(port, v);
}
Z80EX_BYTE IntRead(Z80EX_CONTEXT*, void* user) { return MachineOf(user).chip().InterruptVector(); }

}  // namespace

const BoardMap* FindBoardMap(const std::string& name) {
  for (const BoardMap& map : kBoards)
    if (name == map.name) return &map;
  return nullptr;
}

std::string BoardNames() {
  std::string names;
  for (const BoardMap& map : kBoards) names += (names.empty() ? "" : ", ") + std::string(map.name);
  return names;
}

bool FirmwareMemory::Load(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  if (address + bytes.size() > bytes_.size()) return false;
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + address);
  return true;
}

FirmwareMachine::FirmwareMachine(FirmwareMemory& memory, SerialChip& chip, std::uint16_t start)
    : memory_(memory), chip_(chip) {
  z80_ = z80ex_create(MemRead, this, MemWrite, this, PortRead, this, PortWrite, this, IntRead, this);
  if (!z80_) throw std::bad_alloc();
  z80ex_reset(z80_);
  z80ex_set_reg(z80_, regPC, start);
}

FirmwareMachine::~FirmwareMachine() { z80ex_destroy(z80_); }

std::uint8_t FirmwareMachine::PortIn(std::uint16_t port) {
  auto low = static_cast<std::uint8_t>(port);
  chip_.Advance(cycles_);
  return chip_.Owns(low) ? chip_.In(low) : latches_[low];
}

void FirmwareMachine::PortOut(std::uint16_t port, std::uint8_t value) {
  auto low = static_cast<std::uint8_t>(port);
  chip_.Advance(cycles_);
  if (chip_.Owns(low))
    chip_.Out(low, value);
  else
    latches_[low] = value;
}

void FirmwareMachine::RunUntil(std::uint64_t until) {
  while (cycles_ < until) {
    if (chip_.InterruptRequest() && z80ex_int_possible(z80_)) {
      cycles_ += static_cast<unsigned>(z80ex_int(z80_));
      continue;
    }
    cycles_ += static_cast<unsigned>(z80ex_step(z80_));
    chip_.Advance(cycles_);
  }
}

void FirmwareMachine::Nmi() {
  // Taken at the next instruction boundary, after any pending prefix.
  while (z80ex_last_op_type(z80_) != 0) cycles_ += static_cast<unsigned>(z80ex_step(z80_));
  cycles_ += static_cast<unsigned>(z80ex_nmi(z80_));
}

}  // namespace qxemu
