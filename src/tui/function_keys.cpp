#include "tui/function_keys.h"

#include "commands/commands.h"
#include "tui/debugger.h"
#include "tui/menus.h"
#include "tui/textmenu.h"

namespace quarx {

void DrawMenuBar(Debugger& d) { RunMenu(d.MenuBarWindow, d.menus().Bar(), 0, &d); }

void DrawFunctionKeyBar(Debugger& d) {
  RunMenu(d.CommandWindow, d.menus().FunctionKeys(), 0, &d);
  WindowGoto(d.CommandWindow, 0, 0);
}

int MenuBarKey(Debugger& d, int key) {
  d.CommandBuffer[0] = '\0';
  return RunMenuKey(key, d.menus().Bar(), d.MenuBarWindow, &d);
}

int RunFunctionKey(Debugger& d, int key) {
  d.CommandBuffer[0] = '\0';
  const int r = RunMenuKey(key, d.menus().FunctionKeys(), d.CommandWindow, &d);
  WindowGoto(d.CommandWindow, 0, 0);
  return r;
}

}  // namespace quarx

namespace quarx {

// Menu: the menu bar from the keyboard.  The chosen line runs here and is
// not recorded separately: a recording holds "Menu".
Status CmdMenu(Debugger& d, const char*) {
  d.CommandBuffer[0] = '\0';
  const int r = RunMenu(d.MenuBarWindow, d.menus().Bar(), 1, &d);
  if (r != 0) return static_cast<Status>(r);
  return ExecuteCommand(d, d.CommandBuffer);
}

}  // namespace quarx
