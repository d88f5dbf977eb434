// continue, next, stepIn, stepOut and pause.  Each is answered at once,
// then the target runs; the requests that come meanwhile are taken from
// inside the run's wait; the stop is reported with its reason.
#include <string>

#include "base/cancellation.h"
#include "dap/server.h"
#include "dap/stepping.h"
#include "dap/target_session.h"
#include "engine/breakpoints.h"
#include "engine/line_table.h"
#include "engine/registers.h"
#include "engine/run_control.h"
#include "target/link.h"
#include "target/register_table.h"

namespace quarx::dap {

namespace {

constexpr std::uint16_t kStateBreakpoint = 1;

bool ByInstruction(const Request& request) {
  return request.arguments.value("granularity", "") == "instruction";
}

std::string StateName(std::uint16_t state) {
  return state < std::size(StopStateNames) ? StopStateNames[state] : "stop state " + std::to_string(state);
}

}  // namespace

// A run the board would not stop for goes on: nothing can start until its
// NMI or reset button has stopped it.
bool Server::RunsOn(const Request& request) {
  if (!target_->session().link().TargetRunning()) return false;
  out_.Fail(request, request.command +
                         ": the target runs on; stop it with its NMI or reset button, then pause");
  return true;
}

void Server::Continue(const Request& request) {
  if (RunsOn(request)) return;
  out_.Respond(request, {{"allThreadsContinued", true}});
  Move(request, Motion::kContinue);
}

void Server::Next(const Request& request) {
  if (RunsOn(request)) return;
  out_.Respond(request);
  Move(request, Motion::kNext);
}

void Server::StepIn(const Request& request) {
  if (RunsOn(request)) return;
  out_.Respond(request);
  Move(request, Motion::kStepIn);
}

void Server::StepOut(const Request& request) {
  if (RunsOn(request)) return;
  out_.Respond(request);
  Move(request, Motion::kStepOut);
}

void Server::Pause(const Request& request) {
  if (!running_) {
    Session& s = target_->session();
    if (!s.link().TargetRunning()) {
      out_.Respond(request);
      return SendStopped("pause", "Paused");
    }
    // A run the board would not stop for: once its NMI or reset button
    // has stopped it, its stop frame is there to take.
    if (const Status status = s.link().ReadRegisters(s.regs().block); status != err::kOk)
      return out_.Fail(request, "pause: " + ErrorMessage(status));
    out_.Respond(request);
    AfterStop(s);
    return ReportStop(Motion::kContinue, err::kOk);
  }
  // The link sends the board the host's stop; the answer waits for how
  // the run ends.
  pausing_ = request;
  BreakFlag = 1;
}

void Server::Move(const Request& request, Motion motion) {
  Session& s = target_->session();
  const bool byLine = !ByInstruction(request) && FindLineByAddress(s, s.regs().CurrentPC) >= 0;
  BreakFlag = 0;
  running_ = true;
  Status status;
  switch (motion) {
    case Motion::kContinue:
      status = s.run().Go("");
      break;
    case Motion::kNext:
      status = s.run().StepRepeat(FollowOver, byLine ? StepUnit::kSourceLine : StepUnit::kInstruction);
      break;
    case Motion::kStepIn:
      status = byLine ? StepInByLine(s) : s.run().StepRepeat(FollowInto);
      break;
    case Motion::kStepOut:
      status = s.run().StepOutOfRoutine();
      break;
    case Motion::kCommand:
      break;
  }
  running_ = false;
  AfterRun(motion, status);
}

bool Server::AfterRun(Motion motion, const Status& status) {
  BreakFlag = 0;
  target_->Flush();
  if (breakpointsChanged_) ApplyBreakpoints();
  if (ending_) {
    const Request end = *ending_;
    ending_.reset();
    if (pausing_) out_.Respond(*pausing_);
    pausing_.reset();
    end.command == "terminate" ? Terminate(end) : Disconnect(end);
    return false;
  }
  if (inputEnded_) return false;
  ReportStop(motion, status);
  return true;
}

void Server::ServeWhileRunning() {
  // A board that has gone sends nothing more: the wait ends.
  if (target_ && target_->board().EndedByItself()) BreakFlag = 1;
  while (std::optional<Frame> frame = queue_.Poll()) {
    if (!frame->Recoverable()) {
      // The client has gone: the run ends, then the session.
      inputEnded_ = true;
      phase_ = Phase::kEnded;
      BreakFlag = 1;
      return;
    }
    Take(*frame);
  }
}

void Server::SendStopped(const std::string& reason, const std::string& description,
                         const std::vector<int>& ids) {
  Json body = {{"reason", reason}, {"threadId", 1}, {"allThreadsStopped", true},
               {"description", description}};
  if (!ids.empty()) body["hitBreakpointIds"] = ids;
  out_.Event("stopped", body);
}

void Server::ReportStop(Motion motion, const Status& status) {
  Session& s = target_->session();
  if (status != err::kOk && target_->board().EndedWithin(std::chrono::seconds(1))) {
    // The emulated board is gone: so is the program.
    const int code = target_->board().ExitCode();
    Output("console", "qxemu ended (exit code " + std::to_string(code) + ")\n");
    out_.Event("exited", {{"exitCode", code}});
    out_.Event("terminated");
    EndSession();
    phase_ = Phase::kEnded;
    return;
  }
  if (status == err::kAborted && s.link().TargetRunning()) {
    if (pausing_) {
      out_.Fail(*pausing_,
                "pause: the board does not take a stop from the host; stop it with its NMI or reset "
                "button, then pause again");
      pausing_.reset();
    }
    // The client goes on showing a run, as there is one.
    return Output("console", "The target runs on: stop it with its NMI or reset button, then pause\n");
  }
  if (pausing_) {
    out_.Respond(*pausing_);
    pausing_.reset();
  }
  if (status != err::kOk && status != err::kAborted) {
    Output("console", ErrorMessage(status) + "\n");
    return SendStopped("exception", ErrorMessage(status));
  }
  const std::uint16_t state = s.regs().StopState;
  const TargetAddress pc = s.regs().CurrentPC;
  if (state == kStopHalted) return SendStopped("pause", "Halted");
  if (state == kStopByHost || status == err::kAborted) return SendStopped("pause", "Paused");
  if (state != kStateBreakpoint) {
    // NMI, TRAP, an RST the program ran, a reset: the board's own stop.
    return SendStopped("exception", StateName(state));
  }
  if (motion != Motion::kContinue && motion != Motion::kCommand) return SendStopped("step", "Step");
  if (const auto hit = book_->HitAt(pc)) return SendStopped(hit->reason, "Breakpoint", hit->ids);
  if (s.breakpoints().FindBreakpoint(pc)) return SendStopped("breakpoint", "Breakpoint");
  // A Step typed in the Debug Console stops at the breakpoint it planted.
  if (motion == Motion::kCommand) return SendStopped("step", "Step");
  return SendStopped("exception", "A breakpoint instruction that is not in the breakpoint table");
}

}  // namespace quarx::dap
