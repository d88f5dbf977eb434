// Step out: run until the current routine has returned to its caller.
// The routine's frame is the innermost one the stack walk finds; the run
// ends at the first stop at its return address with SP above the slot
// that held it.  A stop there with SP at or below the slot is a deeper
// call of the same routine returning (recursion) and the run goes on.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/outcome.h"
#include "engine/stack_walk.h"
#include "target/register_table.h"

namespace quarx {

class StepOut {
 public:
  enum class Verdict : std::uint8_t { kReturned, kRunOn };

  // The step out of the routine whose caller is the first frame.
  static Outcome<StepOut> From(const std::vector<StackFrame>& frames);

  // Where the run must stop to see the return: plant a breakpoint here.
  TargetAddress returnAddress() const { return frame_.returnAddress; }

  // The verdict on a stop (of the run or of one step) with these registers.
  Verdict Judge(const RegisterBlock& registers) const;

 private:
  explicit StepOut(const StackFrame& frame) : frame_(frame) {}
  StackFrame frame_;
};

// True when SP lies above slot: within half the address space above it, so
// that a stack at the very top that wraps to 0 still counts as above.
bool StackAbove(std::uint16_t sp, std::uint16_t slot);

}  // namespace quarx
