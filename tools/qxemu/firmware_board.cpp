/*
 * Holds the table of board layouts, a memory model with optional banking, and a Z80 machine that
 * joins the memory to a serial chip. The z80ex callbacks get the machine as their user pointer;
 * memory accesses then go through address translation, and port writes go to the chip, the paging
 * registers or a latch. The cycle count is the common clock: CPU steps add to it, and the chip is
 * advanced to it.
 */
#include "firmware_board.h"

#include <z80ex/z80ex.h>

#include <algorithm>
#include <iterator>
#include <new>

namespace qxemu {
namespace {

constexpr BoardMap kBoards[] = {
    {"rc2014", 0x8000, false, "32K ROM at 0000h, 32K RAM at 8000h"},
    {"rc2014-512k", 0, true, "512K ROM and 512K RAM in 16K pages, four bank registers at 78h-7Bh"},
    {"cpm", 0, false, "64K RAM"},
    {"sc126", 0x80000, false, "Z180: 512K flash at 00000h, 512K RAM at 80000h, through the MMU", true},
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

FirmwareMemory::FirmwareMemory(const BoardMap& map)
    : banked_(map.banked),
      rom_end_(map.banked ? kFirstRamPage * kPage : map.rom_bytes),
      bytes_(map.banked ? 64 * kPage : 0x10000, 0) {}

// The top two address bits choose the bank, the low 14 the offset in its page. With page 33 in
// bank 2, address 8123h gives 33 * 4000h + 123h = 84123h. The mask keeps the page below 64, so the
// result stays inside the 1 MB of a banked board.
std::uint32_t FirmwareMemory::Physical(std::uint16_t address, const std::uint8_t (&banks)[4]) const {
  if (!banked_) return address;
  return (banks[address >> 14] & 63u) * kPage + (address & (kPage - 1));
}

std::uint32_t FirmwareMemory::Physical(std::uint16_t address) const {
  static constexpr std::uint8_t kUnpaged[4] = {0, 0, 0, 0};
  return Physical(address, paging_ ? banks_ : kUnpaged);
}

bool FirmwareMemory::IsRom(std::uint32_t physical) const { return physical < rom_end_; }

void FirmwareMemory::CpuWrite(std::uint16_t address, std::uint8_t value) {
  std::uint32_t at = Physical(address);
  if (!IsRom(at)) bytes_[at] = value;
}

bool FirmwareMemory::LoadRom(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > rom_end_) return false;
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
  return true;
}

// Places bytes by the monitor's map, whatever the bank registers hold now, and without the ROM
// test of CpuWrite. The size is checked first, so a program that does not fit changes nothing.
bool FirmwareMemory::Load(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  if (address + bytes.size() > 0x10000) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes_[Physical(static_cast<std::uint16_t>(address + i), kMonitorMap)] = bytes[i];
  return true;
}

// Call only for ports that OwnsPort accepts, since the port number indexes the four bank
// registers. Banks written before paging is on are kept and take effect once bit 0 of the paging
// port is set.
void FirmwareMemory::PortOut(std::uint8_t port, std::uint8_t value) {
  if (port == kPagingPort)
    paging_ = value & 1;
  else
    banks_[port - kBankPorts] = value;
}

std::vector<std::uint8_t> FirmwareMemory::Image() const {
  std::vector<std::uint8_t> image(0x10000);
  for (std::uint32_t a = 0; a < image.size(); ++a) image[a] = Read(static_cast<std::uint16_t>(a));
  return image;
}

FirmwareMachine::FirmwareMachine(FirmwareMemory& memory, SerialChip& chip, std::uint16_t start)
    : memory_(memory), chip_(chip) {
  z80_ = z80ex_create(MemRead, this, MemWrite, this, PortRead, this, PortWrite, this, IntRead, this);
  if (!z80_) throw std::bad_alloc();
  z80ex_reset(z80_);
  // Comes after the reset, which would put PC back to 0.
  z80ex_set_reg(z80_, regPC, start);
}

FirmwareMachine::~FirmwareMachine() { z80ex_destroy(z80_); }

std::uint8_t FirmwareMachine::PortIn(std::uint16_t port) {
  auto low = static_cast<std::uint8_t>(port);
  // The chip must catch up before it is accessed; cycles_ still excludes the step now running, as
  // it grows only when z80ex_step returns.
  chip_.Advance(cycles_);
  return chip_.Owns(low) ? chip_.In(low) : latches_[low];
}

void FirmwareMachine::PortOut(std::uint16_t port, std::uint8_t value) {
  auto low = static_cast<std::uint8_t>(port);
  chip_.Advance(cycles_);
  if (chip_.Owns(low))
    chip_.Out(low, value);
  else if (memory_.OwnsPort(low))
    memory_.PortOut(low, value);
  else
    latches_[low] = value;
}

// The last step may carry the count a little past the limit, so callers go by cycles().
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
