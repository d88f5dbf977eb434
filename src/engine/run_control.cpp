#include "engine/run_control.h"

#include <cstring>

#include "base/tokens.h"
#include "engine/breakpoint_hits.h"
#include "engine/breakpoints.h"
#include "engine/disassembler.h"
#include "engine/engine.h"
#include "engine/line_table.h"
#include "engine/nexpr.h"
#include "engine/registers.h"
#include "engine/rom_step.h"
#include "engine/trace.h"
#include "engine/watches.h"
#include "target/link.h"

namespace quarx {
namespace {

constexpr std::uint16_t kStopAtBreakpoint = 1;

}  // namespace

StopEvent StopAt(Engine& d) {
  Registers& regs = d.regs();
  StopEvent stop;
  stop.pc = regs.CurrentPC;
  stop.state = regs.StopState;
  if (stop.state != kStopAtBreakpoint) return stop;
  const Result<int> index = d.breakpoints().FindBreakpoint(stop.pc);
  stop.cause = index ? StopCause::kBreakpoint : StopCause::kStep;
  if (index) stop.breakpoint = d.breakpoints().BreakpointTable[*index].number;
  return stop;
}

void AfterStop(Engine& d) {
  d.regs().Changed();
  d.observer().Stopped(StopAt(d));
  d.watches().ShowWatches(watch::kReadTarget | watch::kShow);
}

Status RunControl::RestoreTarget() {
  d_.link().DisarmRecovery();
  const Status status = PutBackBytes();
  if (status != err::kOk) RestoreLater();
  return status;
}

void RunControl::RestoreLater() {
  d_.link().ArmRecovery([this]() -> Status { return RestoreTarget(); });
}

Status RunControl::PutBackBytes() {
  if (leftPlanted_ > 0) {
    if (Status status = ExchangeAllOrNothing(d_, leftPlanted_, step_.data()); status != err::kOk)
      return status;
    leftPlanted_ = 0;
  }
  return d_.breakpoints().RemoveBreakpoints();
}

Status RunControl::StepInstruction(FollowMode follow) {
  if (Status status = RestoreTarget(); status != err::kOk) return status;
  Link& link = d_.link();
  Disassembler& dis = d_.dis();
  dis.BranchTarget().reset();
  const TargetAddress start = d_.regs().CurrentPC;
  if (Status status = dis.DisassembleInstruction(start, follow); status != err::kOk) return status;

  const int length = link.BreakpointLength;
  TargetAddress next = dis.NextAddress();
  NormalizeAddress(d_, next);
  step_[0] = BreakpointRecord{};
  step_[0].address = next;
  // Nothing runs after an instruction the CPU traps on (which has no
  // branch target either): the trap's handler stops the target.
  int count = dis.decoder().Traps ? 0 : 1;
  const std::optional<std::uint16_t> target = dis.BranchTarget();
  if (target && *target != next.offset) {
    const std::uint16_t branch = *target;
    const std::uint16_t pastNext = static_cast<std::uint16_t>(branch - next.offset);
    const std::uint16_t beforeNext = static_cast<std::uint16_t>(next.offset - branch);
    if (pastNext < length || beforeNext < length) return err::kBreakpointOverlapsAnother;
    // A breakpoint over any byte of the instruction itself would change
    // the instruction being stepped: a jump to itself, or into its own
    // operand bytes, cannot be stepped.
    const std::uint16_t beforeStart = static_cast<std::uint16_t>(start.offset - branch);
    const std::uint16_t intoInstruction = static_cast<std::uint16_t>(branch - start.offset);
    const std::uint16_t instructionLength = static_cast<std::uint16_t>(next.offset - start.offset);
    if (beforeStart < length || intoInstruction < instructionLength)
      return err::kBreakpointOverlapsInstruction;
    step_[1] = BreakpointRecord{};
    step_[1].address = {start.page, branch};
    NormalizeAddress(d_, step_[1].address);
    count = 2;
  }
  const std::uint16_t sp = d_.regs().Word(reg::kSP);
  const bool overCall = follow == FollowOver && (std::strcmp(dis.Mnemonic(), "CALL") == 0 ||
                                                 std::strncmp(dis.Mnemonic(), "RST", 3) == 0);
  if (Status status = RunWithRecords(count); status != err::kOk) {
    // Memory that does not take the breakpoint byte (ROM) is stepped on
    // the host instead.  An RST runs whole, as its step record after it
    // would let it.
    if (!RefusesBreakpoints(status)) return status;
    return StepOnHost(overCall || std::strncmp(dis.Mnemonic(), "RST", 3) == 0, next, sp);
  }
  return overCall ? ReturnToActivation(next, sp) : Status(err::kOk);
}

// Plants the first count step records, runs the target and takes them out.
Status RunControl::RunWithRecords(int count) {
  for (int i = 0; i < count; ++i)
    std::memcpy(step_[i].bytes, d_.link().BreakpointBytes.data(), 4);
  if (Status status = ExchangeAllOrNothing(d_, count, step_.data()); status != err::kOk)
    return status;
  leftPlanted_ = count;
  if (Status status = RunTarget(); status != err::kOk) {
    RestoreAfterFailedRun(status);
    return status;
  }
  if (Status status = RestoreTarget(); status != err::kOk) return status;
  Registers& regs = d_.regs();
  regs.Refresh();
  // Without the stop frame the registers read again tell whether the
  // target stopped at one of the records: then the step is done.
  if (d_.link().StopFrameLost()) {
    bool atRecord = false;
    for (int i = 0; i < count; ++i) atRecord = atRecord || regs.CurrentPC == step_[i].address;
    // A breakpoint stop elsewhere is no stop of this run (the target may
    // never have run); a stop of another kind is the target's own.
    if (regs.StopState == kStopAtBreakpoint && !atRecord) return err::kNoResponse;
    if (atRecord)
      wprintf(d_.out(), ": the stop frame was lost, the step ended at %04X",
              regs.CurrentPC.offset);
  }
  return err::kOk;
}

// The record after a call is also where an inner activation of a recursive
// routine returns to, with the stack deeper than where the step began: step
// off it as Go does and run on until the same activation returns.
Status RunControl::ReturnToActivation(TargetAddress next, std::uint16_t sp) {
  Registers& regs = d_.regs();
  while (regs.StopState == kStopAtBreakpoint && regs.CurrentPC == next &&
         regs.Word(reg::kSP) < sp) {
    if (d_.Cancelled()) return err::kOk;
    if (Status status = StepInstruction(FollowInto); status != err::kOk) return status;
    if (regs.StopState != kStopAtBreakpoint) return err::kOk;
    step_[0] = BreakpointRecord{};
    step_[0].address = next;
    if (Status status = RunWithRecords(1); status != err::kOk) return status;
  }
  return err::kOk;
}

Status RunControl::RunTarget() {
  const Status status = d_.link().RunTarget(d_.regs().block);
  lastRunEnded_ = status == err::kOk;
  return status;
}

void RunControl::RestoreAfterFailedRun(Status status) {
  // Unless the run was abandoned with the target still running, the link
  // has just read the registers again: the target has stopped and takes
  // its bytes back now.  A running target gets them once it answers, and
  // then shows where it stopped in place of "still running".
  if (status != err::kAborted) {
    RestoreTarget();
    return;
  }
  d_.link().ArmRecovery([this]() -> Status {
    const Status restored = RestoreTarget();
    if (restored != err::kOk) return restored;
    if (d_.link().ReadRegisters(d_.regs().block) == err::kOk) AfterStop(d_);
    return err::kOk;
  });
}

void RunControl::Refresh(Status status) {
  // A run abandoned with Ctrl-C leaves the target running: it cannot be
  // read until it stops, and the status line says it runs.
  if (status == err::kAborted && d_.link().TargetRunning()) return;
  if (status == err::kAborted && leftPlanted_ > 0)
    d_.regs().Changed();
  else
    AfterStop(d_);
}

Status RunControl::StepRepeat(FollowMode follow, StepUnit unit) {
  Status status;
  for (;;) {
    status = StepInstruction(follow);
    if (status != err::kOk) break;
    status = d_.trace().TraceRecord(watch::kReadTarget);
    if (status != err::kOk || follow == FollowInto) break;
    // A stop of the target's own (a HALT, a trap) ends the walk as well.
    if (d_.regs().StopState != kStopAtBreakpoint) break;
    if (d_.Cancelled()) {
      status = err::kAborted;
      break;
    }
    if (unit != StepUnit::kSourceLine) break;
    if (FindLineByAddress(d_, d_.regs().CurrentPC) == 0) break;
  }
  Refresh(status);
  return status;
}

// Tracing records every instruction, so Go runs as single steps until the
// target stops for its own reason or reaches a table breakpoint.
Status RunControl::GoTraced() {
  Registers& regs = d_.regs();
  for (;;) {
    if (Status status = StepInstruction(FollowInto); status != err::kOk) return status;
    regs.Changed();
    if (Status status = d_.trace().TraceRecord(watch::kReadTarget | watch::kShow);
        status != err::kOk)
      return status;
    if (regs.StopState != kStopAtBreakpoint) return err::kOk;
    if (d_.breakpoints().FindBreakpoint(regs.CurrentPC)) {
      HitAction action;
      if (Status status = JudgeBreakpointStop(d_, action); status != err::kOk) return status;
      if (action == HitAction::kStop) return err::kOk;
    }
    if (d_.Cancelled()) return err::kOk;
    if (d_.LeftOver() != err::kOk) return err::kOk;
  }
}

Status RunControl::GoPlanted(TargetAddress start) {
  Breakpoints& b = d_.breakpoints();
  // A breakpoint where the run starts would stop it at once: step off it
  // first, and on until the PC is clear of every breakpoint it overlaps.
  const auto overlapped = [&b](TargetAddress at) {
    return b.FindBreakpoint(at).status() == err::kBreakpointOverlapsAnother;
  };
  if (b.FindBreakpoint(start) || overlapped(start)) {
    do {
      if (Status status = StepInstruction(FollowInto); status != err::kOk) return status;
    } while (overlapped(d_.regs().CurrentPC));
  }
  if (Status status = b.InsertBreakpoints(); status != err::kOk) return status;
  if (Status status = RunTarget(); status != err::kOk) {
    RestoreAfterFailedRun(status);
    return status;
  }
  return RestoreTarget();
}

Status RunControl::Go(const char* args) {
  if (Status status = RestoreTarget(); status != err::kOk) return status;
  Registers& regs = d_.regs();
  TargetAddress start = regs.CurrentPC;
  const char* cursor = args;
  SkipBlanks(cursor);
  if (!AtLineEnd(cursor)) {
    if (Status status = EvalAddress(d_, cursor, start); status != err::kOk) return status;
    if (Status status = regs.SetPC(start); status != err::kOk) return status;
  }
  if (d_.trace().TraceActive) {
    const Status status = GoTraced();
    Refresh(status);
    return status;
  }
  // A run that ended is shown even when taking the bytes out after it
  // failed, or the next Go and Step would start from the old PC.  A run
  // that did not end (abandoned, or the registers lost) is left as the link
  // reported it.
  lastRunEnded_ = false;
  Status status = GoPlanted(start);
  // A breakpoint whose condition or count says so, or a logpoint, lets
  // the run go on from where it stopped, stepping off it first.
  while (status == err::kOk && lastRunEnded_) {
    regs.Refresh();
    HitAction action;
    status = JudgeBreakpointStop(d_, action);
    if (status != err::kOk || action == HitAction::kStop || d_.Cancelled()) break;
    lastRunEnded_ = false;
    status = GoPlanted(regs.CurrentPC);
  }
  if (lastRunEnded_) AfterStop(d_);
  return status;
}

Status CmdGo(Engine& d, const char* args) { return d.run().Go(args); }
Status CmdStep(Engine& d, const char*) { return d.run().StepRepeat(FollowInto); }
Status CmdNext(Engine& d, const char*) { return d.run().StepRepeat(FollowOver); }

}  // namespace quarx
