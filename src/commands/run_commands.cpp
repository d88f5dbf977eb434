// Go, Step, Next and Return.  Next walks whole source lines when the front end
// says so (the full-screen program does while its viewer shows source).
#include "commands/commands.h"
#include "commands/session.h"
#include "engine/run_control.h"

namespace quarx {

Status CmdGo(Session& d, const char* args) { return d.run().Go(args); }

Status CmdStep(Session& d, const char*) { return d.run().StepRepeat(FollowInto); }

Status CmdNext(Session& d, const char*) {
  const StepUnit unit =
      d.front().StepsBySourceLine() ? StepUnit::kSourceLine : StepUnit::kInstruction;
  return d.run().StepRepeat(FollowOver, unit);
}

Status CmdReturn(Session& d, const char*) { return d.run().StepOutOfRoutine(); }

}  // namespace quarx
