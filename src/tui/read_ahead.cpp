/*
 * Passes the page request to the disassembler, which does the reading.
 */
#include "tui/read_ahead.h"

#include "engine/disassembler.h"
#include "tui/debugger.h"

namespace quarx {

void ReadAhead(Debugger& d, TargetAddress from, int rows) { d.dis().ReadAhead(from, rows); }

}  // namespace quarx
