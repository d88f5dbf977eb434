// Where a batch run's output goes: the text the commands and the target
// program write for the data window becomes lines on standard output, as
// the window's rows would read; errors go to standard error, each as
// "file:line: message".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quarx {

class BatchOutput {
 public:
  BatchOutput(std::FILE* out, std::FILE* errors) : out_(out), errors_(errors) {}

  // Text as the window takes it: a line end ends the row, a carriage return
  // (or a window cursor back at column 0) writes the row again from its
  // start, and with markers the colour markers take no room.  column is
  // the window's cursor column before the text.
  void Write(std::string_view text, bool markers, int column);
  // A command ended: what its last row holds is a line of its own.
  void EndOfCommand();
  void Error(const std::string& where, int line, const std::string& message);
  void Error(const std::string& message);

 private:
  void EndRow();
  void Put(unsigned char c);

  std::FILE* out_;
  std::FILE* errors_;
  std::string row_;  // code page 437, as the cells would hold it
  std::size_t column_ = 0;
  bool open_ = false;  // a row was begun and not yet written
};

}  // namespace quarx
