/*
 * Gathers text into lines or chunks and hands them to a callback with a category. Messages are
 * held until a newline or Flush, so a carriage return can still discard the line begun. Console
 * bytes also go out once a chunk is full.
 */
#include "dap/output_sinks.h"

namespace quarx::dap {

namespace {

bool ColourMark(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0xFD;
}

}  // namespace

void MessageSink::Write(std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      Flush();
    } else if (c == '\r') {
      line_.clear();
    } else if (!ColourMark(c)) {
      line_ += c;
    }
  }
}

// With "abc" held, column 5 pads it with two spaces and column 1 cuts it to "a"; a negative column
// changes nothing.
void MessageSink::GotoColumn(int column) {
  if (column < 0) return;
  const auto at = static_cast<std::size_t>(column);
  if (at > line_.size()) line_.append(at - line_.size(), ' ');
  else line_.resize(at);
}

void MessageSink::Flush() {
  while (!line_.empty() && line_.back() == ' ') line_.pop_back();
  if (!line_.empty()) out_("console", line_ + "\n");
  line_.clear();
}

void ConsoleStream::Byte(std::uint8_t byte) {
  pending_ += static_cast<char>(byte);
  if (byte == '\n' || pending_.size() >= kChunk) Flush();
}

void ConsoleStream::Flush() {
  if (pending_.empty()) return;
  out_("stdout", pending_);
  pending_.clear();
}

}  // namespace quarx::dap
