// What the screen says about a terminal too small for it: the start-up
// error, and the notice presented instead of the screen while a resized
// terminal stays too small.
#pragma once

#include <string>
#include <vector>

#include "tui/console.h"

namespace quarx {

// "The terminal has 60 columns and 20 rows; Quarx needs at least 80
// columns and 25 rows".
std::string TerminalSizeText(int rows, int columns);

// A rows x columns grid holding the notice, its words wrapped to the width
// and the lines centred; what does not fit is left out.
std::vector<Cell> SizeNoticeCells(int rows, int columns);

}  // namespace quarx
