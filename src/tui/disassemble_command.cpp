// Disassemble: fills the viewer window with disassembly from an address, or
// from where the last page ended, page after page until a byte count is
// covered.  Every line also goes to the capture file when capture is on.
#include <cstdint>
#include <vector>

#include "commands/commands.h"
#include "tui/debugger.h"
#include "tui/disassembly_row.h"
#include "tui/termination.h"
#include "engine/nexpr.h"
#include "tui/viewer_rows.h"
#include "engine/disassembler.h"

namespace quarx {

namespace {

bool RestIsEmpty(const char* cursor) {
  while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n') ++cursor;
  return *cursor == '\0';
}

// The pages of one command.  Each page is decoded (and captured) first and
// drawn only when it is the one left on the screen: the last page, or the
// one a failed read or Ctrl-C ends.  Earlier pages would be overwritten
// unseen, and drawing them costs more than decoding.
class PageWalk {
 public:
  explicit PageWalk(Debugger& d) : d_(d), current_(d.ViewerWindow.height), previous_(current_) {}

  // Decodes one window of instructions from ViewAddress, leaving ViewAddress
  // after the last row.  Returns the status of the last line.
  Status Compose() {
    ViewerRows& rows = d_.rows();
    rows.ViewHome = rows.ViewAddress;
    current_.swap(previous_);
    composed_ = 0;
    d_.dis().ReadAhead(rows.ViewAddress, static_cast<int>(current_.size()));
    Status status = err::kOk;
    for (DisassemblyRow& line : current_) {
      status = d_.dis().ComposeLine(1, rows.ViewAddress, line);
      ++composed_;
      if (status < 0) break;
      rows.ViewAddress = d_.dis().NextAddress();
    }
    return status;
  }

  // Shows the screen as drawing every page would have left it: the rows of
  // this page, and below a failed row those of the page before.
  void Draw(bool hasPrevious) {
    TextWindow& w = d_.ViewerWindow;
    if (hasPrevious)
      for (int row = composed_; row < static_cast<int>(previous_.size()); ++row)
        DrawRow(d_, previous_[row], row, w);
    for (int row = 0; row < composed_; ++row) DrawRow(d_, current_[row], row, w);
  }

 private:
  Debugger& d_;
  std::vector<DisassemblyRow> current_, previous_;
  int composed_ = 0;
};

}  // namespace

Status CmdDisassemble(Debugger& d, const char* args) {
  ViewerRows& rows = d.rows();
  const char* cursor = args;
  std::uint16_t count = 0;
  if (!RestIsEmpty(cursor)) {
    Status status = EvalAddress(d, cursor, rows.ViewAddress);
    if (status < 0) return status;
    if (!RestIsEmpty(cursor)) {
      status = EvalNumber(d, cursor, count);
      if (status < 0) return status;
    }
  }
  // Bytes covered are summed page by page rather than taken as the 16-bit
  // distance from the start, which wraps at the top of memory: a count near
  // 64K would otherwise never be reached.  A page that covers nothing (no
  // viewer rows) ends the command too.
  PageWalk walk(d);
  std::uint32_t covered = 0;
  for (bool first = true;; first = false) {
    const std::uint16_t pageStart = rows.ViewAddress.offset;
    const Status status = walk.Compose();
    const auto pageBytes = static_cast<std::uint16_t>(rows.ViewAddress.offset - pageStart);
    covered += pageBytes;
    const bool aborted = StopRequested(d);
    if (status >= 0 && !aborted && covered < count && pageBytes != 0) continue;
    walk.Draw(!first);
    if (status < 0) return status;
    return aborted ? Status(err::kAborted) : status;
  }
}

}  // namespace quarx
