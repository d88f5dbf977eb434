// One instruction executed on the host by an emulated Z80 core, for code
// the target cannot step itself because its memory does not take the
// breakpoint byte (ROM).  The core is loaded with the register block and
// reaches the target through a bus: memory reads and writes, port in and
// out.  A block instruction that repeats (LDIR and its kin) runs until it
// is done, as a step over it on the target would.
#pragma once

#include <cstdint>

#include "engine/outcome.h"
#include "target/cpu.h"
#include "target/register_table.h"

namespace quarx {

class HostBus {
 public:
  virtual ~HostBus() = default;
  // Bytes of the memory the processor sees now, offsets wrapping at 64 KB.
  virtual Done Read(std::uint16_t address, std::uint8_t* out, unsigned count) = 0;
  // A write the memory refuses, as ROM does, is not an error.
  virtual Done Write(std::uint16_t address, std::uint8_t value) = 0;
  virtual Outcome<std::uint8_t> In(std::uint16_t port) = 0;
  virtual Done Out(std::uint16_t port, std::uint8_t value) = 0;
  // Asked between the rounds of a repeating block instruction.
  virtual bool Cancelled() { return false; }
};

enum class HostStepEnd : std::uint8_t {
  kDone,       // the instruction ran; the stop state is a breakpoint's
  kHalted,     // HALT ran: PC past it and the stop state of a HALT, as a target reports it
  kCancelled,  // a repeating instruction was left between two rounds, PC still on it
};

// Runs the instruction at PC and leaves the registers after it in the
// block.  On failure (a read, port access or write the link could not do,
// or an instruction the host cannot run for the processor) the block is
// as it was; writes and port outputs before the failure have been made.
Outcome<HostStepEnd> ExecuteOnHost(RegisterBlock& registers, HostBus& bus, Cpu processor);

}  // namespace quarx
