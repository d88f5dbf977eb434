/*
 * Decides whether a stop ends a step out, by comparing PC and SP with the frame that From took
 * from the stack walk.
 */
#include "engine/step_out.h"

namespace quarx {

bool StackAbove(std::uint16_t sp, std::uint16_t slot) {
  // The subtraction wraps at 16 bits: SP 0000 against slot FFFE gives 2, which is above. Equal
  // values give 0, as the return address is still on the stack.
  const auto distance = static_cast<std::uint16_t>(sp - slot);
  return distance != 0 && distance < 0x8000;
}

Outcome<StepOut> StepOut::From(const std::vector<StackFrame>& frames) {
  if (frames.empty()) return Failure{"No caller found on the stack"};
  return StepOut(frames.front());
}

StepOut::Verdict StepOut::Judge(const RegisterBlock& registers) const {
  const std::uint16_t pc = TargetWordFromBytes(&registers[reg::kPC]);
  const std::uint16_t sp = TargetWordFromBytes(&registers[reg::kSP]);
  return pc == frame_.returnAddress.offset && StackAbove(sp, frame_.slot) ? Verdict::kReturned
                                                                          : Verdict::kRunOn;
}

}  // namespace quarx
