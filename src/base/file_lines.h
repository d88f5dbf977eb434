// Reads a text file line by line for the commands that take files apart
// (Load, Play, the configuration file).  A line is taken whole: one longer
// than the reader's limit keeps its first characters, is marked overlong
// and is never split into further lines.
#pragma once

#include <cstdio>
#include <string>

namespace quarx {

class FileLines {
 public:
  // Does not own the file.  limit: characters kept of one line.
  FileLines(std::FILE* file, std::size_t limit) : file_(file), limit_(limit) {}

  // The next line without its line end (LF or CR LF; a lone CR is an
  // ordinary character, and the last line of a file needs no line end).
  // False at end of file.
  bool Next(std::string& line);

  // The last line ran past the limit; the characters beyond it are skipped.
  bool Overlong() const { return overlong_; }
  // Number of the last line read, from 1.
  int LineNumber() const { return lineNumber_; }
  std::FILE* file() const { return file_; }

 private:
  std::FILE* file_;
  std::size_t limit_;
  bool overlong_ = false;
  int lineNumber_ = 0;
};

}  // namespace quarx
