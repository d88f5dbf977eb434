// Viewing a trace file: the registers, the viewer and the watches show the
// state at the chosen instruction, the cursor keys move through the file;
// and the "Tracing" count on the status line while a trace is written.
#include <algorithm>
#include <cstring>

#include "engine/registers.h"
#include "engine/trace.h"
#include "engine/watches.h"
#include "target/link.h"
#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "tui/keys.h"
#include "tui/layout.h"
#include "tui/screen_commands.h"
#include "tui/textwind.h"
#include "tui/trace_status.h"
#include "tui/viewer_hooks.h"
#include "tui/window_system.h"

namespace quarx {

namespace {

// The status line's text ends here; the stop reason starts at column 20.
constexpr int kTraceTextEnd = 19;

void DrawRule(Debugger& d, int fromColumn) {
  TextWindow& w = d.StatusWindow;
  char rule[kTraceTextEnd + 1];
  const int n = kTraceTextEnd + 1 - fromColumn;
  if (n <= 0) return;
  std::memset(rule, 0xC4, n);
  WindowGoto(w, fromColumn, 0);
  PutPlainText(w, rule, n);
}

Status ViewLoop(Debugger& d, long last) {
  Trace& trace = d.trace();
  TextWindow& w = d.CommandWindow;
  long current = last;
  for (;;) {
    WindowGoto(w, 0, 0);
    wprintf(w, "\rViewing trace file %.200s for instruction %li (of %li)",
            trace.TraceFileName.c_str(), current, last);
    if (Status status = trace.ReadRecord(current); status != err::kOk) return status;
    d.regs().Changed();
    RefreshForPC(d);
    d.watches().ShowWatches(watch::kReadTrace | watch::kShow);

    switch (d.ui().GetKey()) {
      case key::kEsc: return err::kOk;
      case key::kRight:
      case key::kDown: if (current < last) ++current; break;
      case key::kLeft:
      case key::kUp: if (current > 0) --current; break;
      case key::kPgDn: current = std::min(last, current + last / 10); break;
      case key::kPgUp: current = std::max(0L, current - last / 10); break;
      case key::kHome: current = 0; break;
      case key::kEnd: current = last; break;
      default: break;
    }
  }
}

// Views the trace file named at the cursor until Esc.
Status ViewTrace(Debugger& d, const char*& cursor) {
  long last = 0;
  if (Status status = d.trace().OpenView(cursor, last); status != err::kOk) return status;
  // The register image is the simulation target's processor state, so it
  // is put back before the target's registers are read again.
  const RegisterBlock saved = d.regs().block;
  TextWindow& w = d.CommandWindow;
  WindowGoto(w, 0, 1);
  wprintf(w, "\rUse cursor keys to scroll through buffer, %cESC%c to quit ", kHighlightMark,
          kNormalMark);
  const Status status = ViewLoop(d, last);

  d.regs().block = saved;
  if (d.link().ReadRegisters(d.regs().block) == err::kOk)
    d.regs().Changed();
  else
    d.regs().Refresh();
  RefreshForPC(d);
  d.watches().ShowWatches(watch::kReadTarget | watch::kShow);
  DrawBars(d);
  return status;
}

}  // namespace

void ShowTraceState(Debugger& d, bool active, long count) {
  if (!active) {
    DrawRule(d, 1);
    return;
  }
  TextWindow& w = d.StatusWindow;
  WindowGoto(w, 1, 0);
  wprintf(w, "Tracing %li", count);
  DrawRule(d, w.cursorColumn);
}

Status CmdViewTrace(Debugger& d, const char* args) {
  if (NoFileArgument(args)) return RunBuiltCommand(d, ViewTraceMenu(d));
  const char* cursor = args;
  return ViewTrace(d, cursor);
}

}  // namespace quarx
