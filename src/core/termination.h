// SIGTERM and SIGHUP end the program through its ordinary exit actions.
#pragma once

namespace quarx {

// Installs handlers that set TerminateFlag and BreakFlag.  They do not
// restart interrupted waits, so a blocked poll() returns at once.
void InstallTerminationHandlers();

}  // namespace quarx
