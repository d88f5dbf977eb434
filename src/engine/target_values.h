// The values and memory of the target being debugged, as the engine's
// components read them: terms through the expression evaluator (registers
// and symbols included), memory through the link.  Failures carry the
// message of their status.
#pragma once

#include "engine/condition.h"
#include "engine/stack_walk.h"

namespace quarx {

class Engine;

class TargetValues : public ValueServices {
 public:
  explicit TargetValues(Engine& d) : d_(d) {}
  Outcome<TargetAddress> Term(std::string_view text) override;
  Done Read(TargetAddress address, std::uint8_t* out, unsigned count) override;

 private:
  Engine& d_;
};

// Routine starts as the symbol table knows them: the nearest symbol at or
// below an address, on its page.
class SymbolRoutines : public RoutineMap {
 public:
  explicit SymbolRoutines(Engine& d) : d_(d) {}
  std::optional<std::uint16_t> RoutineStart(TargetAddress address) override;

 private:
  Engine& d_;
};

// The call stack of the target as it stands: the registers, memory through
// the link and the routines of the symbol table.
Outcome<std::vector<StackFrame>> TargetStack(Engine& d);

}  // namespace quarx
