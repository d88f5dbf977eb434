// Stepping the adapter needs beyond Next and Return: Step Into by source
// line, which goes into a routine only where it has source lines.
#pragma once

#include "base/status.h"

namespace quarx {
class Engine;
}

namespace quarx::dap {

// Instructions, into calls whose routine starts a source line and over the
// others, until the PC starts a source line.
Status StepInByLine(Engine& engine);

}  // namespace quarx::dap
