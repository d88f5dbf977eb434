// Stepping the adapter needs beyond Next: Step Into by source line, which
// goes into a routine only where it has source lines, and Step Out, which
// runs until the routine the PC is in has returned.
#pragma once

#include "base/status.h"

namespace quarx {
class Engine;
}

namespace quarx::dap {

// Instructions, into calls whose routine starts a source line and over the
// others, until the PC starts a source line.
Status StepInByLine(Engine& engine);

// Instructions, over calls, until a return has taken the stack above where
// it was.
Status StepOutOfRoutine(Engine& engine);

}  // namespace quarx::dap
