#include "z180.h"

#include <z80ex/z80ex.h>

#include <new>

#include "halt.h"

namespace qxemu {
namespace {

Z180& CpuOf(void* user) { return *static_cast<Z180*>(user); }

Z80EX_BYTE MemRead(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* user) { return CpuOf(user).CallbackRead(addr); }
void MemWrite(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE v, void* user) { CpuOf(user).WriteLogical(addr, v); }
Z80EX_BYTE PortRead(Z80EX_CONTEXT*, Z80EX_WORD port, void* user) { return CpuOf(user).PortIn(port); }
void PortWrite(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE v, void* user) { CpuOf(user).PortOut(port, v); }
// No device outside the CPU drives the data bus in an acknowledge.
Z80EX_BYTE IntRead(Z80EX_CONTEXT*, void*) { return 0xFF; }

// A sleeping or halted CPU lets the peripherals run this many cycles at a
// time while it waits for an interrupt.
constexpr unsigned kWaitCycles = 4;
// The cycles of an undefined opcode up to the jump to 0000h: the two
// opcode fetches and the push of PC.
constexpr unsigned kTrapCycles = 12;
// An internal interrupt: the acknowledge, the push of PC and the vector read.
constexpr unsigned kInterruptCycles = 19;

}  // namespace

Z180::Z180(Z180Bus& bus, std::uint64_t asci_byte_cycles) : bus_(bus), io_(asci_byte_cycles) {
  z80_ = z80ex_create(MemRead, this, MemWrite, this, PortRead, this, PortWrite, this, IntRead, this);
  if (!z80_) throw std::bad_alloc();
  z80ex_reset(z80_);
}

Z180::~Z180() { z80ex_destroy(z80_); }

std::uint8_t Z180::ReadLogical(std::uint16_t address) const { return bus_.Read(io_.mmu().Physical(address)); }

void Z180::WriteLogical(std::uint16_t address, std::uint8_t value) {
  bus_.Write(io_.mmu().Physical(address), value);
}

std::uint8_t Z180::PortIn(std::uint16_t port) {
  if (!io_.Owns(port)) return bus_.In(port);
  io_.Advance(cycles_);
  return io_.In(port & (Z180Io::kRegisters - 1));
}

void Z180::PortOut(std::uint16_t port, std::uint8_t value) {
  if (!io_.Owns(port)) return bus_.Out(port, value);
  io_.Advance(cycles_);
  io_.Out(port & (Z180Io::kRegisters - 1), value);
}

std::optional<std::uint16_t> Z180::TakeTrap() {
  std::optional<std::uint16_t> at = trapped_at_;
  trapped_at_.reset();
  return at;
}

bool Z180::waiting() const { return sleeping_ || z80ex_doing_halt(const_cast<Z80EX_CONTEXT*>(z80_)); }

bool Z180::CanWake() const {
  return z80ex_get_reg(const_cast<Z80EX_CONTEXT*>(z80_), regIFF1) && io_.CanInterrupt();
}

unsigned Z180::Step() {
  io_.Advance(cycles_);
  unsigned cycles = 0;
  if (!TakeInterrupt(cycles)) {
    if (!sleeping_) {
      cycles = Execute();
    } else {
      // An interrupt the CPU does not accept still ends SLP.
      if (io_.PendingVector()) sleeping_ = false;
      cycles = kWaitCycles;
    }
  }
  cycles_ += cycles;
  io_.Advance(cycles_);
  return cycles;
}

bool Z180::TakeInterrupt(unsigned& cycles) {
  std::optional<std::uint8_t> vector = io_.PendingVector();
  // Not in the instruction after EI, which may be one of the Z180's own, so
  // the library's own bookkeeping of EI does not decide it.
  if (!vector || !z80ex_get_reg(z80_, regIFF1) || after_ei_) return false;
  if (z80ex_doing_halt(z80_)) EndWait();
  sleeping_ = false;
  // Internal interrupts are vectored as in mode 2 whatever the mode is.
  Push(z80ex_get_reg(z80_, regPC));
  z80ex_set_reg(z80_, regIFF1, 0);
  z80ex_set_reg(z80_, regIFF2, 0);
  const auto table = static_cast<std::uint16_t>(z80ex_get_reg(z80_, regI) << 8 | *vector);
  Finish(static_cast<std::uint16_t>(ReadLogical(table) | ReadLogical(static_cast<std::uint16_t>(table + 1)) << 8),
         0, 1);
  cycles = kInterruptCycles;
  return true;
}

void Z180::Push(std::uint16_t value) {
  auto sp = static_cast<std::uint16_t>(z80ex_get_reg(z80_, regSP) - 2);
  WriteLogical(static_cast<std::uint16_t>(sp + 1), value >> 8);
  WriteLogical(sp, value & 0xFF);
  z80ex_set_reg(z80_, regSP, sp);
}

void Z180::Nmi() {
  sleeping_ = false;
  cycles_ += static_cast<unsigned>(z80ex_nmi(z80_));
}

void Z180::EndWait() {
  sleeping_ = false;
  if (z80ex_doing_halt(z80_)) LeaveHalt(z80_);
}

unsigned Z180::StepLibrary() {
  // One library step runs an opcode or a prefix; the instruction is whole
  // when no prefix is pending.
  unsigned cycles = 0;
  do cycles += static_cast<unsigned>(z80ex_step(z80_));
  while (z80ex_last_op_type(z80_) != 0);
  return cycles;
}

unsigned Z180::Execute() {
  const std::uint16_t pc = z80ex_get_reg(z80_, regPC);
  const std::uint8_t op = ReadLogical(pc);
  const std::uint8_t next = ReadLogical(static_cast<std::uint16_t>(pc + 1));
  after_ei_ = false;
  if (z80ex_doing_halt(z80_)) return StepLibrary();
  if (op == 0xFB) after_ei_ = true;
  switch (op) {
    case 0xED:
      if (std::optional<unsigned> cycles = ExecuteEd(pc, next)) return *cycles;
      if (!Z180DefinesEd(next)) return Trap(pc, false);
      break;
    case 0xCB:
      if (!Z180DefinesCb(next)) return Trap(pc, false);
      break;
    case 0xDD:
    case 0xFD:
      if (next == 0xCB) {
        if (!Z180DefinesIndexedCb(ReadLogical(static_cast<std::uint16_t>(pc + 3)))) return Trap(pc, true);
      } else if (!Z180DefinesIndexed(next)) {
        return Trap(pc, false);
      }
      break;
    default: break;
  }
  return StepLibrary();
}

unsigned Z180::Trap(std::uint16_t pc, bool third_byte) {
  // The stacked PC is the address of the undefined byte's opcode position:
  // the start plus 1, or plus 2 when the third opcode byte is undefined.
  io_.RaiseTrap(third_byte);
  Push(static_cast<std::uint16_t>(pc + (third_byte ? 2 : 1)));
  Finish(0, 0, 2);
  trapped_at_ = pc;
  return kTrapCycles;
}

void Z180::Finish(std::uint16_t pc, unsigned length, unsigned refresh) {
  z80ex_set_reg(z80_, regPC, static_cast<std::uint16_t>(pc + length));
  Z80EX_WORD r = z80ex_get_reg(z80_, regR);
  z80ex_set_reg(z80_, regR, (r + refresh) & 0xFF);
}

}  // namespace qxemu
