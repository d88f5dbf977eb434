/*
 * Passes the free functions on to the viewer and its row table. A click goes from screen position
 * to window row, from there through ViewerRowAddress to an address, and ends as breakpoint command
 * text in CommandBuffer.
 */
#include "tui/viewer_hooks.h"

#include <cstdio>

#include "engine/breakpoints.h"
#include "engine/nexpr.h"
#include "tui/debugger.h"
#include "tui/keys.h"
#include "tui/window_system.h"
#include "tui/viewer.h"
#include "tui/viewer_rows.h"

namespace quarx {

void RefreshAddress(Debugger& d, TargetAddress address) { d.viewer().RefreshAddress(address); }

// A row that cannot be read back shows only its label; the stop itself has
// been reported with the registers.
void RefreshForPC(Debugger& d) { d.viewer().RefreshForPC(); }

bool SourceViewActive(Debugger& d) { return d.viewer().ViewMode == kViewSource; }

TargetAddress ViewerRowAddress(Debugger& d, int row) {
  if (!ViewerRows::ValidRow(row)) return kNoAddress;
  return d.rows().LineAddress[row];
}

int ViewerClick(Debugger& d, int event) {
  if (event != key::kMouseUp) return -1;
  const TextWindow& w = d.ViewerWindow;
  // Mouse positions are screen coordinates: with the window's top at 2, screen row 5 is window row
  // 3.
  const int row = d.ui().MouseRow - w.top;
  const int column = d.ui().MouseColumn - w.left;
  if (row < 0 || row >= w.height || column < 0 || column >= w.width) return -1;
  const TargetAddress address = ViewerRowAddress(d, row);
  if (address == kNoAddress) return -1;
  const bool present = d.breakpoints().FindBreakpoint(address).has_value();
  // The sign makes the click a toggle: '-' for an address that has a breakpoint, a blank for one
  // that has none.
  std::snprintf(d.CommandBuffer, sizeof d.CommandBuffer, "B %c%s", present ? '-' : ' ',
                FormatAddress(d, address));
  return 0;
}

}  // namespace quarx
