#include "base/file_lines.h"

namespace quarx {

bool FileLines::Next(std::string& line) {
  line.clear();
  overlong_ = false;
  int c = std::getc(file_);
  if (c == EOF) return false;
  ++lineNumber_;
  for (; c != EOF && c != '\n'; c = std::getc(file_)) {
    if (c == '\r') {
      const int next = std::getc(file_);
      // CR LF ends the line, and so does a CR that ends the file.
      if (next == '\n' || next == EOF) return true;
      std::ungetc(next, file_);
    }
    if (line.size() < limit_)
      line.push_back(static_cast<char>(c));
    else
      overlong_ = true;
  }
  return true;
}

}  // namespace quarx
