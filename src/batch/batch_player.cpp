#include "batch/batch_player.h"

#include <initializer_list>
#include <string>

#include "base/break_flag.h"
#include "batch/batch_console.h"
#include "batch/batch_output.h"
#include "commands/command_files.h"
#include "commands/commands.h"
#include "commands/debugger.h"
#include "commands/dispatcher.h"
#include "engine/nexpr.h"
#include "engine/registers.h"
#include "engine/stop_reason.h"
#include "tui/textwind.h"

namespace quarx {
namespace {

Status Refuse(Debugger& d, std::string why) {
  d.ErrorText = std::move(why);
  return err::kErrorText;
}

bool Runs(const CommandEntry* command, std::initializer_list<CommandHandler> handlers) {
  if (command == nullptr) return false;
  for (CommandHandler handler : handlers)
    if (command->handler == handler) return true;
  return false;
}

// After a line that ran the target, where and why it stopped, as the
// full-screen program's status line and register window show it.
void ShowStop(Debugger& d, BatchOutput& out) {
  out.EndOfCommand();  // the program's output ends its own line
  wprintf(d.DataWindow, "\nStopped at %s (%s)", FormatAddress(d, d.regs().CurrentPC),
          StopReason(d).c_str());
}

Status PlayLine(Debugger& d, BatchConsole& console, BatchOutput& out) {
  d.PendingError = err::kOk;
  console.TakeKeyWanted();
  const std::string line = d.CommandBuffer;  // a cancelled dialog leaves the buffer empty
  const CommandEntry* command = FindCommand(line.c_str());
  // DOS hands the terminal to an interactive shell, which would read the
  // lines a batch run plays from standard input.
  if (Runs(command, {CmdDos}))
    return Refuse(d, "DOS needs the screen: there is no shell in batch mode");
  if (std::string problem = d.files().LongLineProblem(line.c_str()); !problem.empty())
    return Refuse(d, std::move(problem));
  if (!line.empty()) d.files().RecordLine(line.c_str());
  Status status =
      line[0] == '@' ? CmdPlay(d, d.CommandBuffer + 1) : ExecuteCommand(d, d.CommandBuffer);
  if (status == err::kOk) status = d.PendingError;
  if (status == err::kOk && Runs(command, {CmdGo, CmdStep, CmdNext})) ShowStop(d, out);
  // Ctrl-C during the line: it stopped a run, or the line gave up.
  if (status == err::kOk && BreakFlag != 0) status = err::kAborted;
  // A line that waited for a key would have opened a dialog, or asked for
  // a confirmation, on the screen.
  if (console.TakeKeyWanted() && status != err::kQuit)
    return Refuse(d, std::string(command != nullptr ? command->keyword : "The line") +
                         " has no dialog in batch mode: give the command its arguments");
  // The hex display of the exchanges waits for a key after each one.
  if (status == err::kOk && d.settings.ShowComm != 0) {
    d.settings.ShowComm = 0;
    return Refuse(d,
                  "Show 1 needs the screen: there is no display of communications in batch mode");
  }
  return status;
}

}  // namespace

bool PlayBatch(Debugger& d, BatchConsole& console, BatchOutput& out, bool keepGoing) {
  CommandFiles& files = d.files();
  bool passed = true;
  while (files.Playing() && TerminateFlag == 0) {
    if (!files.ReadLine(d.CommandBuffer, sizeof d.CommandBuffer)) continue;
    // Ctrl-C ends the run at the line it came before.
    const Status status = BreakFlag != 0 ? err::kAborted : PlayLine(d, console, out);
    out.EndOfCommand();
    if (status == err::kQuit) break;
    if (status == err::kOk) continue;
    passed = false;
    out.Error(files.LastFileName(), files.LastLineNumber(), ErrorMessage(d, status));
    if (!keepGoing || status == err::kAborted) break;
  }
  return passed;
}

}  // namespace quarx
