// Handlers of the main command table, declared where the table is built.
// Each subsystem defines its handlers in its own files.
#pragma once

#include "commands/dispatcher.h"

namespace quarx {

class Debugger;

// General commands.
Status CmdCom0(Debugger& d, const char* args);
Status CmdCom1(Debugger& d, const char* args);
Status CmdCom2(Debugger& d, const char* args);
Status CmdCom3(Debugger& d, const char* args);
Status CmdCom4(Debugger& d, const char* args);
Status CmdDos(Debugger& d, const char* args);
Status CmdLines(Debugger& d, const char* args);
Status CmdMainColor(Debugger& d, const char* args);
Status CmdMainHighlight(Debugger& d, const char* args);
Status CmdMainSelect(Debugger& d, const char* args);
Status CmdMenu(Debugger& d, const char* args);
Status CmdMenuColor(Debugger& d, const char* args);
Status CmdMenuHighlight(Debugger& d, const char* args);
Status CmdMenuSelect(Debugger& d, const char* args);
Status CmdQuit(Debugger& d, const char* args);
Status CmdShow(Debugger& d, const char* args);
Status CmdVersion(Debugger& d, const char* args);

// Command files and recording.
Status CmdDelay(Debugger& d, const char* args);
Status CmdEcho(Debugger& d, const char* args);
Status CmdPlay(Debugger& d, const char* args);
Status CmdPlaySpec(Debugger& d, const char* args);
Status CmdRecord(Debugger& d, const char* args);
Status CmdRem(Debugger& d, const char* args);
Status CmdStop(Debugger& d, const char* args);
Status CmdTraceSpec(Debugger& d, const char* args);
Status CmdViewSpec(Debugger& d, const char* args);

// Source files and the viewer.
Status CmdAscii(Debugger& d, const char* args);
Status CmdFile(Debugger& d, const char* args);
Status CmdFind(Debugger& d, const char* args);
Status CmdHelp(Debugger& d, const char* args);
Status CmdHex(Debugger& d, const char* args);
Status CmdLine(Debugger& d, const char* args);
Status CmdMode(Debugger& d, const char* args);
Status CmdNoFiles(Debugger& d, const char* args);
Status CmdNoView(Debugger& d, const char* args);
Status CmdSource(Debugger& d, const char* args);
Status CmdView(Debugger& d, const char* args);

// Capture.
Status CmdCapture(Debugger& d, const char* args);
Status CmdCaptureSpec(Debugger& d, const char* args);

// Memory display and modification, hex files.
Status CmdChecksum(Debugger& d, const char* args);
Status CmdCopy(Debugger& d, const char* args);
Status CmdDump(Debugger& d, const char* args);
Status CmdEdit(Debugger& d, const char* args);
Status CmdFill(Debugger& d, const char* args);
Status CmdLoad(Debugger& d, const char* args);
Status CmdLoadSpec(Debugger& d, const char* args);
Status CmdSave(Debugger& d, const char* args);

// Symbols and expressions.
Status CmdAutoGenerate(Debugger& d, const char* args);
Status CmdCase(Debugger& d, const char* args);
Status CmdClearSymbols(Debugger& d, const char* args);
Status CmdDefbase(Debugger& d, const char* args);
Status CmdDefine(Debugger& d, const char* args);
Status CmdSymbol(Debugger& d, const char* args);
Status CmdValue(Debugger& d, const char* args);

// Register, port and disassembly commands.
Status CmdDisassemble(Debugger& d, const char* args);
Status CmdIn(Debugger& d, const char* args);
Status CmdOut(Debugger& d, const char* args);
Status CmdRegister(Debugger& d, const char* args);

// Checks of the target's state by a command file.
Status CmdExpect(Debugger& d, const char* args);

// Breakpoints, running and stepping, the execution trace.
Status CmdBreak(Debugger& d, const char* args);
Status CmdGo(Debugger& d, const char* args);
Status CmdNext(Debugger& d, const char* args);
Status CmdStep(Debugger& d, const char* args);
Status CmdTrace(Debugger& d, const char* args);
Status CmdViewTrace(Debugger& d, const char* args);

// Watches.
Status CmdWatch(Debugger& d, const char* args);

// Processor module.
Status CmdFoo(Debugger& d, const char* args);
Status CmdCpu(Debugger& d, const char* args);

}  // namespace quarx
