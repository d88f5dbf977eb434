// What the commands ask of the full-screen program: its dialogs, its
// screen commands, and the viewer's part in LINE, Next and the PC.
#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "tui/keys.h"
#include "tui/screen_commands.h"
#include "tui/termination.h"
#include "tui/viewer.h"
#include "tui/viewer_hooks.h"
#include "tui/viewer_rows.h"
#include "tui/window_system.h"

namespace quarx {

// The list dialogs run the lines they build themselves; the others leave
// one in the command buffer, which runs at once.
Status Debugger::OpenDialog(Dialog dialog, const char*) {
  switch (dialog) {
    case Dialog::kBreakpoints: return BreakpointsDialog(*this);
    case Dialog::kSymbols: return SymbolsDialog(*this);
    case Dialog::kCapture: return RunBuiltCommand(*this, CaptureDialog(*this));
    case Dialog::kLoad: return RunBuiltCommand(*this, LoadDialog(*this));
    case Dialog::kPlay: return RunBuiltCommand(*this, PlayDialog(*this));
    case Dialog::kRecord: return RunBuiltCommand(*this, RecordDialog(*this));
    case Dialog::kSave: return RunBuiltCommand(*this, SaveDialog(*this));
    case Dialog::kTrace: return RunBuiltCommand(*this, TraceMenu(*this));
    case Dialog::kViewTrace: return RunBuiltCommand(*this, ViewTraceMenu(*this));
  }
  // Reached only by a value that is none of the cases.
  return err::kUnknownCommand;
}

Status Debugger::RunScreenCommand(ScreenCommand command, const char*, const char* args) {
  // A screen command without a handler is reported as unknown.
  const ScreenHandler handler = ScreenHandlerOf(command);
  return handler != nullptr ? handler(*this, args) : Status(err::kUnknownCommand);
}

// An out-of-range number is brought into the file by ShowFileFrom, so it is no error.
Status Debugger::ShowFileLine(unsigned number) { return viewer().ShowFileFrom(number); }

// Reads one line after prompt in the data window and tells the caller where to go next. Text typed
// so far stays in line whichever key ends the edit, Esc included.
Status Debugger::AskEditValues(const char* prompt, char* line, int size, EditMove* move) {
  wprintf(DataWindow, "%s", prompt);
  const int width = DataWindow.width - DataWindow.cursorColumn;
  int endKey = key::kEnter;
  // The field takes what the prompt left of the row, and size - 1 keeps a byte for the terminator.
  // With no history, Up and Down end the edit instead of recalling lines.
  EditLine(DataWindow, width, line, size - 1, &endKey, nullptr, nullptr, 0);
  switch (endKey) {
    case key::kUp:
    case key::kLeft: *move = EditMove::kBack; break;
    case key::kDown:
    case key::kRight: *move = EditMove::kForward; break;
    case key::kEnter:
    case key::kEsc: *move = EditMove::kDone; break;
    default: *move = EditMove::kOtherKey; break;
  }
  return err::kOk;
}

bool Debugger::StepsBySourceLine() { return SourceViewActive(*this); }

void Debugger::TargetChanged() { rows().Forget(); }

Status Debugger::FollowPC() { return viewer().RefreshForPC(); }

// Changes the mode only; the page shows it when next drawn.
void Debugger::LinesDefined() { viewer().ViewMode = kViewSource; }

void Debugger::CpuChanged() { viewer().RedrawShown(); }

void Debugger::Alert() { ui().Beep(); }

// The quarx:: is needed: inside the class the plain name finds this member, which takes no
// argument.
bool Debugger::StopRequested() { return quarx::StopRequested(*this); }

}  // namespace quarx
