// The Z180 CPU: libz80ex runs the instructions the Z180 shares with the Z80;
// the Z180's own instructions (MLT, TST, TSTIO, IN0, OUT0, OTIM and its
// kin, SLP) and the undefined opcodes, which trap, are run here before the
// library sees them.  Every memory access goes through the MMU onto the
// physical bus; ports whose upper address byte is 0 and whose low byte
// falls in the internal block reach the internal I/O.
#pragma once

#include <cstdint>
#include <optional>

#include "z180_io.h"

struct _z80_cpu_context;

namespace qxemu {

// What lies outside the CPU: 1 MB of physical memory and the external ports.
class Z180Bus {
 public:
  virtual ~Z180Bus() = default;
  virtual std::uint8_t Read(std::uint32_t physical) const = 0;
  virtual void Write(std::uint32_t physical, std::uint8_t value) = 0;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
};

class Z180 {
 public:
  Z180(Z180Bus& bus, std::uint64_t asci_byte_cycles);
  ~Z180();
  Z180(const Z180&) = delete;
  Z180& operator=(const Z180&) = delete;

  // Runs one instruction, or takes an interrupt, or lets a sleeping or
  // halted CPU wait a little; the cycles it took.
  unsigned Step();
  void Nmi();

  // Memory as the CPU sees it, through the MMU.
  std::uint8_t ReadLogical(std::uint16_t address) const;
  void WriteLogical(std::uint16_t address, std::uint8_t value);
  std::uint8_t PortIn(std::uint16_t port);
  void PortOut(std::uint16_t port, std::uint8_t value);

  // The start of the instruction that trapped since the last call, if any.
  std::optional<std::uint16_t> TakeTrap();
  // Sleeping after SLP, or halted after HALT, until an interrupt.
  bool waiting() const;
  // Whether an interrupt could end the wait: IFF1 and an enabled source.
  bool CanWake() const;
  // Ends the wait without an interrupt, the CPU at the next instruction.
  void EndWait();

  std::uint64_t cycles() const { return cycles_; }
  _z80_cpu_context* context() { return z80_; }
  const _z80_cpu_context* context() const { return z80_; }
  Z180Io& io() { return io_; }
  const Z180Io& io() const { return io_; }

  // Called from the library's callbacks.
  std::uint8_t CallbackRead(std::uint16_t address) { return ReadLogical(address); }

 private:
  unsigned Execute();
  unsigned StepLibrary();
  bool TakeInterrupt(unsigned& cycles);
  std::optional<unsigned> ExecuteEd(std::uint16_t pc, std::uint8_t op);
  unsigned Trap(std::uint16_t pc, bool third_byte);
  void Push(std::uint16_t value);
  std::uint8_t Reg8(unsigned r) const;
  void SetReg8(unsigned r, std::uint8_t value);
  void Finish(std::uint16_t pc, unsigned length, unsigned refresh);
  unsigned Otim(std::uint16_t pc, int direction, bool repeat);

  Z180Bus& bus_;
  Z180Io io_;
  _z80_cpu_context* z80_;
  std::uint64_t cycles_ = 0;
  bool sleeping_ = false;
  bool after_ei_ = false;  // the last instruction was EI
  std::optional<std::uint16_t> trapped_at_;
};

// Which opcodes the Z180 defines among those the Z80 also decodes; an
// opcode outside them traps.
bool Z180DefinesEd(std::uint8_t op);
bool Z180DefinesIndexed(std::uint8_t op);    // the byte after DD or FD
bool Z180DefinesIndexedCb(std::uint8_t op);  // the last byte of DD CB d op
bool Z180DefinesCb(std::uint8_t op);

}  // namespace qxemu
