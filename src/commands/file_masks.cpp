// Default file masks of the file dialogs that have no other owner.
#include "commands/commands.h"
#include "commands/debugger.h"

namespace quarx {

Status CmdPlaySpec(Debugger& d, const char* args) {
  d.settings.PlaySpec = args;
  return err::kOk;
}

Status CmdViewSpec(Debugger& d, const char* args) {
  d.settings.ViewSpec = args;
  return err::kOk;
}

Status CmdTraceSpec(Debugger& d, const char* args) {
  d.settings.TraceSpec = args;
  return err::kOk;
}

}  // namespace quarx
