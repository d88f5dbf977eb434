// Reads a text file as whole lines.  The newer tools write lines far longer
// than the classic 149-character pieces (C source echoed into listings, long
// symbol names), and the z80asm converter counts lines, so a line must never
// arrive split.
#pragma once

#include <cstdio>
#include <string>

#include "frame.h"

namespace qxmodern {

class WholeLines {
 public:
  explicit WholeLines(std::FILE* in) : pieces_(in, qxconv::LineReader::Tabs::kKeep) {}

  // The next line without its newline (CR LF and a lone CR read as LF); false at the end.
  bool Next(std::string& line);
  // Number of the line last returned, 1 for the first.
  unsigned Number() const { return number_; }
  // The reader underneath, for the frame's end-of-run report.
  const qxconv::LineReader& Pieces() const { return pieces_; }

 private:
  qxconv::LineReader pieces_;
  unsigned number_ = 0;
};

}  // namespace qxmodern
