#include "cpu.h"

#include <z80ex/z80ex.h>

#include <new>

#include "halt.h"
#include "z180.h"

namespace qxemu {

// What a Z180 sees of the board: its physical memory and external ports.
class BoardBus : public Z180Bus {
 public:
  explicit BoardBus(Board& board) : board_(board) {}
  std::uint8_t Read(std::uint32_t physical) const override { return board_.PhysicalRead(physical); }
  void Write(std::uint32_t physical, std::uint8_t value) override { board_.PhysicalWrite(physical, value); }
  std::uint8_t In(std::uint16_t port) override { return board_.PortIn(port); }
  void Out(std::uint16_t port, std::uint8_t value) override { board_.PortOut(port, value); }

 private:
  Board& board_;
};

namespace {

Board& BoardOf(void* user) { return *static_cast<Board*>(user); }

Z80EX_BYTE MemRead(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* user) { return BoardOf(user).CpuRead(addr); }
void MemWrite(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE v, void* user) { BoardOf(user).CpuWrite(addr, v); }
Z80EX_BYTE PortRead(Z80EX_CONTEXT*, Z80EX_WORD port, void* user) { return BoardOf(user).PortIn(port); }
void PortWrite(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE v, void* user) { BoardOf(user).PortOut(port, v); }
// Nothing on the board drives the data bus during an interrupt acknowledge.
Z80EX_BYTE IntRead(Z80EX_CONTEXT*, void*) { return 0xFF; }

// Where each word of the block lives in the CPU.
struct WordField {
  std::size_t offset;
  Z80_REG_T reg;
};
constexpr WordField kWordFields[] = {
    {reg::kSP, regSP},   {reg::kIX, regIX},   {reg::kIY, regIY},   {reg::kHL, regHL},
    {reg::kBC, regBC},   {reg::kDE, regDE},   {reg::kAF, regAF},   {reg::kPC, regPC},
    {reg::kHL2, regHL_}, {reg::kBC2, regBC_}, {reg::kDE2, regDE_}, {reg::kAF2, regAF_},
};

}  // namespace

Cpu::Cpu(Board& board, std::vector<std::uint8_t> breakpoint, CpuStart start, bool z180)
    : board_(board), breakpoint_(std::move(breakpoint)) {
  if (z180) {
    bus_ = std::make_unique<BoardBus>(board_);
    // The built-in monitor's line is not timed: ASCI0's bytes pass at once.
    z180_ = std::make_unique<Z180>(*bus_, 0);
    board_.AttachMmu(z180_->io().mmu());
    z80_ = z180_->context();
  } else {
    z80_ = z80ex_create(MemRead, &board_, MemWrite, &board_, PortRead, &board_, PortWrite, &board_, IntRead,
                        nullptr);
  }
  if (!z80_) throw std::bad_alloc();
  // After a reset the library leaves every register at FFFF; a monitor hands
  // the program clean registers instead, with interrupts off in mode 0.
  for (const WordField& f : kWordFields) z80ex_set_reg(z80_, f.reg, 0);
  z80ex_set_reg(z80_, regI, 0);
  z80ex_set_reg(z80_, regR, 0);
  z80ex_set_reg(z80_, regIM, 0);
  z80ex_set_reg(z80_, regIFF1, 0);
  z80ex_set_reg(z80_, regIFF2, 0);
  z80ex_set_reg(z80_, regPC, start.pc);
  z80ex_set_reg(z80_, regSP, start.sp);
}

Cpu::~Cpu() {
  if (!z180_) z80ex_destroy(z80_);
}

void Cpu::ReadRegisters(RegisterBlock& block) const {
  for (const WordField& f : kWordFields) SetBlockWord(block, f.offset, z80ex_get_reg(z80_, f.reg));
  block[reg::kI] = z80ex_get_reg(z80_, regI) & 0xFF;
  block[reg::kIFF] = (z80ex_get_reg(z80_, regIFF1) ? kIff1 : 0) | (z80ex_get_reg(z80_, regIFF2) ? kIff2 : 0);
}

void Cpu::WriteRegisters(const RegisterBlock& block) {
  for (const WordField& f : kWordFields) z80ex_set_reg(z80_, f.reg, BlockWord(block, f.offset));
  z80ex_set_reg(z80_, regI, block[reg::kI]);
  z80ex_set_reg(z80_, regIFF1, (block[reg::kIFF] & kIff1) ? 1 : 0);
  z80ex_set_reg(z80_, regIFF2, (block[reg::kIFF] & kIff2) ? 1 : 0);
}

std::uint16_t Cpu::pc() const { return z80ex_get_reg(z80_, regPC); }
void Cpu::set_pc(std::uint16_t pc) { z80ex_set_reg(z80_, regPC, pc); }

bool Cpu::AtBreakpoint(std::uint16_t pc) const {
  for (std::size_t i = 0; i < breakpoint_.size(); ++i)
    if (board_.CpuRead(static_cast<std::uint16_t>(pc + i)) != breakpoint_[i]) return false;
  return true;
}

void Cpu::StepInstruction() {
  // One step runs an opcode or a prefix; a whole instruction ends when no
  // prefix is pending.
  do z80ex_step(z80_);
  while (z80ex_last_op_type(z80_) != 0);
}

std::uint8_t Cpu::PortIn(std::uint16_t port) { return z180_ ? z180_->PortIn(port) : board_.PortIn(port); }

void Cpu::PortOut(std::uint16_t port, std::uint8_t value) {
  if (z180_)
    z180_->PortOut(port, value);
  else
    board_.PortOut(port, value);
}

void Cpu::BridgeConsole() {
  // ASCI0 is the console: keys go in as its receiver takes them, and what
  // it sent goes to the host.
  Asci& asci = z180_->io().asci(0);
  if (asci.CanReceive())
    if (std::optional<std::uint8_t> key = board_.TakeKey()) asci.Receive(*key);
  while (std::optional<std::uint8_t> byte = asci.TakeSent()) board_.SendConsole(*byte);
}

std::optional<std::uint8_t> Cpu::StepZ180() {
  BridgeConsole();
  z180_->Step();
  BridgeConsole();
  if (std::optional<std::uint16_t> at = z180_->TakeTrap()) {
    // The monitor is the trap handler: it takes the stacked PC back off
    // and reports the stop at the undefined opcode.
    z80ex_set_reg(z80_, regSP, static_cast<Z80EX_WORD>(z80ex_get_reg(z80_, regSP) + 2));
    set_pc(*at);
    return stop::kTrap;
  }
  // HALT or SLP with nothing that could end the wait: the monitor reports
  // the stop with PC past it, as for the Z80.
  if (z180_->waiting() && !z180_->CanWake()) {
    z180_->EndWait();
    return stop::kHalt;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> Cpu::Run(unsigned instructions) {
  if (z180_) {
    for (unsigned n = 0; n < instructions; ++n) {
      if (!z180_->waiting() && AtBreakpoint(pc())) return stop::kBreakpoint;
      if (std::optional<std::uint8_t> state = StepZ180()) return state;
    }
    return std::nullopt;
  }
  for (unsigned n = 0; n < instructions; ++n) {
    std::uint16_t at = pc();
    if (AtBreakpoint(at)) return stop::kBreakpoint;
    StepInstruction();
    if (z80ex_doing_halt(z80_)) {
      // The CPU would wait for an interrupt the board never raises.  The
      // monitor reports the stop with PC past the HALT, so Go goes on.
      LeaveHalt();
      return stop::kHalt;
    }
  }
  return std::nullopt;
}

void Cpu::LeaveHalt() { qxemu::LeaveHalt(z80_); }

}  // namespace qxemu
