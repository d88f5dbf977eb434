// The function-key bar on the second line of the command window.
#pragma once

namespace quarx {

class Debugger;

void DrawFunctionKeyBar(Debugger& d);

// Offers a key (or a mouse event on the bar) to the bar: -1 when it is not
// one of the bar's, else the entry's command is left in CommandBuffer and
// the result is 0.
int RunFunctionKey(Debugger& d, int key);

}  // namespace quarx
