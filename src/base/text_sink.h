// Where the text of the engine and the commands goes: messages such as
// "Inserted breakpoint #1", "Value is 0114 hex" and the lines of Dump or
// Disassemble.  The text is written as the data window takes it: "\n"
// starts a line, "\r" returns to its start, and the colour marks of the
// window code (FD, FE, FF) may appear.  The full-screen program shows it in
// its data window, the batch program prints it as lines.
#pragma once

#include <string_view>

namespace quarx {

class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Write(std::string_view text) = 0;
  // Text shown as it is: no byte of it is a mark or a control (a file name).
  virtual void WritePlain(std::string_view text) { Write(text); }
  // The column the next character goes to, and moving there on this line.
  virtual int Column() const = 0;
  virtual void GotoColumn(int column) = 0;
  // Columns a line holds.
  virtual int Width() const = 0;
  // Progress text ("\rLoading address 8000") was written: a front end that
  // shows it as it comes may bring it on screen now.
  virtual void Progress() {}
};

// Text that goes nowhere, for a sink nobody reads.
class NullSink : public TextSink {
 public:
  void Write(std::string_view) override {}
  int Column() const override { return 0; }
  void GotoColumn(int) override {}
  int Width() const override { return 80; }
};

// printf into a sink; one call formats at most kSinkPrintfLimit characters.
constexpr int kSinkPrintfLimit = 300;
int wprintf(TextSink& sink, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace quarx
