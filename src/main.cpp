// The program: the full-screen debugger, or with --batch the batch program.
// It stands above the layers, so that it may pick among the front ends,
// which never use one another.
#include "batch/batch_program.h"
#include "tui/startup.h"
#include "tui/terminal_console.h"

int main(int argc, char** argv) {
  if (quarx::IsBatchRun(argc, argv)) return quarx::RunBatch(argc, argv);
  return quarx::RunDebugger(argc, argv, [](std::string& error) -> std::unique_ptr<quarx::Console> {
    return quarx::TerminalConsole::Open(error);
  });
}
