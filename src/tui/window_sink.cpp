/*
 * Text is passed with its length, since a string_view need not end in a zero byte; Progress only
 * flushes now and then.
 */
#include "tui/window_sink.h"

#include "tui/window_system.h"

namespace quarx {

void WindowSink::Write(std::string_view text) {
  wprintf(w_, "%.*s", static_cast<int>(text.size()), text.data());
}

void WindowSink::WritePlain(std::string_view text) {
  PutPlainText(w_, text.data(), static_cast<int>(text.size()));
}

void WindowSink::Progress() { w_.system->FlushSometimes(); }

}  // namespace quarx
