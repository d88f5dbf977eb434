// What run control and the breakpoint table ask of the viewer window: redraw
// rows that show an address, follow the program counter, tell whether it
// shows source, and which address a row stands for.  The viewer answers
// them.
#pragma once

#include "base/target_address.h"

namespace quarx {

class Debugger;

// Redraws the viewer rows that show the address (a breakpoint came or went).
void RefreshAddress(Debugger& d, TargetAddress address);

// Brings the viewer to the current program counter.
void RefreshForPC(Debugger& d);

// True when the viewer shows source lines (Next then steps whole lines).
bool SourceViewActive(Debugger& d);

// The address of a viewer row, or kNoAddress.
TargetAddress ViewerRowAddress(Debugger& d, int row);

// The mouse handler for viewer rows: a button release on a row with an
// address leaves "B address" or "B -address" in CommandBuffer and returns
// 0; any other event gives -1.
int ViewerClick(Debugger& d, int event);

}  // namespace quarx
