// The "Error" box the main loop shows when a command fails.
#pragma once

#include <string>

#include "base/status.h"

namespace quarx {

class Debugger;

// Shows message, "Command was:" and >line<, sounds the bell and waits for
// the user to close the box.  Does nothing for an empty message.
void ShowErrorBox(Debugger& d, const std::string& message, const char* line);

// Runs a line built by a menu, dialog or click as if typed: records it,
// executes it and shows a failure.  Returns 0.
Status RunCommandLine(Debugger& d, const char* line);

}  // namespace quarx
