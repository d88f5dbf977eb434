// The debugger program: start-up, the main loop and the exit actions.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/status.h"

namespace quarx {

class Console;
class Debugger;

extern const char* const UsageText;

// Takes the command-line options (argv[1..]) into the settings and the
// command-file stack.  Returns true to go on; false after writing the
// reason (and the usage text where it applies) to out.
bool TakeOptions(Debugger& d, int argc, char** argv, std::FILE* out);

// --help (the usage text) and --version (the banner), written to out
// before anything else is read: the exit status, or -1 when neither is
// among the arguments.
int TakeInformationOptions(int argc, char** argv, std::FILE* out);

// One pass per command line until Quit or a fatal error.
void MainLoop(Debugger& d);

// Opens the console once start-up is ready for the screen; null, with the
// reason in error, when there is no usable terminal.
using ConsoleOpener = std::function<std::unique_ptr<Console>(std::string& error)>;

// The whole program; returns the exit status.
int RunDebugger(int argc, char** argv, const ConsoleOpener& openConsole);

}  // namespace quarx
