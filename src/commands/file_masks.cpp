// Default file masks of the file dialogs that have no other owner.
#include "commands/commands.h"
#include "commands/session.h"

namespace quarx {

Status CmdPlaySpec(Session& d, const char* args) {
  d.settings.PlaySpec = args;
  return err::kOk;
}

Status CmdViewSpec(Session& d, const char* args) {
  d.settings.ViewSpec = args;
  return err::kOk;
}

Status CmdTraceSpec(Session& d, const char* args) {
  d.settings.TraceSpec = args;
  return err::kOk;
}

}  // namespace quarx
