// SIGTERM and SIGHUP end the program through its ordinary exit actions.
#pragma once

#include "base/cancellation.h"  // InstallTerminationHandlers

namespace quarx {

class Debugger;

// True when the command under way must stop: Ctrl-C or a termination
// signal came, or the terminal has hung up.  Long commands ask between
// records and blocks.  They read no keys meanwhile, and a program that does
// not lead its terminal's session is sent no signal when the terminal goes
// (its shell may ignore the hang-up), so a hang-up is looked for here and
// raised as SIGHUP, as reading the terminal's input would.
bool StopRequested(Debugger& d);

}  // namespace quarx
