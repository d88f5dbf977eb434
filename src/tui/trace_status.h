// The "Tracing" count at the start of the status line.
#pragma once

namespace quarx {

class Debugger;

// Shows the count of a running trace, or the rule once tracing ended.
void ShowTraceState(Debugger& d, bool active, long count);

}  // namespace quarx
