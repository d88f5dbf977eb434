// Commands that concern the debugger itself rather than the target.
#include "core/commands.h"
#include "core/debugger.h"

namespace quarx {

Status CmdQuit(Debugger&, const char*) { return err::kQuit; }

}  // namespace quarx
