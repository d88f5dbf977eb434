// What the full-screen program shows of the engine: the registers and the
// stop reason, the viewer following the PC and the breakpoint marks, the
// watches beside the registers and above the data window, and the trace
// count.
#include <cstdio>
#include <string>

#include "tui/debugger.h"
#include "tui/register_display.h"
#include "tui/trace_status.h"
#include "tui/viewer.h"
#include "tui/watch_pane.h"
#include "tui/window_system.h"

namespace quarx {

namespace {

void BlankRegisterRows(Debugger& d) {
  TextWindow& w = d.RegisterWindow;
  const int from = d.RegisterTextEnd;
  if (from >= w.width) return;
  w.system->ScreenFill(' ', w.normalColour, w.top, w.left + from, w.top + 1, w.left + w.width - 1);
}

// Beside the registers: the first watch's label on row 0, every later one
// on row 1; a value that does not fit moves to row 1, one column in.
void ShowInRegisters(Debugger& d, const WatchValue& watch, bool& first) {
  TextWindow& w = d.RegisterWindow;
  const int textEnd = d.RegisterTextEnd;
  WindowGoto(w, textEnd, first ? 0 : 1);
  first = false;
  wprintf(w, " %2i) %s = ", watch.index + 1, watch.name.c_str());
  for (const std::string& element : watch.elements) {
    const int length = static_cast<int>(element.size());
    if (w.width - length < w.cursorColumn) WindowGoto(w, textEnd + 1, 1);
    if (length == 1)
      wprintf(w, "%c", element[0]);  // a character element is the byte itself
    else
      wprintf(w, "%s", element.c_str());
  }
}

}  // namespace

void Debugger::RegistersChanged() { DrawRegisters(*this); }

void Debugger::Stopped(const StopEvent&) { viewer().RefreshForPC(); }

void Debugger::BreakpointChanged(TargetAddress address) { viewer().RefreshAddress(address); }

void Debugger::WatchesRead(const std::vector<WatchValue>& watches) {
  BlankRegisterRows(*this);
  bool firstRegister = true;
  std::vector<WatchPane::Entry> inData;
  for (const WatchValue& watch : watches) {
    if (watch.window == 'r') {
      ShowInRegisters(*this, watch, firstRegister);
      continue;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%2i) ", watch.index + 1);
    inData.push_back({number + watch.name + " = ", watch.elements});
  }
  watchPane().Show(std::move(inData));
}

void Debugger::TraceChanged(bool active, long count) { ShowTraceState(*this, active, count); }

}  // namespace quarx
