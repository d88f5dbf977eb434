#include "tui/viewer_hooks.h"

#include "commands/debugger.h"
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

}  // namespace quarx
