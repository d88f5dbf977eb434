// The capture file: while it is open, memory dumps, disassembly lines and
// the target program's console output are copied into it as text, in the
// order they were shown, so a record of the debugging session is kept.
//
// Producers test IsOpen() and write through Write/PutChar/Printf.  Write
// errors on the capture file are deliberately not checked: losing a capture
// line must never stop a command.  The file replaces an existing one once
// the first text reaches it; a capture whose writing failed before that
// leaves the old file (ReplacingFile).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "base/replacing_file.h"

namespace quarx {

class Capture {
 public:
  Capture() = default;
  ~Capture() { Close(); }  // a capture still open at exit is closed complete
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  bool IsOpen() const { return file_.IsOpen(); }
  // The check mark of the File menu entry "Capture...".
  bool CaptureActive() const { return IsOpen(); }

  // Takes over a file opened for writing; an earlier capture is closed first.
  void Start(ReplacingFile file);
  // Flushes and closes the capture file, if any.
  void Close();
  void Flush();

  void Write(std::string_view text);
  void PutChar(char c);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Name of the last capture file, and the mask of the capture dialog.
  std::string CaptureFileName;
  static constexpr std::size_t kSpecLength = 80;
  std::string CaptureSpec = "*.cap";

 private:
  ReplacingFile file_;
};

}  // namespace quarx
