// The "Error" box the main loop shows when a command fails.
#pragma once

#include <string>

namespace quarx {

class Debugger;

// Shows message, "Command was:" and >line<, sounds the bell and waits for
// the user to close the box.  Does nothing for an empty message.
void ShowErrorBox(Debugger& d, const std::string& message, const char* line);

}  // namespace quarx
