#include "memory/capture.h"

#include <cstdarg>

#include "core/debugger.h"
#include "core/commands.h"
#include "core/dialogs.h"
#include "memory/memory_commands.h"

namespace quarx {

void Capture::Start(std::FILE* file) {
  Close();
  file_ = file;
}

void Capture::Close() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

void Capture::Flush() {
  if (file_ != nullptr) std::fflush(file_);
}

void Capture::Write(std::string_view text) {
  if (file_ != nullptr) std::fwrite(text.data(), 1, text.size(), file_);
}

void Capture::PutChar(char c) {
  if (file_ != nullptr) std::fputc(static_cast<unsigned char>(c), file_);
}

void Capture::Printf(const char* format, ...) {
  if (file_ == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file_, format, args);
  va_end(args);
}

// Capture file: close any capture, then open the new file (truncating it).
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
  std::FILE* file = nullptr;
  Status status = OpenFileArgument(d, capture.CaptureFileName, cursor, "w", &file);
  if (status != err::kOk) return status;
  capture.Start(file);
  return err::kOk;
}

// CaptureSpec mask: the rest of the line, without its line end, unchecked.
Status CmdCaptureSpec(Debugger& d, const char* args) {
  d.capture().CaptureSpec = RestOfLine(args).substr(0, Capture::kSpecLength);
  return err::kOk;
}

}  // namespace quarx
