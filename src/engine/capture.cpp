/*
 * Passes text to the capture file through C stdio. While none is open, Flush and the writing
 * methods do nothing, so callers may skip the IsOpen test; after its text, each writing method
 * calls Settle on the file.
 */
#include "engine/capture.h"

#include <cstdarg>
#include <utility>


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

}  // namespace quarx
