// The dialogs of the commands: each builds a command line in CommandBuffer
// (empty when cancelled) and returns 0, or the error that stopped it.  The
// list dialogs run the commands they build themselves, through
// RunCommandLine, and open again with the updated list.
#pragma once

#include "base/status.h"
#include "base/tokens.h"

namespace quarx {

class Debugger;

// For a command called without its arguments: the dialog's line, if it
// built one, runs at once; its failure or the dialog's is the result.
Status RunBuiltCommand(Debugger& d, Status dialogResult);

// Command files.
Status PlayDialog(Debugger& d);
Status RecordDialog(Debugger& d);

// Viewer, capture, trace.
Status ViewFileDialog(Debugger& d);
Status CaptureDialog(Debugger& d);
Status TraceMenu(Debugger& d);
Status ViewTraceMenu(Debugger& d);

// Memory, hex files, watches.
Status MemoryDialog(Debugger& d, const char* keyword);  // Dump and Checksum
Status CopyDialog(Debugger& d);
// A breakpoint with its condition, count and log text in fields.
Status BreakpointDialog(Debugger& d);
// The call stack's frames; the chosen one's code goes into the viewer.
Status StackDialog(Debugger& d);
Status FillDialog(Debugger& d);
Status LoadDialog(Debugger& d);
Status SaveDialog(Debugger& d);
Status AddWatchDialog(Debugger& d);
Status WatchesDialog(Debugger& d);

// Symbols.
Status DefineSymbolDialog(Debugger& d);
Status SymbolsDialog(Debugger& d);

// Breakpoints, registers, ports.
Status BreakpointsDialog(Debugger& d);
Status ChangeRegisterDialog(Debugger& d);
Status OutputToDialog(Debugger& d);
// The main loop offers mouse events here: -1 when not a click on a register.
int RegisterWindowClick(Debugger& d, int event);

// Options.
Status ColourDialog(Debugger& d, const char* keyword);
Status CommPortDialog(Debugger& d);

}  // namespace quarx
