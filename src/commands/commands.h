// Handlers of the main command table, declared where the table is built.
// Each subsystem defines its handlers in its own files.
#pragma once

#include "commands/dispatcher.h"

namespace quarx {

class Session;

// General commands.
Status CmdCom0(Session& d, const char* args);
Status CmdCom1(Session& d, const char* args);
Status CmdCom2(Session& d, const char* args);
Status CmdCom3(Session& d, const char* args);
Status CmdCom4(Session& d, const char* args);
Status CmdQuit(Session& d, const char* args);
Status CmdShow(Session& d, const char* args);
Status CmdVersion(Session& d, const char* args);

// Identifies the target (Version), reads its registers and has the front
// end show them and the code at the PC.
Status ConnectTarget(Session& d);

// Command files and recording.
Status CmdDelay(Session& d, const char* args);
Status CmdEcho(Session& d, const char* args);
Status CmdPlay(Session& d, const char* args);
Status CmdPlaySpec(Session& d, const char* args);
Status CmdRecord(Session& d, const char* args);
Status CmdRem(Session& d, const char* args);
Status CmdStop(Session& d, const char* args);
Status CmdTraceSpec(Session& d, const char* args);
Status CmdViewSpec(Session& d, const char* args);

// Source files and the viewer.
Status CmdFile(Session& d, const char* args);
Status CmdLine(Session& d, const char* args);
Status CmdNoFiles(Session& d, const char* args);

// Capture.
Status CmdCapture(Session& d, const char* args);
Status CmdCaptureSpec(Session& d, const char* args);

// Memory display and modification, hex files.
Status CmdChecksum(Session& d, const char* args);
Status CmdCopy(Session& d, const char* args);
Status CmdDump(Session& d, const char* args);
Status CmdEdit(Session& d, const char* args);
Status CmdFill(Session& d, const char* args);
Status CmdLoad(Session& d, const char* args);
Status CmdLoadSpec(Session& d, const char* args);
Status CmdSave(Session& d, const char* args);

// Symbols and expressions.
Status CmdAutoGenerate(Session& d, const char* args);
Status CmdCase(Session& d, const char* args);
Status CmdClearSymbols(Session& d, const char* args);
Status CmdDefbase(Session& d, const char* args);
Status CmdDefine(Session& d, const char* args);
Status CmdSymbol(Session& d, const char* args);
Status CmdValue(Session& d, const char* args);

// Register, port and disassembly commands.
Status CmdIn(Session& d, const char* args);
Status CmdOut(Session& d, const char* args);
Status CmdRegister(Session& d, const char* args);

// Checks of the target's state by a command file.
Status CmdExpect(Session& d, const char* args);

// Breakpoints, running and stepping, the execution trace.
Status CmdBreak(Session& d, const char* args);
Status CmdGo(Session& d, const char* args);
Status CmdNext(Session& d, const char* args);
Status CmdStep(Session& d, const char* args);
Status CmdReturn(Session& d, const char* args);
Status CmdStack(Session& d, const char* args);
Status CmdTrace(Session& d, const char* args);

// Watches.
Status CmdWatch(Session& d, const char* args);

// Processor module.
Status CmdFoo(Session& d, const char* args);
Status CmdCpu(Session& d, const char* args);

}  // namespace quarx
