// The CPU of the board: libz80ex wired to the board's memory and ports, as
// a Z80 or as the core of a Z180 (z180.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board.h"
#include "registers.h"

struct _z80_cpu_context;

namespace qxemu {

struct CpuStart {
  std::uint16_t pc = 0;
  std::uint16_t sp = 0;
};

class Z180;
class BoardBus;

class Cpu {
 public:
  // A Z180 attaches its MMU to the board.
  Cpu(Board& board, std::vector<std::uint8_t> breakpoint, CpuStart start, bool z180 = false);
  ~Cpu();
  Cpu(const Cpu&) = delete;
  Cpu& operator=(const Cpu&) = delete;

  // Block bytes 0 and 1 (stop state, PG) are filled in by the caller.
  void ReadRegisters(RegisterBlock& block) const;
  void WriteRegisters(const RegisterBlock& block);

  // Runs at most `instructions` instructions; the stop state when one of the
  // board's stop events came first.  The breakpoint instruction is recognised
  // before it executes, at instruction boundaries only; HALT after it ran.
  // A Z180's undefined opcode stops the run as a TRAP, with PC at it.
  std::optional<std::uint8_t> Run(unsigned instructions);

  std::uint16_t pc() const;
  void set_pc(std::uint16_t pc);

  // The ports as the CPU reaches them (with a Z180, its internal I/O too).
  std::uint8_t PortIn(std::uint16_t port);
  void PortOut(std::uint16_t port, std::uint8_t value);

 private:
  bool AtBreakpoint(std::uint16_t pc) const;
  void StepInstruction();
  void LeaveHalt();
  std::optional<std::uint8_t> StepZ180();
  void BridgeConsole();

  Board& board_;
  std::vector<std::uint8_t> breakpoint_;
  std::unique_ptr<BoardBus> bus_;
  std::unique_ptr<Z180> z180_;
  _z80_cpu_context* z80_;
};

}  // namespace qxemu
