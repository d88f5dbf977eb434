/*
 * Joins the breakpoint table to the options kept beside it by breakpoint number. Setting options
 * parses the whole text before touching the table, so a bad option leaves no new breakpoint
 * behind. Judging a stop finds the breakpoint at the current PC, evaluates its condition, passes
 * the answer to its hit counter and turns the verdict into stopping or running on. Both go from
 * address to table index to number, because an index shifts when an earlier breakpoint is removed.
 */
#include "engine/breakpoint_hits.h"

#include <string>

#include "base/text_sink.h"
#include "engine/breakpoints.h"
#include "engine/capture.h"
#include "engine/engine.h"
#include "engine/registers.h"
#include "engine/target_values.h"

namespace quarx {
namespace {

constexpr std::uint16_t kStopAtBreakpoint = 1;

std::string Numbered(int number, const char* what) {
  return "Breakpoint #" + std::to_string(number) + ": " + what;
}

// The log line goes where the user reads the session: the engine's text
// (the data window, or the batch program's output) and the capture.
void PrintLog(Engine& d, const std::string& line) {
  wprintf(d.out(), "\n");
  d.out().WritePlain(line);
  if (d.capture().IsOpen()) d.capture().Write(line + "\n");
}

}  // namespace

Status SetBreakpointOptions(Engine& d, TargetAddress address, const char* text) {
  Outcome<BreakpointOptions> options = ParseBreakpointOptions(text);
  if (!options) return Status::Text("Breakpoint options: " + options.error());
  Breakpoints& b = d.breakpoints();
  Result<int> index = b.FindBreakpoint(address);
  // An address that overlaps another breakpoint ends here; "no such breakpoint" goes on, to a
  // refusal for RESET or an insertion otherwise.
  if (!index && index.status() != err::kNoSuchBreakpoint) return index.status();
  if (options->reset) {
    if (!index) return index.status();
    const int number = b.BreakpointTable[*index].number;
    b.ExtrasOf(number).counter.Reset();
    wprintf(d.out(), "\nCount of breakpoint #%u reset", static_cast<unsigned>(number));
    return err::kOk;
  }
  const bool existed = index.has_value();
  if (!existed) {
    if (Status status = b.Insert(address); status != err::kOk) return status;
    index = b.FindBreakpoint(address);
    if (!index) return index.status();
  }
  const int number = b.BreakpointTable[*index].number;
  // Options are replaced whole, not merged: giving just LOG to a breakpoint that had IF drops the
  // IF.
  b.ExtrasOf(number) = {*options, HitCounter{}};
  if (existed) wprintf(d.out(), "\nChanged breakpoint #%u", static_cast<unsigned>(number));
  return err::kOk;
}

Status JudgeBreakpointStop(Engine& d, HitAction& action) {
  // Set first so that the early returns below, errors included, leave the run stopped.
  action = HitAction::kStop;
  Registers& regs = d.regs();
  Breakpoints& b = d.breakpoints();
  if (regs.StopState != kStopAtBreakpoint) return err::kOk;
  const Result<int> index = b.FindBreakpoint(regs.CurrentPC);
  if (!index) return err::kOk;
  const int number = b.BreakpointTable[*index].number;
  Breakpoints::Extras& extras = b.ExtrasOf(number);
  if (!extras.options.Any()) return err::kOk;

  TargetValues values(d);
  bool holds = true;
  if (!extras.options.condition.empty()) {
    Outcome<bool> result = EvaluateCondition(extras.options.condition.front(), values);
    if (!result)
      return Status::Text(Numbered(number, "the condition cannot be evaluated: ") + result.error());
    holds = *result;
  }
  // The counter moves after the condition was evaluated: a condition that cannot be evaluated is
  // not counted, while a log line that cannot be shown belongs to a hit already counted.
  switch (extras.counter.Arrive(extras.options, holds)) {
    case HitCounter::Verdict::kStop: return err::kOk;
    case HitCounter::Verdict::kContinue: break;
    case HitCounter::Verdict::kLog: {
      Outcome<std::string> line = FormatLogLine(extras.options.log.front(), values);
      if (!line)
        return Status::Text(Numbered(number, "the log text cannot be shown: ") + line.error());
      PrintLog(d, *line);
      break;
    }
  }
  action = HitAction::kRunOn;
  return err::kOk;
}

}  // namespace quarx
