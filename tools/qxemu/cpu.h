// The Z80 of the board: libz80ex wired to the board's memory and ports.
#pragma once

#include <cstdint>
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

class Cpu {
 public:
  Cpu(Board& board, std::vector<std::uint8_t> breakpoint, CpuStart start);
  ~Cpu();
  Cpu(const Cpu&) = delete;
  Cpu& operator=(const Cpu&) = delete;

  // Block bytes 0 and 1 (stop state, PG) are filled in by the caller.
  void ReadRegisters(RegisterBlock& block) const;
  void WriteRegisters(const RegisterBlock& block);

  // Runs at most `instructions` instructions; the stop state when one of the
  // board's stop events came first.  The breakpoint instruction is recognised
  // before it executes, at instruction boundaries only; HALT after it ran.
  std::optional<std::uint8_t> Run(unsigned instructions);

  std::uint16_t pc() const;
  void set_pc(std::uint16_t pc);

 private:
  bool AtBreakpoint(std::uint16_t pc) const;
  void StepInstruction();
  void LeaveHalt();

  Board& board_;
  std::vector<std::uint8_t> breakpoint_;
  _z80_cpu_context* z80_;
};

}  // namespace qxemu
