// Step out (Return): the routine's caller is the first frame of the stack
// walk; the run plants a step record at its return address and runs until
// the stop there is the routine's own return, not a deeper activation's.
#include <string>

#include "engine/engine.h"
#include "engine/registers.h"
#include "engine/rom_step.h"
#include "engine/run_control.h"
#include "engine/step_out.h"
#include "engine/target_values.h"

namespace quarx {
namespace {

constexpr std::uint16_t kStopAtBreakpoint = 1;

}  // namespace

Status RunControl::StepOutOfRoutine() {
  if (Status status = RestoreTarget(); status != err::kOk) return status;
  Outcome<std::vector<StackFrame>> frames = TargetStack(d_);
  if (!frames) return Status::Text("Return: the stack cannot be read: " + frames.error());
  Outcome<StepOut> out = StepOut::From(*frames);
  if (!out) return Status::Text("Return: " + out.error());
  Registers& regs = d_.regs();
  Status status = err::kOk;
  for (;;) {
    // A record at the PC itself would stop the run at once: step first.
    if (regs.CurrentPC.offset == out->returnAddress().offset) {
      status = StepInstruction(FollowInto);
      if (status != err::kOk || regs.StopState != kStopAtBreakpoint) break;
    }
    step_[0] = BreakpointRecord{};
    step_[0].address = out->returnAddress();
    status = RunWithRecords(1);
    // A return address in ROM takes no record: the routine is stepped
    // one instruction at a time instead.
    if (RefusesBreakpoints(status)) status = StepInstruction(FollowInto);
    if (status != err::kOk || regs.StopState != kStopAtBreakpoint) break;
    if (out->Judge(regs.block) == StepOut::Verdict::kReturned) break;
    if (d_.Cancelled()) {
      status = err::kAborted;
      break;
    }
  }
  Refresh(status);
  return status;
}


}  // namespace quarx
