// The two-line register display and the stop reason on the status line.
#pragma once

namespace quarx {

class Debugger;

// Draws the register image in the register window and the stop reason
// (the breakpoint's number, or the stop state's name) on the status line.
void DrawRegisters(Debugger& d);

}  // namespace quarx
