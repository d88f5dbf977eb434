// Capture and CaptureSpec: the file that receives what the data window
// shows.
#include <utility>

#include "base/tokens.h"
#include "commands/commands.h"
#include "commands/memory_commands.h"
#include "commands/session.h"
#include "engine/capture.h"

namespace quarx {

// Capture file: close any capture, then open the new file (replacing it).
// Capture alone stops capturing, or, when not capturing, asks for the file
// in the capture dialog and runs the line it builds.
Status CmdCapture(Session& d, const char* args) {
  Capture& capture = d.capture();
  const char* cursor = args;
  bool hasFile = MoreArguments(cursor);
  if (!hasFile && !capture.IsOpen()) return d.front().OpenDialog(Dialog::kCapture, "Capture");
  if (capture.IsOpen()) {
    capture.Close();
    if (!hasFile) return err::kOk;
  }
  ReplacingFile file;
  Status status = OpenReplacingFileArgument(capture.CaptureFileName, cursor, "w", file);
  if (status != err::kOk) return status;
  capture.Start(std::move(file));
  return err::kOk;
}

// CaptureSpec mask: the rest of the line, without its line end, unchecked.
Status CmdCaptureSpec(Session& d, const char* args) {
  d.capture().CaptureSpec = RestOfLine(args).substr(0, Capture::kSpecLength);
  return err::kOk;
}

}  // namespace quarx
