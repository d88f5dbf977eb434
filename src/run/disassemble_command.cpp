// Disassemble: fills the viewer window with disassembly from an address, or
// from where the last page ended, page after page until a byte count is
// covered.  Every line also goes to the capture file when capture is on.
#include <cstdint>

#include "core/commands.h"
#include "core/debugger.h"
#include "expr/nexpr.h"
#include "link/break_flag.h"
#include "source/viewer_rows.h"
#include "z80/disassembler.h"

namespace quarx {

namespace {

bool RestIsEmpty(const char* cursor) {
  while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n') ++cursor;
  return *cursor == '\0';
}

// One window of instructions from ViewAddress; leaves ViewAddress after the
// last row.  Returns the status of the last line.
Status DisassemblePage(Debugger& d) {
  ViewerRows& rows = d.rows();
  rows.ViewHome = rows.ViewAddress;
  Status status = err::kOk;
  for (int row = 0; row < d.ViewerWindow.height; ++row) {
    status = d.dis().DisassembleLine(1, rows.ViewAddress, row, d.ViewerWindow);
    if (status < 0) return status;
    rows.ViewAddress = d.dis().NextAddress();
  }
  return status;
}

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
  std::uint32_t covered = 0;
  for (;;) {
    const std::uint16_t pageStart = rows.ViewAddress.offset;
    const Status status = DisassemblePage(d);
    if (status < 0) return status;
    if (BreakFlag) return err::kAborted;
    const std::uint16_t pageBytes = static_cast<std::uint16_t>(rows.ViewAddress.offset - pageStart);
    covered += pageBytes;
    if (covered >= count || pageBytes == 0) return status;
  }
}

}  // namespace quarx
