#include "batch/batch_player.h"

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

namespace quarx {
namespace {

// A line that waited for a key would have opened a dialog, or asked for a
// confirmation, on the screen.
Status NoDialog(Debugger& d, const std::string& line) {
  const CommandEntry* command = FindCommand(line.c_str());
  const std::string keyword = command != nullptr ? command->keyword : "The line";
  d.ErrorText = keyword + " has no dialog in batch mode: give the command its arguments";
  return err::kErrorText;
}

// The hex display of the exchanges waits for a key after each one.
Status NoTrafficDisplay(Debugger& d) {
  d.settings.ShowComm = 0;
  d.ErrorText = "Show 1 needs the screen: there is no display of communications in batch mode";
  return err::kErrorText;
}

// After a line that ran the target, where and why it stopped, as the
// full-screen program's status line and register window show it.
void ShowStop(Debugger& d, const std::string& line, BatchOutput& out) {
  const CommandEntry* command = FindCommand(line.c_str());
  if (command == nullptr ||
      (command->handler != CmdGo && command->handler != CmdStep && command->handler != CmdNext))
    return;
  const std::string text = std::string("\nStopped at ") + FormatAddress(d, d.regs().CurrentPC) +
                           " (" + StopReason(d) + ")";
  out.EndOfCommand();  // the program's output ends its own line
  out.Write(text, false, 0);
}

// DOS hands the terminal to an interactive shell, which would read the
// lines a batch run plays from standard input.
bool RunsAShell(const std::string& line) {
  const CommandEntry* command = FindCommand(line.c_str());
  return command != nullptr && command->handler == CmdDos;
}

Status PlayLine(Debugger& d, BatchConsole& console, BatchOutput& out) {
  d.PendingError = err::kOk;
  console.TakeKeyWanted();
  const std::string line = d.CommandBuffer;  // a cancelled dialog leaves the buffer empty
  if (RunsAShell(line)) {
    d.ErrorText = "DOS needs the screen: there is no shell in batch mode";
    return err::kErrorText;
  }
  if (std::string problem = d.files().LongLineProblem(d.CommandBuffer); !problem.empty()) {
    d.ErrorText = std::move(problem);
    return err::kErrorText;
  }
  if (!line.empty()) d.files().RecordLine(line.c_str());
  Status status = d.CommandBuffer[0] == '@' ? CmdPlay(d, d.CommandBuffer + 1)
                                            : ExecuteCommand(d, d.CommandBuffer);
  if (status == err::kOk) status = d.PendingError;
  if (status == err::kOk) ShowStop(d, line, out);
  // Ctrl-C during the line: it stopped a run, or the line gave up.
  if (status == err::kOk && BreakFlag != 0) status = err::kAborted;
  if (console.TakeKeyWanted() && status != err::kQuit) status = NoDialog(d, line);
  if (status == err::kOk && d.settings.ShowComm != 0) status = NoTrafficDisplay(d);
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
