// The main screen: its eight windows, the bars, and connecting to the
// target after the screen or the link changed.
#pragma once

#include "base/status.h"

namespace quarx {

class Debugger;

// Opens the screen with ScreenLines rows and lays out the eight windows.
Status LayoutScreen(Debugger& d);

// The terminal changed size.  When the screen must change its number of
// rows or its width it is laid out again: the registers and the viewer are
// drawn anew, a file viewed in the data window is drawn at the new size,
// and the data window's text, the command line and the register-window
// watches are carried over.  Otherwise the console paints the grid again.
// A terminal too small keeps the screen as it is behind the size notice,
// and while a dialog or menu is open the new layout waits for the main
// loop's next prompt.
void ScreenResized(Debugger& d);

// Draws the menu bar and the function-key bar.
void DrawBars(Debugger& d);

}  // namespace quarx
