#include "engine/rom_step.h"

#include "base/text_sink.h"
#include "engine/engine.h"
#include "engine/nexpr.h"
#include "engine/registers.h"
#include "engine/run_control.h"
#include "target/link.h"

namespace quarx {
namespace {

constexpr unsigned kProgressEvery = 64;

std::uint16_t WordOf(const RegisterBlock& block, int offset) {
  return TargetWordFromBytes(&block[offset]);
}

}  // namespace

bool RefusesBreakpoints(const Status& status) {
  // The link names the byte the target did not write.
  return status == err::kErrorText && status.text() != nullptr &&
         status.text()->rfind("Byte write of ", 0) == 0;
}

Done LinkBus::Checked(Status status) {
  if (status == err::kOk) return {};
  return Failure{ErrorMessage(status)};
}

Done LinkBus::Read(std::uint16_t address, std::uint8_t* out, unsigned count) {
  TargetAddress at{d_.regs().CurrentPage, address};
  NormalizeAddress(d_, at);
  return Checked(d_.link().ReadTargetMemory(out, count, at));
}

Done LinkBus::Write(std::uint16_t address, std::uint8_t value) {
  TargetAddress at{d_.regs().CurrentPage, address};
  NormalizeAddress(d_, at);
  const Status status = d_.link().WriteTargetMemory(&value, 1, at);
  return Checked(status == err::kTargetWriteFailure ? Status(err::kOk) : status);
}

Outcome<std::uint8_t> LinkBus::In(std::uint16_t port) {
  std::uint8_t value = 0xFF;
  if (Done done = Checked(d_.link().ReadPort(port, &value)); !done) return done.failure();
  return value;
}

Done LinkBus::Out(std::uint16_t port, std::uint8_t value) {
  return Checked(d_.link().WritePort(port, value));
}

bool LinkBus::Cancelled() { return d_.Cancelled(); }

// Over a call the routine runs on the host to its return, as the step
// record after the call would have caught it: at the next instruction with
// the stack back where it was.
Status RunControl::StepOnHost(bool overCall, TargetAddress next, std::uint16_t sp) {
  LinkBus bus(d_);
  Registers& regs = d_.regs();
  RegisterBlock block = regs.block;
  Status status = err::kOk;
  for (unsigned count = 1;; ++count) {
    // A routine run on the host takes a while: a progress line, on a line
    // of its own that overwrites itself, tells how far it got.
    if (count % kProgressEvery == 0) {
      if (count == kProgressEvery) wprintf(d_.out(), "\n");
      wprintf(d_.out(), "\rStepping through ROM: %u instructions, PC %04X", count,
              WordOf(block, reg::kPC));
      d_.out().Progress();
    }
    Outcome<HostStepEnd> end = ExecuteOnHost(block, bus, d_.link().TargetCpu);
    if (!end) {
      status = Status::Text("Step through ROM: " + end.error());
      break;
    }
    if (*end == HostStepEnd::kCancelled) status = err::kAborted;
    if (*end != HostStepEnd::kDone || !overCall) break;
    if (WordOf(block, reg::kPC) == next.offset && WordOf(block, reg::kSP) >= sp) break;
    if (d_.Cancelled()) {
      status = err::kAborted;
      break;
    }
  }
  // What ran has changed the target: its registers go back to it, as a
  // stop would report them.
  regs.block = block;
  if (Status written = d_.link().WriteRegisters(regs.block); written != err::kOk && status == err::kOk)
    status = written;
  regs.Refresh();
  return status;
}

}  // namespace quarx
