// A mouse click on the register window picks the register whose value
// field ends at or right of the clicked column.  The caller opens the
// prefilled expression prompt with the title and value found here.
#pragma once

#include "base/status.h"

namespace quarx {

class Debugger;

// The RegisterTable row for a column of the register display, or -1.
// PG only counts when the target's mapped window is in use.
int RegisterAtColumn(int column, bool mappedWindow);

struct RegisterClick {
  int index = -1;          // RegisterTable row
  char title[16] = {};     // "Register %s": the prompt's title and keyword
  char value[8] = {};      // "%X" of the register's current value
};

// Takes a MouseUp event inside the RegisterWindow (at the window system's
// mouse position): fills the selection and returns 0; anything else -1.
int RegisterWindowClickSelection(Debugger& d, int event, RegisterClick& click);

}  // namespace quarx
