#include "batch/batch_listing.h"

#include <cstdint>

#include "base/cancellation.h"
#include "base/tokens.h"
#include "batch/batch_output.h"
#include "commands/session.h"
#include "engine/disassembler.h"
#include "engine/nexpr.h"
#include "engine/registers.h"

namespace quarx {

// One page from next_, a line each as it is decoded, so a long listing
// shows as it goes; a row whose decode failed shows its label alone and
// ends the page with its status.
Status BatchListing::Page(Session& d, BatchOutput& out) {
  Disassembler& dis = d.dis();
  dis.ReadAhead(next_, kPageLines);
  for (int row = 0; row < kPageLines; ++row) {
    DisassemblyRow line;
    const Status status = dis.ComposeLine(1, next_, line);
    out.EndOfCommand();
    wprintf(out, "\n");
    out.WritePlain(line.text);
    if (status < 0) return status;
    next_ = dis.NextAddress();
  }
  return err::kOk;
}

Status BatchListing::Disassemble(Session& d, BatchOutput& out, const char* args) {
  const char* cursor = args;
  std::uint16_t count = 0;
  TargetAddress from = continues_ ? next_ : d.regs().CurrentPC;
  if (!OnlyBlanks(cursor)) {
    if (Status status = EvalAddress(d, cursor, from); status < 0) return status;
    if (!OnlyBlanks(cursor))
      if (Status status = EvalNumber(d, cursor, count); status < 0) return status;
  }
  next_ = from;
  continues_ = true;
  // The bytes covered are summed page by page, so that a count near 64K
  // ends at the top of memory rather than wrapping; a page that covers
  // nothing ends the listing too.
  std::uint32_t covered = 0;
  for (;;) {
    const std::uint16_t start = next_.offset;
    if (Status status = Page(d, out); status < 0) return status;
    const auto bytes = static_cast<std::uint16_t>(next_.offset - start);
    covered += bytes;
    if (BreakFlag != 0) return err::kAborted;
    if (covered >= count || bytes == 0) return err::kOk;
  }
}

}  // namespace quarx
