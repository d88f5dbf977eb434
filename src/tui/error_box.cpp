/*
 * Runs command lines built by menus and dialogs, recording each non-empty one before it executes,
 * and reports a failure in the error box so that callers need not check the result.
 */
#include "tui/error_box.h"

#include "commands/command_files.h"
#include "commands/dispatcher.h"
#include "tui/debugger.h"
#include "tui/prompts.h"

namespace quarx {

void ShowErrorBox(Debugger& d, const std::string& message, const char* line) {
  if (!message.empty()) d.LastErrorShown = message;
  ErrorDialog(d, message, line);
}

Status RunCommandLine(Debugger& d, const char* line) {
  if (line[0] == '\0') return err::kOk;
  d.files().RecordLine(line);
  Status status = ExecuteCommand(d, line);
  if (status != err::kOk) ShowErrorBox(d, ErrorMessage(status), line);
  return err::kOk;
}

}  // namespace quarx
