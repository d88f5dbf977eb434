// Where a batch run's output goes: the text of the engine and the commands
// (what the full-screen program shows in its data window) becomes lines on
// standard output, as the window's rows would read; errors go to standard
// error, each as "file:line: message".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/text_sink.h"

namespace quarx {

class BatchOutput : public TextSink {
 public:
  BatchOutput(std::FILE* out, std::FILE* errors) : out_(out), errors_(errors) {}

  // Text as the data window takes it: a line end ends the row, a carriage
  // return writes the row again from its start, and the colour marks take
  // no room.
  void Write(std::string_view text) override { Take(text, true); }
  void WritePlain(std::string_view text) override { Take(text, false); }
  int Column() const override { return static_cast<int>(column_); }
  void GotoColumn(int column) override { column_ = static_cast<std::size_t>(column); }
  // As wide as the full-screen program's data window, so what is laid out
  // to fit reads the same.
  int Width() const override { return 79; }

  // A command ended: what its last row holds is a line of its own.
  void EndOfCommand();
  // Counts the texts written, so that a writer can tell whether someone
  // else wrote since it did.
  std::uint32_t Writes() const { return writes_; }

  void Error(const std::string& where, int line, const std::string& message);
  void Error(const std::string& message);

 private:
  void Take(std::string_view text, bool marks);
  void EndRow();
  void Put(unsigned char c);

  std::FILE* out_;
  std::FILE* errors_;
  std::string row_;  // code page 437, as the cells would hold it
  std::size_t column_ = 0;
  bool open_ = false;  // a row was begun and not yet written
  std::uint32_t writes_ = 0;
};

}  // namespace quarx
