// Reads a file by line number, forwards and backwards, through one
// 1000-byte window on the file: the text form (CR dropped, TAB expanded to
// multiples of 8, at most 299 characters kept) and the hex-dump form (16
// bytes a line).  Any file is fine: binary bytes, NULs and lines of any
// length come out as text of at most 299 characters.
//
// A line ends at LF or at the end of the file; a file ending in LF has no
// empty line after it, and an empty file is one empty line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sys/types.h>

namespace quarx {

class LineReader {
 public:
  static constexpr int kBufferSize = 1000;
  static constexpr int kMaxLine = 299;

  // Starts over at line 1 of the file (none: every line is beyond the end).
  void Reset(std::FILE* file);

  // Line n (from 1) into Text(); its length, or -1 beyond the end.
  int ReadTextLine(std::uint32_t n);
  int ReadHexLine(std::uint32_t n);
  const char* Text() const { return text_; }

  // The lines ReadTextLine gives, however long they are; at least 1.  The
  // reader is left at line 1.
  std::uint32_t CountLines();
  // Number of 16-byte hex lines, at least 1.
  std::uint32_t CountHexLines();

 private:
  // The byte at the file offset, loading the window that holds it; -1 at
  // the end of the file.
  int ByteAt(off_t offset);
  void Load(off_t start);

  std::FILE* file_ = nullptr;
  unsigned char buffer_[kBufferSize] = {};
  off_t bufferStart_ = 0;  // file offset of buffer_[0]
  int valid_ = 0;          // bytes of buffer_ read
  std::uint32_t line_ = 1;  // the line that starts at lineStart_
  off_t lineStart_ = 0;
  char text_[kMaxLine + 1] = {};
};

}  // namespace quarx
