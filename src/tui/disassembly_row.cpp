/*
 * Draws disassembly as window rows, with decoding kept apart from drawing so that a caller can
 * draw a line it composed earlier, and each drawn row leaving its address and PC mark in the
 * viewer rows when its number is valid.
 */
#include "tui/disassembly_row.h"

#include "engine/disassembler.h"
#include "tui/debugger.h"
#include "tui/textwind.h"
#include "tui/viewer_rows.h"

namespace quarx {

Status DisassembleLine(Debugger& d, int capture, TargetAddress address, int row,
                       TextWindow& window) {
  DisassemblyRow line;
  d.dis().ComposeLine(capture, address, line);
  DrawRow(d, line, row, window);
  // The line is drawn even when its decode failed.
  return line.status;
}

void DrawRow(Debugger& d, const DisassemblyRow& line, int row, TextWindow& window) {
  ViewerRows& rows = d.rows();
  if (ViewerRows::ValidRow(row)) {
    rows.LineAddress[row] = line.address;
    rows.LineFlags[row] = line.pcRow ? ViewerRows::kPCRow : 0;
  }
  WindowGoto(window, 0, row);
  window.currentColour = line.pcRow ? window.selectColour : window.normalColour;
  wprintf(window, "\r%s", line.text);  // the carriage return blanks the row first
  window.currentColour = window.normalColour;
}

}  // namespace quarx
