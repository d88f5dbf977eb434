// Writes the lines of a command file so that the debugger can play every one
// of them whole.
//
// The debugger reads a command file line by line, and a line longer than its
// command line buffer cannot be played; it also keeps 16-bit addresses and
// line numbers.  Whatever it could not take is left out here with a warning
// on standard error: an over-long line, a symbol value or an address above
// FFFF, a line number above 65535.  A FILE line whose absolute path makes it
// too long names the file relative to the current directory instead when
// that fits; a FILE line that cannot be written takes its LINE lines with it,
// since they would land in the file before it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qxconv {

// The debugger reads command-file lines of at least this many characters
// (the newline not counted) whole.
inline constexpr std::size_t kLongestCommandLine = 255;
// The debugger's addresses and line numbers are 16 bits.
inline constexpr unsigned long kHighestAddress = 0xFFFF;
inline constexpr unsigned long kHighestLineNumber = 0xFFFF;

// Warnings about what was left out, each "\nPROGRAM: message" on `stream`.
struct Reporter {
  std::FILE* stream;
  const char* program;  // "qxsdcc", ...
  void Warn(const char* format, ...) const __attribute__((format(printf, 2, 3)));
};

class CommandWriter {
 public:
  CommandWriter(std::FILE* out, const Reporter& reporter) : out_(out), reporter_(reporter) {}

  // Writes the symbol or line `format` makes (a newline is added), or leaves
  // it out with a warning when it is longer than kLongestCommandLine.
  bool Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // "DEF"-like line for symbol `name`: `format` has a %s for the name and a
  // %lx or %lX for the value.  A name the debugger would refuse is left out
  // without a word (listings hold many words that only look like symbols);
  // a value above FFFF is left out with a warning.
  bool Symbol(const char* format, const char* name, unsigned long value);
  // True when `value` fits a 16-bit address; otherwise warns that symbol
  // `name` is left out.
  bool FitsAddress(const char* name, unsigned long value);

  // "FILE name" followed by `rest` (" BASE" or nothing).  False, with a
  // warning, when it cannot be written; the LINE lines up to the next FILE
  // line are left out then.
  bool File(const std::string& name, std::string_view rest = {});
  // "LINE"-like line: `format` has %lu for the number and %lx or %lX for the
  // address.  Left out after a FILE line that could not be written, and with
  // a warning when the number or the address is out of the debugger's range.
  bool Line(const char* format, unsigned long number, unsigned long address);

  // Symbols and lines written so far.
  long Entries() const { return entries_; }
  // Ends the warnings of a classic converter's run: warns when `input`
  // yielded no symbol and no line, and closes the last warning's line.
  void Finish(const char* input);

 private:
  bool Emit(const std::string& line);

  std::FILE* out_;
  Reporter reporter_;
  long entries_ = 0;
  bool warned_ = false;
  bool in_refused_file_ = false;
};

}  // namespace qxconv
