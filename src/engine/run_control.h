// Go, Step and Next.  The target monitor has no single-step request, so a
// step plants temporary breakpoints wherever the instruction can end (the
// next instruction and the branch target the decoder works out), runs the
// target and takes them out again.  After every run the registers, the
// viewer and the watches are brought up to date.
#pragma once

#include <array>

#include "base/status.h"
#include "target/breakpoint_record.h"
#include "engine/decoder.h"

namespace quarx {

class Engine;

// What a Step or Next walks over: one instruction, or instructions until
// the PC reaches the start of a source line of the line table.
enum class StepUnit { kInstruction, kSourceLine };

class RunControl {
 public:
  explicit RunControl(Engine& d) : d_(d) {}

  // One instruction with temporary breakpoints; follow is FollowInto or
  // FollowOver.
  Status StepInstruction(FollowMode follow);

  // The body of Step (FollowInto) and Next (FollowOver): into or over a
  // call, by instruction or by source line, as the caller says.
  Status StepRepeat(FollowMode follow, StepUnit unit = StepUnit::kInstruction);

  // Runs from the address at the cursor, or from the PC when there is none.
  Status Go(const char* args);

  // Runs until the routine the PC is in has returned to its caller.
  Status StepOutOfRoutine();

  // A run that failed can leave the step's temporary bytes, or the planted
  // table, in target memory (the target may still be running).  This puts
  // them back.  After such a failure the link runs it before its next
  // request, so the first exchange the target answers restores its memory
  // before any command reads or writes it; every run and the program's end
  // try it too.  Returns the exchange's error while the target does not
  // answer.
  Status RestoreTarget();

  // Temporary records still in target memory after a failed run.
  int StepBytesLeft() const { return leftPlanted_; }

 private:
  void Refresh(Status status);
  Status PutBackBytes();
  // Leaves RestoreTarget to the link's next request.
  void RestoreLater();
  void RestoreAfterFailedRun(Status status);
  // The link's run, noting whether it ended with the registers known.
  Status RunTarget();
  Status RunWithRecords(int count);
  Status ReturnToActivation(TargetAddress next, std::uint16_t sp);
  // The instruction at the PC (with a call over, the routine too) run on
  // the host, where the step records could not be planted.
  Status StepOnHost(bool overCall, TargetAddress next, std::uint16_t sp);
  Status GoTraced();
  Status GoPlanted(TargetAddress start);

  Engine& d_;
  std::array<BreakpointRecord, 2> step_{};
  int leftPlanted_ = 0;
  bool lastRunEnded_ = false;
};

// What follows every stop: the registers changed, the observer hears of the
// stop, and the watches are read from the target.
void AfterStop(Engine& d);

}  // namespace quarx
