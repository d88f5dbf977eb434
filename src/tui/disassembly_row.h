// Disassembly lines drawn in a window row, as the viewer and Unasm show
// them: the PC row in the select colour, each row's address remembered in
// the viewer rows.
#pragma once

#include "base/status.h"
#include "base/target_address.h"

namespace quarx {

class Debugger;
struct DisassemblyRow;
struct TextWindow;

// Draws the instruction at address as row of window, recording the row in
// the viewer rows; with capture set and a capture file open, also writes
// the line there.  Returns the status of the decode.
Status DisassembleLine(Debugger& d, int capture, TargetAddress address, int row,
                       TextWindow& window);

// Records the row in the viewer rows and draws it from column 0.
void DrawRow(Debugger& d, const DisassemblyRow& line, int row, TextWindow& window);

}  // namespace quarx
