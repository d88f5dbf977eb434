// Trace: start tracing into a file, or (bare) stop it or open the menu.
#include "base/tokens.h"
#include "commands/commands.h"
#include "commands/session.h"
#include "engine/trace.h"

namespace quarx {

Status CmdTrace(Session& d, const char* args) {
  Trace& trace = d.trace();
  const char* cursor = args;
  SkipBlanks(cursor);
  if (!AtLineEnd(cursor)) return trace.Start(cursor);
  if (trace.TraceActive) {
    trace.CloseTrace();
    return err::kOk;
  }
  return d.front().OpenDialog(Dialog::kTrace, "Trace");
}

}  // namespace quarx
