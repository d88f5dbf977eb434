// The program: the full-screen debugger, with --batch the batch program,
// or with --dap the debug adapter.  It stands above the layers, so that it
// may pick among the front ends, which never use one another.
#include <string_view>

#include "batch/batch_program.h"
#include "dap/server.h"
#include "tui/startup.h"
#include "tui/terminal_console.h"

int main(int argc, char** argv) {
  if (quarx::IsBatchRun(argc, argv)) return quarx::RunBatch(argc, argv);
  if (argc == 2 && std::string_view(argv[1]) == "--dap") return quarx::dap::RunDapServer();
  return quarx::RunDebugger(argc, argv, [](std::string& error) -> std::unique_ptr<quarx::Console> {
    return quarx::TerminalConsole::Open(error);
  });
}
