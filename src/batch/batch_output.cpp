/*
 * Rebuilds the window's rows from a stream of bytes and prints each as a UTF-8 line. Characters
 * land in row_ at column_, so text after a carriage return or backspace overwrites what is there.
 * Nothing is printed until a line feed or EndOfCommand ends the row. The row stays in code page
 * 437 until then, which keeps one byte to a column.
 */
#include "batch/batch_output.h"

#include "base/cp437.h"

namespace quarx {
namespace {

// Handles code points up to FFFF: 2592 hex becomes E2 96 92.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsMarker(unsigned char c) { return c == 0xFF || c == 0xFE || c == 0xFD; }

}  // namespace

void BatchOutput::Take(std::string_view text, bool marks) {
  ++writes_;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      // A "\n" with no row open only opens one, so a message's leading "\n" prints no blank line;
      // a second "\n" does.
      if (open_) EndRow();
      open_ = true;
      column_ = 0;
    } else if (c == '\r') {
      column_ = 0;
    } else if (c == '\b') {
      if (column_ > 0) --column_;
    } else if (c == '\t') {
      column_ = (column_ / 8 + 1) * 8;  // over what the row holds, as in the window
    } else if (marks && IsMarker(c)) {
      // a colour change
    } else if (c >= 0x20 && c != 0x7F) {
      // Other control characters are dropped: written to a log or a
      // terminal, the target's bytes must not become escape sequences.
      Put(c);
    }
  }
}

void BatchOutput::Put(unsigned char c) {
  open_ = true;
  if (column_ < row_.size()) {
    row_[column_] = static_cast<char>(c);
  } else {
    // Fills the gap a tab or GotoColumn left; moving alone does not lengthen the row.
    row_.resize(column_, ' ');
    row_ += static_cast<char>(c);
  }
  ++column_;
}

void BatchOutput::EndRow() {
  std::string line;
  for (const char c : row_) AppendUtf8(line, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  // On an all-blank row the search gives npos, and npos + 1 is 0, so everything is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  line += '\n';
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
  row_.clear();
  column_ = 0;
  open_ = false;
}

void BatchOutput::EndOfCommand() {
  if (!row_.empty()) EndRow();
  open_ = false;
  column_ = 0;
}

void BatchOutput::Error(const std::string& where, int line, const std::string& message) {
  std::fprintf(errors_, "%s:%d: %s\n", where.c_str(), line, message.c_str());
  std::fflush(errors_);
}

void BatchOutput::Error(const std::string& message) {
  std::fprintf(errors_, "quarx: %s\n", message.c_str());
  std::fflush(errors_);
}

}  // namespace quarx
