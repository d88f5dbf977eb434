// The commands that act on the screen of the full-screen program.  Their
// keywords stand in the one command table; the table below gives each its
// handler here.
#pragma once

#include "base/status.h"
#include "commands/front_end.h"

namespace quarx {

class Debugger;

using ScreenHandler = Status (*)(Debugger& d, const char* args);

// The handler of a screen command (nullptr for kNone).
ScreenHandler ScreenHandlerOf(ScreenCommand command);

Status CmdAscii(Debugger& d, const char* args);
Status CmdDisassemble(Debugger& d, const char* args);
Status CmdDos(Debugger& d, const char* args);
Status CmdFind(Debugger& d, const char* args);
Status CmdHelp(Debugger& d, const char* args);
Status CmdHex(Debugger& d, const char* args);
Status CmdLines(Debugger& d, const char* args);
Status CmdMainColor(Debugger& d, const char* args);
Status CmdMainHighlight(Debugger& d, const char* args);
Status CmdMainSelect(Debugger& d, const char* args);
Status CmdMenu(Debugger& d, const char* args);
Status CmdMenuColor(Debugger& d, const char* args);
Status CmdMenuHighlight(Debugger& d, const char* args);
Status CmdMenuSelect(Debugger& d, const char* args);
Status CmdMode(Debugger& d, const char* args);
Status CmdNoView(Debugger& d, const char* args);
Status CmdSource(Debugger& d, const char* args);
Status CmdView(Debugger& d, const char* args);
Status CmdViewTrace(Debugger& d, const char* args);

}  // namespace quarx
