// The call stack as the words on the target's stack suggest it.  Walking
// up from SP, a word is taken for a return address when the bytes before
// it are a CALL, CALL cc or RST (as the decoder reads them) whose target
// fits the routine the frame below is in.  Words that are no return
// address are pushed data and are passed over, up to a few in a row.  The
// walk is a guess and only ever shown: a wrong frame harms nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/memory_reader.h"
#include "engine/outcome.h"
#include "base/target_address.h"
#include "target/cpu.h"
#include "target/register_table.h"

namespace quarx {

struct StackFrame {
  TargetAddress returnAddress;  // where the caller goes on
  TargetAddress callSite;       // the CALL or RST before it
  std::uint16_t slot = 0;       // where on the stack the return address lies
  std::uint16_t target = 0;     // where the call went
  bool restart = false;         // an RST
  friend bool operator==(const StackFrame&, const StackFrame&) = default;
};

// The start of the routine an address lies in, where the symbols tell it
// (the nearest symbol at or below the address); nothing when unknown.
class RoutineMap {
 public:
  virtual ~RoutineMap() = default;
  virtual std::optional<std::uint16_t> RoutineStart(TargetAddress address) = 0;
};

struct StackWalkLimits {
  std::uint16_t top = 0xFFFF;  // the last byte of RAM the stack may use
  int maxFrames = 16;
  int maxPassedOver = 8;  // words of pushed data in a row before the walk ends
};

// The frames from the innermost caller outwards, for the registers given
// (PC, SP and PG; the page is that of every address found).  Fails only
// when the stack itself cannot be read.
Outcome<std::vector<StackFrame>> WalkStack(const RegisterBlock& registers, Cpu processor,
                                           MemoryReader& memory, RoutineMap* routines,
                                           const StackWalkLimits& limits = {});

}  // namespace quarx
