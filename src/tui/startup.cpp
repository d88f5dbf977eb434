#include "tui/startup.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "base/allocator.h"
#include "commands/command_files.h"
#include "commands/commands.h"
#include "commands/configuration.h"
#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/exit_actions.h"
#include "tui/layout.h"
#include "tui/termination.h"
#include "base/cancellation.h"
#include "target/link.h"
#include "target/serial_termios.h"
#include "engine/run_control.h"
#include "tui/console.h"
#include "tui/textwind.h"
#include "tui/window_system.h"
#include "target/register_table.h"

namespace quarx {
namespace {

// Beside the program, as in the build tree, then where it is installed.
std::string FindHelpFile(const std::string& programDirectory) {
  const std::string installed =
      (std::filesystem::path(programDirectory) / "../share/quarx").lexically_normal().string();
  for (const std::string& directory : {programDirectory, installed})
    if (std::string path = FindProgramFile(directory, "QUARX.HLP"); !path.empty()) return path;
  return programDirectory + "/QUARX.HLP";
}

// Commands run when the loop ends so every table is released before the
// allocator's report.
void LeaveLoop(Debugger& d) {
  // Bytes an abandoned run left in the target go back if it answers now;
  // a program ended by a signal or a lost terminal does not wait for it.
  if (d.link().RecoveryArmed() && !TerminateFlag) d.run().RestoreTarget();
  for (const char* line : {"Stop", "ClearSymbols", "NoFiles"}) {
    const char* cursor = line;
    char keyword[16];
    int length = NextToken(cursor, BlankDelimiters, keyword, sizeof keyword);
    int index = FindKeyword(keyword, length, MainCommands);
    if (index >= 0) RunCommand(d, MainCommands[index], "");
  }
}

// A target that does not answer may sit on another device, or there may
// be none (the default port is tried when nothing chose one): say which
// device was tried and where the alternatives are.
void ExplainSilentPort(Debugger& d) {
  const int port = d.settings.CommPort;
  if (d.link().IsSimulation() || port < 1 || port > 4) return;
  // The device's name comes from the environment: written as plain cells.
  const std::string device = SerialDeviceName(port - 1);
  wprintf(d.DataWindow, "\nCOM%i is ", port);
  PutPlainText(d.DataWindow, device.data(), static_cast<int>(device.size()));
  wprintf(d.DataWindow, " at %u baud.", d.settings.BaudRate);
  wprintf(d.DataWindow, "\nUse COM0=0 for the built-in simulation, or QUARX_COM%i=device for a board.",
          port);
}

}  // namespace

int RunDebugger(int argc, char** argv, const ConsoleOpener& openConsole) {
  if (int status = TakeInformationOptions(argc, argv, stdout); status >= 0) return status;
  InstallTerminationHandlers();
  Debugger d(nullptr);
  ExitActions exits;
  // Last of all: the terminal is given back before the report, which would
  // otherwise be drawn into the full-screen display and vanish with it.
  exits.Arrange([&d] {
    d.ui().AttachConsole(nullptr);
    d.alloc().AllocReport();
  });

  std::printf("\nQuarx: remote debugger version 2.5.  %s", ProcessorVersionText);
  d.ProgramDirectory = ExecutableDirectory(argc > 0 ? argv[0] : "quarx");
  if (!ReadConfiguration(d, d.ProgramDirectory, stdout)) return 1;
  d.HelpFilePath = FindHelpFile(d.ProgramDirectory);
  if (!TakeOptions(d, argc, argv, stdout)) return 1;

  Link& link = d.link();
  link.hooks.InstallBreakHooks();
  exits.Arrange([&link] { link.hooks.RemoveBreakHooks(); });
  std::string reason;
  Status opened = link.LinkOpen(d.settings.CommPort, d.settings.BaudRate, &reason);
  if (opened < 0) {
    std::printf("\nFatal error: %s\n", ErrorMessage(opened, reason).c_str());
    return 1;
  }
  if (opened == kLinkFifoUart) std::printf("\nUsing 16550AF");
  exits.Arrange([&link] { link.LinkClose(); });
  std::fflush(stdout);

  std::string why;
  std::unique_ptr<Console> console = openConsole(why);
  if (console == nullptr) {
    std::printf("\nFatal error: %s\n", why.c_str());
    return 1;
  }
  d.ui().AttachConsole(std::move(console));
  if (Status status = LayoutScreen(d); status != err::kOk) {
    std::string reason = d.ui().InitError();
    d.ui().AttachConsole(nullptr);  // gives the terminal back before the message
    std::printf("\nFatal error: %s\n", reason.empty() ? ErrorMessage(status).c_str() : reason.c_str());
    return 1;
  }
  exits.Arrange([&d] { d.ui().WindowSystemShutdown(); });
  d.ui().onResize = [&d] { ScreenResized(d); };
  d.ui().MouseReset();
  exits.Arrange([&d] { d.ui().MouseHide(); });
  d.ui().MouseShow();
  if (ConnectTarget(d) != err::kOk) ExplainSilentPort(d);

  MainLoop(d);
  LeaveLoop(d);
  if (TerminateFlag) {
    // The rest of the dead terminal's session (a shell that ran us) sends
    // SIGHUP and SIGCONT again as it goes; leaving the session first keeps
    // those from reaching the exit, where a SIGCONT can hang the leak check
    // of a sanitizer build.  Fails harmlessly when we lead a process group.
    if (TerminateFlag == SIGHUP) ::setsid();
    exits.RunAll();
    d.ui().AttachConsole(nullptr);  // the terminal is back before the message
    std::fprintf(stderr, "\nQuarx: %s; recording, capture and trace files were closed\n",
                 TerminateFlag == SIGHUP ? "the terminal hung up" : "ended by SIGTERM");
    return 128 + TerminateFlag;
  }
  exits.RunAll();
  // The terminal leaves its cursor on the banner's line (or the report's);
  // the shell's prompt goes below it instead of over it.
  std::printf("\n");
  return 0;
}

}  // namespace quarx
