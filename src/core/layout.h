// The main screen: its eight windows, the bars, and connecting to the
// target after the screen or the link changed.
#pragma once

#include "core/status.h"

namespace quarx {

class Debugger;

// Opens the screen with ScreenLines rows and lays out the eight windows.
Status LayoutScreen(Debugger& d);

// The terminal changed size.  The cell grid keeps everything drawn and the
// console paints it all again; only when the screen must change its number
// of rows is it laid out again, and then the registers and the viewer are
// drawn anew.
void ScreenResized(Debugger& d);

// Draws the menu bar and the function-key bar.
void DrawBars(Debugger& d);

// Identifies the target (Version), reads and shows its registers and
// refreshes the viewer.
Status ConnectTarget(Debugger& d);

}  // namespace quarx
