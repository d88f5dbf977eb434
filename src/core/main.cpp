/*
 * Runs the debugger on a terminal console; its result is the exit status.
 */
#include "core/startup.h"
#include "ui/terminal_console.h"

int main(int argc, char** argv) {
  return quarx::RunDebugger(argc, argv, std::make_unique<quarx::TerminalConsole>());
}
