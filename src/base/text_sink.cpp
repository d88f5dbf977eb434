#include "base/text_sink.h"

#include <cstdarg>
#include <cstdio>

namespace quarx {

int wprintf(TextSink& sink, const char* format, ...) {
  char buffer[kSinkPrintfLimit + 1];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) return length;
  // Longer text is cut rather than lost whole; no format here comes near.
  const int kept = length > kSinkPrintfLimit ? kSinkPrintfLimit : length;
  sink.Write(std::string_view(buffer, static_cast<std::size_t>(kept)));
  return kept;
}

}  // namespace quarx
