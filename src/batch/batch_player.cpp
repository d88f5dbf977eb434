#include "batch/batch_player.h"

#include <string>

#include "base/cancellation.h"
#include "batch/batch_output.h"
#include "commands/command_files.h"
#include "commands/commands.h"
#include "commands/dispatcher.h"
#include "commands/session.h"

namespace quarx {
namespace {

// One line as the screen's main loop runs it: a line too long for its
// command fails whole, a played line is recorded while Record is on, and
// what the command left behind (an exchange given up) fails it too.
Status PlayLine(Session& d) {
  d.BeginCommand();
  const char* line = d.CommandBuffer;
  if (std::string problem = d.files().LongLineProblem(line); !problem.empty())
    return Status::Text(std::move(problem));
  if (line[0] != '\0') d.files().RecordLine(line);
  Status status = line[0] == '@' ? CmdPlay(d, line + 1) : ExecuteCommand(d, line);
  if (status == err::kOk) status = d.LeftOver();
  // Ctrl-C during the line: it stopped a run, or the line gave up.
  if (status == err::kOk && BreakFlag != 0) status = err::kAborted;
  return status;
}

}  // namespace

bool PlayBatch(Session& d, BatchOutput& out, bool keepGoing) {
  CommandFiles& files = d.files();
  bool passed = true;
  while (files.Playing() && TerminateFlag == 0) {
    if (!files.ReadLine(d.CommandBuffer, sizeof d.CommandBuffer)) continue;
    // Ctrl-C ends the run at the line it came before.
    const Status status = BreakFlag != 0 ? Status(err::kAborted) : PlayLine(d);
    out.EndOfCommand();
    if (status == err::kQuit) break;
    if (status == err::kOk) continue;
    passed = false;
    out.Error(files.LastFileName(), files.LastLineNumber(), ErrorMessage(status));
    if (!keepGoing || status == err::kAborted) break;
  }
  return passed;
}

}  // namespace quarx
