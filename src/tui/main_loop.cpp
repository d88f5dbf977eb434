// The main loop: one command line per pass, typed at the prompt, read from
// a command file, or built by a menu, a function key or a mouse click.
#include <cstring>
#include <string>

#include "commands/command_files.h"
#include "commands/commands.h"
#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "tui/error_box.h"
#include "tui/function_keys.h"
#include "tui/layout.h"
#include "tui/startup.h"
#include "tui/termination.h"
#include "engine/symbol_table.h"
#include "base/cancellation.h"
#include "target/link.h"
#include "engine/watches.h"
#include "engine/breakpoints.h"
#include "engine/source_files.h"
#include "tui/viewer.h"
#include "tui/viewer_hooks.h"
#include "base/ticks.h"
#include "tui/console.h"
#include "tui/keys.h"
#include "tui/window_system.h"

namespace quarx {
namespace {

// Handlers offered, in order, a key that ended the prompt's editing; each
// returns -1 when the key is not its own.
using KeyHandler = int (*)(Debugger& d, int key);
int ViewerMouse(Debugger& d, int key) { return d.viewer().ViewerMouse(key); }

constexpr KeyHandler kKeyHandlers[] = {
    MenuBarKey,
    RunFunctionKey,
    ViewerMouse,
    ViewerClick,
    RegisterWindowClick,
};

void ShowPrompt(Debugger& d) {
  TextWindow& w = d.CommandWindow;
  WindowGoto(w, 0, 0);
  wprintf(w, "\r>");
  WindowGoto(w, w.cursorColumn, 0);
}

void ReadTypedLine(Debugger& d) {
  TextWindow& w = d.CommandWindow;
  // The viewer takes the scrolling keys before the line editor sees them.
  WindowSystem& ui = d.ui();
  int key;
  while ((key = d.viewer().ViewerKey(ui.GetKey())) == 0) ui.Flush();
  ui.UngetKey(key);
  d.CommandBuffer[0] = '\0';
  int endKey = 0;
  EditLine(w, w.width - w.cursorColumn, d.CommandBuffer, Debugger::kCommandLength, &endKey,
           d.PromptHistory, &d.PromptHistoryIndex, Debugger::kPromptHistory);
  if (endKey == key::kEnter) return;
  d.CommandBuffer[0] = '\0';
  if (endKey == key::kEsc) return;
  for (KeyHandler handler : kKeyHandlers)
    if (handler(d, endKey) != -1) return;
}

// Waits PlaybackDelay ticks between command-file lines; a key (consumed)
// or Ctrl-C ends the wait early.
void PlaybackPause(Debugger& d) {
  WindowSystem& ui = d.ui();
  std::uint32_t start = Ticks();
  while (!BreakFlag && Ticks() - start < d.settings.PlaybackDelay) {
    if (ui.KeyboardRead() != 0) return;
    ui.Flush();
    ui.console().WaitInput(55, true, false);
  }
}

// What the viewer and the watches were last drawn from.  When a name or a
// source line changed since, or a command file ended (its commands may
// have changed memory too), they are drawn again before the next typed
// line: once for a whole file, not once per line of it.
class ShownTables {
 public:
  explicit ShownTables(Debugger& d) : d_(d) { Take(); }

  void FilePlayed() { filePlayed_ = true; }

  void Refresh() {
    const bool names = d_.symbols().Changes() != symbols_;
    if (!names && !filePlayed_ && d_.sources().Changes() == lines_) return;
    // A target left running by an abandoned run cannot be read: its next
    // stop draws everything anyway.
    if (d_.link().RecoveryArmed()) return;
    d_.viewer().RedrawShown();
    if (names) d_.watches().ShowWatches(watch::kReadTarget | watch::kShow);
    Take();
  }

 private:
  void Take() {
    symbols_ = d_.symbols().Changes();
    lines_ = d_.sources().Changes();
    filePlayed_ = false;
  }

  Debugger& d_;
  std::uint32_t symbols_ = 0, lines_ = 0;
  bool filePlayed_ = false;
};

// A line from a command file that is too long for its command fails
// whole, naming where it stands, instead of running cut.
Status FileLineStatus(Debugger& d, bool fromFile) {
  if (!fromFile) return err::kOk;
  std::string problem = d.files().LongLineProblem(d.CommandBuffer);
  if (problem.empty()) return err::kOk;
  return Status::Text(std::move(problem));
}

}  // namespace

void MainLoop(Debugger& d) {
  CommandFiles& files = d.files();
  ShownTables shown(d);
  while (!TerminateFlag) {
    d.BeginCommand();
    ScreenResized(d);  // a resize during a dialog or a command is laid out now
    if (files.Playing())
      shown.FilePlayed();
    else
      shown.Refresh();
    ShowPrompt(d);
    bool fromFile = false;
    Status interrupted = err::kOk;  // Ctrl-C between the lines of a file
    if (files.Playing()) {
      if (StopRequested(d)) {
        interrupted = err::kAborted;
        d.CommandBuffer[0] = '\0';
      } else if (files.ReadLine(d.CommandBuffer, sizeof d.CommandBuffer)) {
        wprintf(d.CommandWindow, "(@)%s", d.CommandBuffer);
        fromFile = true;
      }
    } else {
      BreakFlag = 0;
      ReadTypedLine(d);
    }
    if (TerminateFlag) return;
    Status status = FileLineStatus(d, fromFile);
    if (status == err::kOk) {
      if (d.CommandBuffer[0] != '\0') files.RecordLine(d.CommandBuffer);
      status = d.CommandBuffer[0] == '@' ? CmdPlay(d, d.CommandBuffer + 1)
                                         : ExecuteCommand(d, d.CommandBuffer);
    }
    if (status == err::kOk) status = interrupted;
    if (status == err::kOk) status = d.LeftOver();
    if (status != err::kOk) {
      files.CloseAll();
      if (status == err::kQuit) return;
      ShowErrorBox(d, ErrorMessage(status), d.CommandBuffer);
      if (status == err::kFatalError) return;
      continue;
    }
    if (files.Playing() && d.settings.PlaybackDelay != 0) PlaybackPause(d);
  }
}

}  // namespace quarx
