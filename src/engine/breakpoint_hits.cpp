#include "engine/breakpoint_hits.h"

#include <string>

#include "commands/debugger.h"
#include "engine/breakpoints.h"
#include "engine/capture.h"
#include "engine/registers.h"
#include "engine/target_values.h"
#include "tui/textwind.h"

namespace quarx {
namespace {

constexpr std::uint16_t kStopAtBreakpoint = 1;

Status Fail(Debugger& d, std::string text) {
  d.ErrorText = std::move(text);
  return err::kErrorText;
}

std::string Numbered(int number, const char* what) {
  return "Breakpoint #" + std::to_string(number) + ": " + what;
}

// The log line goes where the user reads the session: the data window and
// the capture.
void PrintLog(Debugger& d, const std::string& line) {
  wprintf(d.DataWindow, "\n%s", line.c_str());
  if (d.capture().IsOpen()) d.capture().Write(line + "\n");
}

}  // namespace

Status SetBreakpointOptions(Debugger& d, TargetAddress address, const char* text) {
  Outcome<BreakpointOptions> options = ParseBreakpointOptions(text);
  if (!options) return Fail(d, "Breakpoint options: " + options.error());
  Breakpoints& b = d.breakpoints();
  int index = b.FindBreakpoint(address);
  if (index < 0 && index != err::kNoSuchBreakpoint) return static_cast<Status>(index);
  if (options->reset) {
    if (index < 0) return static_cast<Status>(index);
    const int number = b.BreakpointTable[index].number;
    b.ExtrasOf(number).counter.Reset();
    wprintf(d.DataWindow, "\nCount of breakpoint #%u reset", static_cast<unsigned>(number));
    return err::kOk;
  }
  const bool existed = index >= 0;
  if (!existed) {
    if (Status status = b.Insert(address); status != err::kOk) return status;
    index = b.FindBreakpoint(address);
  }
  const int number = b.BreakpointTable[index].number;
  b.ExtrasOf(number) = {*options, HitCounter{}};
  if (existed) wprintf(d.DataWindow, "\nChanged breakpoint #%u", static_cast<unsigned>(number));
  return err::kOk;
}

Status JudgeBreakpointStop(Debugger& d, HitAction& action) {
  action = HitAction::kStop;
  Registers& regs = d.regs();
  Breakpoints& b = d.breakpoints();
  if (regs.StopState != kStopAtBreakpoint) return err::kOk;
  const int index = b.FindBreakpoint(regs.CurrentPC);
  if (index < 0) return err::kOk;
  const int number = b.BreakpointTable[index].number;
  Breakpoints::Extras& extras = b.ExtrasOf(number);
  if (!extras.options.Any()) return err::kOk;

  TargetValues values(d);
  bool holds = true;
  if (!extras.options.condition.empty()) {
    Outcome<bool> result = EvaluateCondition(extras.options.condition.front(), values);
    if (!result) return Fail(d, Numbered(number, "the condition cannot be evaluated: ") + result.error());
    holds = *result;
  }
  switch (extras.counter.Arrive(extras.options, holds)) {
    case HitCounter::Verdict::kStop: return err::kOk;
    case HitCounter::Verdict::kContinue: break;
    case HitCounter::Verdict::kLog: {
      Outcome<std::string> line = FormatLogLine(extras.options.log.front(), values);
      if (!line) return Fail(d, Numbered(number, "the log text cannot be shown: ") + line.error());
      PrintLog(d, *line);
      break;
    }
  }
  action = HitAction::kRunOn;
  return err::kOk;
}

}  // namespace quarx
