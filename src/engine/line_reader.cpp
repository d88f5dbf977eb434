#include "engine/line_reader.h"

#include <cstring>

namespace quarx {

namespace {
constexpr int kHexBytes = 16;
constexpr char kBoxBar = '\xB3';
}  // namespace

void LineReader::Reset(std::FILE* file) {
  file_ = file;
  bufferStart_ = 0;
  valid_ = 0;
  line_ = 1;
  lineStart_ = 0;
  text_[0] = '\0';
}

// Every load positions the file itself, so reads of the hex form in between
// leave the text reader's counters true.
void LineReader::Load(off_t start) {
  bufferStart_ = start;
  valid_ = 0;
  if (file_ == nullptr || ::fseeko(file_, start, SEEK_SET) != 0) return;
  valid_ = static_cast<int>(std::fread(buffer_, 1, kBufferSize, file_));
  std::clearerr(file_);
}

int LineReader::ByteAt(off_t offset) {
  if (offset < bufferStart_ || offset >= bufferStart_ + valid_) {
    // Scanning backwards wants the bytes before the offset in the window.
    const bool backwards = offset < bufferStart_;
    Load(backwards && offset >= kBufferSize - 1 ? offset - (kBufferSize - 1)
                                                : (backwards ? 0 : offset));
    if (offset < bufferStart_ || offset >= bufferStart_ + valid_) return -1;
  }
  return buffer_[offset - bufferStart_];
}

int LineReader::ReadTextLine(std::uint32_t n) {
  if (n == 0 || file_ == nullptr) return -1;
  // Forwards: past one line end per line.
  while (line_ < n) {
    off_t offset = lineStart_;
    for (;;) {
      if (ByteAt(offset) < 0) return -1;
      const int at = static_cast<int>(offset - bufferStart_);
      const void* lf = std::memchr(buffer_ + at, '\n', valid_ - at);
      if (lf != nullptr) {
        lineStart_ = bufferStart_ + (static_cast<const unsigned char*>(lf) - buffer_) + 1;
        ++line_;
        break;
      }
      offset = bufferStart_ + valid_;
    }
  }
  // Backwards: to the line end before the one that ends the previous line.
  while (line_ > n) {
    off_t offset = lineStart_ - 2;
    off_t start = 0;
    while (offset >= 0) {
      if (ByteAt(offset) < 0) break;  // the file shrank; start again at the top
      const int at = static_cast<int>(offset - bufferStart_);
      const void* lf = ::memrchr(buffer_, '\n', at + 1);
      if (lf != nullptr) {
        start = bufferStart_ + (static_cast<const unsigned char*>(lf) - buffer_) + 1;
        break;
      }
      offset = bufferStart_ - 1;
    }
    lineStart_ = start;
    line_ = start == 0 ? 1 : line_ - 1;
  }
  if (line_ != n) return -1;
  if (n > 1 && ByteAt(lineStart_) < 0) return -1;  // nothing after the last line end

  // Copy the line; a line end moves the reader on to the next line.
  int length = 0;
  for (off_t offset = lineStart_;; ++offset) {
    const int c = ByteAt(offset);
    if (c < 0) break;
    if (c == '\n') {
      lineStart_ = offset + 1;
      ++line_;
      break;
    }
    if (c == '\r') continue;
    if (c == '\t') {
      const int next = (length / 8 + 1) * 8;
      while (length < next && length < kMaxLine) text_[length++] = ' ';
    } else if (length < kMaxLine) {
      text_[length++] = static_cast<char>(c);
    } else {
      // Nothing more is kept: skip to the line end at once.
      const int at = static_cast<int>(offset - bufferStart_);
      const void* lf = std::memchr(buffer_ + at, '\n', valid_ - at);
      offset = lf != nullptr ? bufferStart_ + (static_cast<const unsigned char*>(lf) - buffer_) - 1
                             : bufferStart_ + valid_ - 1;
    }
  }
  text_[length] = '\0';
  return length;
}

int LineReader::ReadHexLine(std::uint32_t n) {
  if (n == 0 || file_ == nullptr) return -1;
  unsigned char bytes[kHexBytes];
  const off_t offset = static_cast<off_t>(n - 1) * kHexBytes;
  if (::fseeko(file_, offset, SEEK_SET) != 0) return -1;
  const int got = static_cast<int>(std::fread(bytes, 1, kHexBytes, file_));
  std::clearerr(file_);
  if (got <= 0) return -1;
  int length = std::snprintf(text_, sizeof text_, "%08lX  ", static_cast<unsigned long>(offset));
  for (int i = 0; i < kHexBytes; ++i)
    length += std::snprintf(text_ + length, sizeof text_ - length, i < got ? "%02X " : "   ",
                            bytes[i]);
  text_[length++] = ' ';
  text_[length++] = kBoxBar;
  for (int i = 0; i < got; ++i)
    text_[length++] = bytes[i] < 0x20 || bytes[i] > 0x7F ? ' ' : static_cast<char>(bytes[i]);
  text_[length++] = kBoxBar;
  text_[length] = '\0';
  return length;
}

std::uint32_t LineReader::CountLines() {
  std::uint32_t ends = 0;
  bool openLine = false;  // bytes after the last line end
  if (file_ != nullptr && ::fseeko(file_, 0, SEEK_SET) == 0) {
    std::size_t got;
    while ((got = std::fread(buffer_, 1, kBufferSize, file_)) > 0) {
      for (std::size_t i = 0; i < got; ++i)
        if (buffer_[i] == '\n' && ends < UINT32_MAX) ++ends;
      openLine = buffer_[got - 1] != '\n';
    }
    std::clearerr(file_);
  }
  Reset(file_);
  const std::uint32_t lines = openLine && ends < UINT32_MAX ? ends + 1 : ends;
  return lines == 0 ? 1 : lines;
}

std::uint32_t LineReader::CountHexLines() {
  if (file_ == nullptr || ::fseeko(file_, 0, SEEK_END) != 0) return 1;
  const off_t size = ::ftello(file_);
  const off_t lines = size <= 0 ? 1 : (size + kHexBytes - 1) / kHexBytes;
  return lines > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(lines);
}

}  // namespace quarx
