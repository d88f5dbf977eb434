#include "dap/stepping.h"

#include <cstring>

#include "engine/disassembler.h"
#include "engine/engine.h"
#include "engine/line_table.h"
#include "engine/registers.h"
#include "engine/run_control.h"

namespace quarx::dap {

namespace {

constexpr std::uint16_t kStoppedAtStep = 1;  // the stop state of a step's breakpoint
// A bound on either walk, so that a loop without a source line still
// ends (pause ends it sooner).
constexpr int kMostInstructions = 100000;

bool StepGoesOn(Engine& e) { return e.regs().StopState == kStoppedAtStep && !e.Cancelled(); }

bool IsCall(const char* mnemonic) { return std::strcmp(mnemonic, "CALL") == 0 || std::strcmp(mnemonic, "RST") == 0; }

}  // namespace

Status StepInByLine(Engine& e) {
  Status status = err::kOk;
  for (int i = 0; i < kMostInstructions; ++i) {
    Disassembler& dis = e.dis();
    dis.BranchTarget().reset();
    status = dis.DisassembleInstruction(e.regs().CurrentPC, FollowInto);
    if (status != err::kOk) break;
    FollowMode follow = FollowInto;
    if (IsCall(dis.Mnemonic()) && dis.BranchTarget()) {
      TargetAddress callee{e.regs().CurrentPC.page, *dis.BranchTarget()};
      if (FindLineByAddress(e, callee) != 0) follow = FollowOver;
    }
    status = e.run().StepInstruction(follow);
    if (status != err::kOk || !StepGoesOn(e)) break;
    if (FindLineByAddress(e, e.regs().CurrentPC) == 0) break;
  }
  AfterStop(e);
  return status;
}

}  // namespace quarx::dap
