#include "run/breakpoints.h"

#include <algorithm>
#include <cstring>

#include "core/debugger.h"
#include "core/dialogs.h"
#include "core/dispatcher.h"
#include "expr/nexpr.h"
#include "link/link.h"
#include "run/arguments.h"
#include "run/viewer_hooks.h"
#include "ui/keys.h"
#include "ui/textwind.h"
#include "ui/window_system.h"

namespace quarx {
namespace {

// Records the link sends in one SET_BYTES frame; 0 when it cannot send any.
int RecordsPerFrame(const Link& link) {
  const int length = link.BreakpointLength;
  if (length < 1 || length > 4) return 0;
  return link.BufferSize / (4 * length);
}

// Puts back the bytes of a frame that failed part way: the reply holds the
// previous contents of the bytes written before the failure, in order.
void UndoShortReply(Debugger& d, const std::uint8_t* previous, int written,
                    BreakpointRecord* group) {
  Link& link = d.link();
  const int length = link.BreakpointLength;
  const int whole = written / length;
  if (whole > 0) {
    BreakpointRecord undo[kMaxFrameData];
    for (int r = 0; r < whole; ++r) {
      undo[r].address = group[r].address;
      std::memcpy(undo[r].bytes, previous + r * length, length);
    }
    link.ExchangeBreakpointBytes(whole, undo);
  }
  if (const int partial = written % length; partial > 0)
    link.WriteTargetMemory(previous + whole * length, partial, group[whole].address);
}

}  // namespace

Status ExchangeAllOrNothing(Debugger& d, int count, BreakpointRecord* records) {
  Link& link = d.link();
  const int per = RecordsPerFrame(link);
  if (count <= 0) return err::kOk;
  if (per == 0) return link.ExchangeBreakpointBytes(count, records);
  for (int first = 0; first < count; first += per) {
    const int n = std::min(per, count - first);
    const Status status = link.ExchangeBreakpointBytes(n, records + first);
    if (status == err::kOk) continue;
    // Only a short reply tells what the target wrote; after a lost reply
    // the failed frame's effect is unknown and only the earlier frames can
    // be taken back.
    if (status == err::kErrorText) {
      std::uint8_t previous[kMaxFrameData];
      const int written = link.rxFrame.length;
      std::memcpy(previous, link.rxFrame.data, written);
      UndoShortReply(d, previous, written, records + first);
    }
    // Exchanging the earlier frames again restores target and records.
    if (first > 0) link.ExchangeBreakpointBytes(first, records);
    return status;
  }
  return err::kOk;
}

int Breakpoints::FindBreakpoint(TargetAddress address) const {
  NormalizeAddress(d_, address);
  const int length = d_.link().BreakpointLength;
  for (int i = 0; i < BreakpointCount; ++i) {
    const TargetAddress at = BreakpointTable[i].address;
    if (at.page != address.page) continue;
    if (at.offset == address.offset) return i;
    const std::uint16_t above = static_cast<std::uint16_t>(at.offset - address.offset);
    const std::uint16_t below = static_cast<std::uint16_t>(address.offset - at.offset);
    if (above < length || below < length) return err::kBreakpointOverlapsAnother;
  }
  return err::kNoSuchBreakpoint;
}

int Breakpoints::FindBreakpointNumber(int number) const {
  for (int i = 0; i < BreakpointCount; ++i)
    if (BreakpointTable[i].number == number) return i;
  return err::kNoSuchBreakpoint;
}

Status Breakpoints::InsertBreakpoints() {
  if (BreakpointsPlanted) return err::kOk;
  for (int i = 0; i < BreakpointCount; ++i)
    std::memcpy(BreakpointTable[i].bytes, d_.link().BreakpointBytes.data(), 4);
  const Status status = ExchangeAllOrNothing(d_, BreakpointCount, BreakpointTable.data());
  // A failed planting was taken back, so the table counts as planted only
  // when it really is.
  BreakpointsPlanted = status == err::kOk;
  return status;
}

Status Breakpoints::RemoveBreakpoints() {
  if (!BreakpointsPlanted) return err::kOk;
  const Status status = ExchangeAllOrNothing(d_, BreakpointCount, BreakpointTable.data());
  // When restoring fails the table stays planted and the records keep the
  // target's bytes, so the next removal tries again instead of losing them.
  if (status == err::kOk) BreakpointsPlanted = false;
  return status;
}

Status Breakpoints::Unplant() { return RemoveBreakpoints(); }

Status Breakpoints::Insert(TargetAddress address) {
  NormalizeAddress(d_, address);
  const int found = FindBreakpoint(address);
  if (found >= 0) return err::kDuplicateBreakpoint;
  if (found != err::kNoSuchBreakpoint) return static_cast<Status>(found);
  if (BreakpointCount == kMaxBreakpoints) return err::kNoBreakpointStorage;
  if (Status status = Unplant(); status != err::kOk) return status;

  BreakpointRecord& record = BreakpointTable[BreakpointCount];
  record = BreakpointRecord{};
  record.address = address;
  std::memcpy(record.bytes, d_.link().BreakpointBytes.data(), 4);
  // Writing the breakpoint instruction and putting the bytes straight back
  // proves that the address is writable.
  if (Status status = ExchangeAllOrNothing(d_, 1, &record); status != err::kOk) return status;
  if (Status status = d_.link().ExchangeBreakpointBytes(1, &record); status != err::kOk)
    return status;

  int number = 1;
  while (FindBreakpointNumber(number) >= 0) ++number;
  record.number = number;
  ++BreakpointCount;
  wprintf(d_.DataWindow, "\nInserted breakpoint #%u", static_cast<unsigned>(number));
  RefreshAddress(d_, address);
  return err::kOk;
}

Status Breakpoints::RemoveIndex(int index) {
  if (Status status = Unplant(); status != err::kOk) return status;
  const BreakpointRecord removed = BreakpointTable[index];
  wprintf(d_.DataWindow, "\nRemoved breakpoint #%u", static_cast<unsigned>(removed.number));
  std::copy(BreakpointTable.begin() + index + 1, BreakpointTable.begin() + BreakpointCount,
            BreakpointTable.begin() + index);
  --BreakpointCount;
  RefreshAddress(d_, removed.address);
  return err::kOk;
}

Status Breakpoints::RemoveAll() {
  if (Status status = Unplant(); status != err::kOk) return status;
  const int count = BreakpointCount;
  BreakpointCount = 0;
  for (int i = 0; i < count; ++i) RefreshAddress(d_, BreakpointTable[i].address);
  wprintf(d_.DataWindow, "\nRemoved all breakpoints");
  return err::kOk;
}

void Breakpoints::WriteBreakpointCommands(std::FILE* file) {
  if (file == nullptr) return;
  for (int i = 0; i < BreakpointCount; ++i)
    std::fprintf(file, "B %s\n", FormatAddress(d_, BreakpointTable[i].address));
}

void WriteBreakpointCommands(Debugger& d, std::FILE* file) {
  d.breakpoints().WriteBreakpointCommands(file);
}

namespace {

Status RemoveBreakpoint(Debugger& d, const char* cursor) {
  Breakpoints& b = d.breakpoints();
  Removal removal;
  if (Status status = ParseRemoval(d, cursor, removal); status != err::kOk) return status;
  if (removal.kind == Removal::kAll) return b.RemoveAll();
  // Numbers start at 1, so "#" without digits finds nothing either.
  const int index = removal.kind == Removal::kNumber ? b.FindBreakpointNumber(removal.number)
                                                     : b.FindBreakpoint(removal.address);
  if (index < 0) return static_cast<Status>(index);
  return b.RemoveIndex(index);
}

}  // namespace

Status CmdBreak(Debugger& d, const char* args) {
  const char* cursor = args;
  SkipBlanks(cursor);
  if (AtLineEnd(cursor)) return BreakpointsDialog(d);
  if (*cursor == '-') return RemoveBreakpoint(d, cursor + 1);
  TargetAddress address;
  if (Status status = EvalAddress(d, cursor, address); status != err::kOk) return status;
  return d.breakpoints().Insert(address);
}

int ViewerClick(Debugger& d, int event) {
  if (event != key::kMouseUp) return -1;
  const TextWindow& w = d.ViewerWindow;
  const int row = d.ui().MouseRow - w.top;
  const int column = d.ui().MouseColumn - w.left;
  if (row < 0 || row >= w.height || column < 0 || column >= w.width) return -1;
  const TargetAddress address = ViewerRowAddress(d, row);
  if (address == kNoAddress) return -1;
  const bool present = d.breakpoints().FindBreakpoint(address) >= 0;
  std::snprintf(d.CommandBuffer, sizeof d.CommandBuffer, "B %c%s", present ? '-' : ' ',
                FormatAddress(d, address));
  return 0;
}

}  // namespace quarx
