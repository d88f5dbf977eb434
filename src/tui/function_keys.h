// The two bars the main loop offers keys to: the menu bar on the top line
// and the function-key bar on the second line of the command window.
#pragma once

namespace quarx {

class Debugger;

void DrawMenuBar(Debugger& d);
void DrawFunctionKeyBar(Debugger& d);

// Offer a key (or a mouse event) to a bar: -1 when it is not the bar's;
// otherwise the bar has run and left its command line (or none) in
// CommandBuffer.
int MenuBarKey(Debugger& d, int key);
int RunFunctionKey(Debugger& d, int key);

}  // namespace quarx
