#include "engine/engine.h"

#include "base/allocator.h"
#include "engine/breakpoints.h"
#include "engine/capture.h"
#include "engine/disassembler.h"
#include "engine/registers.h"
#include "engine/run_control.h"
#include "engine/source_files.h"
#include "engine/symbol_table.h"
#include "engine/trace.h"
#include "engine/watches.h"
#include "target/link.h"

namespace quarx {

namespace {

// Run control decodes the instruction at the PC before every step, so the
// last decode tells where the instruction goes: its branch target when it
// has one (same page), else the instruction after it.
TargetAddress SimulatedStopAddress(Engine& e) {
  Disassembler& dis = e.dis();
  TargetAddress stop = dis.NextAddress();
  if (dis.BranchTarget()) stop.offset = *dis.BranchTarget();
  return stop;
}

}  // namespace

Engine::Engine()
    : alloc_(std::make_unique<Allocator>()),
      link_(std::make_unique<Link>()),
      capture_(std::make_unique<Capture>()) {
  regs_ = std::make_unique<Registers>(*this);
  symbols_ = std::make_unique<Symbols>(*this);
  dis_ = std::make_unique<Disassembler>(*this);
  sources_ = std::make_unique<SourceFiles>(*this);
  breakpoints_ = std::make_unique<Breakpoints>(*this);
  dis_->HasBreakpoint = [](Engine& e, TargetAddress address) {
    return e.breakpoints().FindBreakpoint(address).has_value();
  };
  run_ = std::make_unique<RunControl>(*this);
  watches_ = std::make_unique<Watches>(*this);
  trace_ = std::make_unique<Trace>(*this);
  // The simulation target has no processor: a run stops at once where the
  // decoder says the instruction at the PC goes.
  link_->SimulateRunsWith([this] { regs_->SetPC(SimulatedStopAddress(*this)); });
}

Engine::~Engine() = default;

void Engine::BeginCommand() {
  link_->ForgetAbandoned();
  dis_->ForgetFailure();
}

Status Engine::LeftOver() const { return dis_->Failure(); }

}  // namespace quarx
