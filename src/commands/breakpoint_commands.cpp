// Break: set a breakpoint, take one or all out, or (bare) the list dialog.
#include "commands/arguments.h"
#include "commands/commands.h"
#include "commands/session.h"
#include "engine/breakpoint_hits.h"
#include "engine/breakpoints.h"
#include "engine/nexpr.h"

namespace quarx {

namespace {

Status RemoveBreakpoint(Session& d, const char* cursor) {
  Breakpoints& b = d.breakpoints();
  Removal removal;
  if (Status status = ParseRemoval(d, cursor, removal); status != err::kOk) return status;
  if (removal.kind == Removal::kAll) return b.RemoveAll();
  // Numbers start at 1, so "#" without digits finds nothing either.
  const Result<int> index = removal.kind == Removal::kNumber
                                ? b.FindBreakpointNumber(removal.number)
                                : b.FindBreakpoint(removal.address);
  if (!index) return index.status();
  return b.RemoveIndex(*index);
}

}  // namespace

Status CmdBreak(Session& d, const char* args) {
  const char* cursor = args;
  SkipBlanks(cursor);
  if (AtLineEnd(cursor)) return d.front().OpenDialog(Dialog::kBreakpoints, "Break");
  if (*cursor == '-') return RemoveBreakpoint(d, cursor + 1);
  TargetAddress address;
  if (Status status = EvalAddress(d, cursor, address); status != err::kOk) return status;
  SkipBlanks(cursor);
  if (AtLineEnd(cursor)) return d.breakpoints().Insert(address);
  return SetBreakpointOptions(d, address, cursor);
}

}  // namespace quarx
