/*
 * Joins the reader's pieces until one ends in a newline; a last line without a newline is still
 * returned and counted.
 */
#include "whole_lines.h"

namespace qxmodern {

bool WholeLines::Next(std::string& line) {
  line.clear();
  bool any = false;
  while (pieces_.Next() >= 0) {
    any = true;
    std::string_view piece(pieces_.Line(), pieces_.Length());
    if (!piece.empty() && piece.back() == '\n') {
      piece.remove_suffix(1);
      line.append(piece);
      break;
    }
    line.append(piece);
  }
  if (any) ++number_;
  return any;
}

}  // namespace qxmodern
