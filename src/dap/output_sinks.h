// Text for the client's Debug Console: the engine's and the commands'
// messages line by line (category console), and the target program's
// console bytes as they come (category stdout).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/text_sink.h"

namespace quarx::dap {

using OutputFn = std::function<void(const char* category, const std::string& text)>;

// Takes text as the data window does: "\n" ends a line, "\r" goes back to
// its start (progress rewritten in place shows as its last state), and the
// window's colour marks are dropped.  Empty lines are not sent.
class MessageSink : public TextSink {
 public:
  explicit MessageSink(OutputFn out) : out_(std::move(out)) {}
  void Write(std::string_view text) override;
  int Column() const override { return static_cast<int>(line_.size()); }
  void GotoColumn(int column) override;
  int Width() const override { return 80; }
  // Sends the line begun, if any.
  void Flush();

 private:
  OutputFn out_;
  std::string line_;
};

// The program's bytes, sent at each line end and whenever the adapter
// flushes (while a run waits, and when it ends).
class ConsoleStream {
 public:
  explicit ConsoleStream(OutputFn out) : out_(std::move(out)) {}
  void Byte(std::uint8_t byte);
  void Flush();

 private:
  static constexpr std::size_t kChunk = 1024;
  OutputFn out_;
  std::string pending_;
};

}  // namespace quarx::dap
