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

  // Where the window's cursor stood before a text, and the window's rows.
  struct Cursor {
    int row = 0;
    int column = 0;
    int rows = 1;
  };

  // Text as the window takes it: a line end ends the row, a carriage return
  // writes the row again from its start, and with markers the colour
  // markers take no room.  A cursor moved by other means (back to column 0
  // of the same row, as console output does for a carriage return, or to
  // another row, as a file view draws) is followed.
  void Write(std::string_view text, bool markers, Cursor at);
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
  int windowRow_ = 0;  // the window's cursor row after the last text
  bool open_ = false;  // a row was begun and not yet written
};

}  // namespace quarx
