// The base protocol of the debug adapter: each message is a block of header
// lines ("Content-Length: N"), an empty line, then N bytes of JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dap/byte_stream.h"

namespace quarx::dap {

struct Frame {
  enum class Kind {
    kMessage,        // body holds one message
    kBadHeader,      // a header line that is not "Name: value"; skipped to the blank line
    kMissingLength,  // a header block without a usable Content-Length
    kOversized,      // a body over the limit; its bytes were skipped
    kEndOfInput,     // the client closed the channel between messages
    kTruncated,      // the channel closed (or failed) inside a message
  };
  Kind kind = Kind::kEndOfInput;
  std::string body;
  std::string problem;  // what was wrong, for every kind but kMessage and kEndOfInput

  // The reader can go on after this frame.
  bool Recoverable() const { return kind != Kind::kEndOfInput && kind != Kind::kTruncated; }
};

class FrameReader {
 public:
  static constexpr std::size_t kDefaultLimit = 4u << 20;
  // Header lines longer than this are not headers.
  static constexpr std::size_t kHeaderLineLimit = 1024;

  explicit FrameReader(ByteSource& source, std::size_t limit = kDefaultLimit)
      : source_(source), limit_(limit) {}

  Frame Next();

 private:
  enum class Line { kText, kTooLong, kEnd };
  Line ReadLine(std::string& line);
  bool Fill();
  bool Skip(std::size_t count);
  Frame SkipHeaderBlock(Frame::Kind kind, std::string problem);

  ByteSource& source_;
  std::size_t limit_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

// One message framed for the channel.
std::string FrameMessage(std::string_view body);

}  // namespace quarx::dap
