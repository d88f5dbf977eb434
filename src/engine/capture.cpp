#include "engine/capture.h"

#include <cstdarg>
#include <utility>

#include "commands/debugger.h"
#include "commands/commands.h"
#include "tui/dialogs.h"
#include "commands/memory_commands.h"

namespace quarx {

void Capture::Start(ReplacingFile file) {
  Close();
  file_ = std::move(file);
}

void Capture::Close() { file_.Close(); }

void Capture::Flush() {
  if (file_.IsOpen()) std::fflush(file_.file());
}

void Capture::Write(std::string_view text) {
  if (!file_.IsOpen()) return;
  std::fwrite(text.data(), 1, text.size(), file_.file());
  file_.Settle();
}

void Capture::PutChar(char c) {
  if (!file_.IsOpen()) return;
  std::fputc(static_cast<unsigned char>(c), file_.file());
  file_.Settle();
}

void Capture::Printf(const char* format, ...) {
  if (!file_.IsOpen()) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file_.file(), format, args);
  va_end(args);
  file_.Settle();
}

// Capture file: close any capture, then open the new file (replacing it).
// Capture alone stops capturing, or, when not capturing, asks for the file
// in the capture dialog and runs the line it builds.
Status CmdCapture(Debugger& d, const char* args) {
  Capture& capture = d.capture();
  const char* cursor = args;
  bool hasFile = MoreArguments(cursor);
  if (!hasFile && !capture.IsOpen()) return RunBuiltCommand(d, CaptureDialog(d));
  if (capture.IsOpen()) {
    capture.Close();
    if (!hasFile) return err::kOk;
  }
  ReplacingFile file;
  Status status = OpenReplacingFileArgument(d, capture.CaptureFileName, cursor, "w", file);
  if (status != err::kOk) return status;
  capture.Start(std::move(file));
  return err::kOk;
}

// CaptureSpec mask: the rest of the line, without its line end, unchecked.
Status CmdCaptureSpec(Debugger& d, const char* args) {
  d.capture().CaptureSpec = RestOfLine(args).substr(0, Capture::kSpecLength);
  return err::kOk;
}

}  // namespace quarx
