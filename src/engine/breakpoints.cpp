#include "engine/breakpoints.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "engine/nexpr.h"
#include "target/link.h"

namespace quarx {
namespace {

// Records the link sends in one SET_BYTES frame; 0 when it cannot send any.
int RecordsPerFrame(const Link& link) {
  const int length = link.BreakpointLength;
  if (length < 1 || length > 4) return 0;
  return link.BufferSize / (4 * length);
}

// True when every record carries the breakpoint instruction: the exchange
// plants, and the bytes it replaces come back only in its reply.
bool Plants(const Link& link, int count, const BreakpointRecord* records) {
  for (int i = 0; i < count; ++i)
    if (std::memcmp(records[i].bytes, link.BreakpointBytes.data(), link.BreakpointLength) != 0)
      return false;
  return true;
}

// The memory under some records before they are planted, read a stretch at
// a time: records of one page whose bytes fit into one read share it.
struct Stretch {
  TargetAddress at;
  int length = 0;
  std::uint8_t bytes[kMaxFrameData] = {};
};

Status ReadUnder(Engine& d, int count, const BreakpointRecord* records,
                 std::vector<Stretch>& stretches) {
  Link& link = d.link();
  const int length = link.BreakpointLength;
  std::vector<const BreakpointRecord*> order;
  for (int i = 0; i < count; ++i) order.push_back(&records[i]);
  std::sort(order.begin(), order.end(), [](const BreakpointRecord* a, const BreakpointRecord* b) {
    return a->address.page != b->address.page ? a->address.page < b->address.page
                                              : a->address.offset < b->address.offset;
  });
  for (const BreakpointRecord* r : order) {
    const int reach = stretches.empty() ? 0 : r->address.offset + length - stretches.back().at.offset;
    if (!stretches.empty() && r->address.page == stretches.back().at.page &&
        reach <= std::min(link.BufferSize, kMaxFrameData)) {
      stretches.back().length = std::max(stretches.back().length, reach);
      continue;
    }
    stretches.emplace_back();
    stretches.back().at = r->address;
    stretches.back().length = length;
  }
  for (Stretch& s : stretches)
    if (Status status = link.ReadTargetMemory(s.bytes, s.length, s.at); status != err::kOk)
      return status;
  return err::kOk;
}

// Writes the stretches back; unlike the exchange a write may be tried again.
// A stretch the target refuses holds read-only bytes, which no exchange
// changed: its records' bytes then go back one by one, refusals and all.
void PutBack(Engine& d, const std::vector<Stretch>& stretches, int count,
             const BreakpointRecord* records) {
  Link& link = d.link();
  for (const Stretch& s : stretches) {
    if (link.WriteTargetMemory(s.bytes, s.length, s.at) != err::kTargetWriteFailure) continue;
    for (int i = 0; i < count; ++i) {
      const int from = static_cast<std::uint16_t>(records[i].address.offset - s.at.offset);
      if (records[i].address.page != s.at.page || from >= s.length) continue;
      for (int k = 0; k < link.BreakpointLength && from + k < s.length; ++k)
        link.WriteTargetMemory(&s.bytes[from + k], 1,
                               {s.at.page, static_cast<std::uint16_t>(s.at.offset + from + k)});
    }
  }
}

}  // namespace

Status ExchangeAllOrNothing(Engine& d, int count, BreakpointRecord* records) {
  Link& link = d.link();
  const int per = RecordsPerFrame(link);
  if (count <= 0) return err::kOk;
  if (per == 0) return link.ExchangeBreakpointBytes(count, records);
  // A frame that fails may have been written in part, in whole or not at
  // all (a lost or garbled reply tells nothing), and what a planting frame
  // replaces would be lost with its reply: that is read first and written
  // back when planting fails.  Taking out needs nothing read: the records
  // keep the bytes to put back, and sending them again finishes the job
  // whatever a failed frame left undone.
  std::vector<Stretch> under;
  const bool plants = Plants(link, count, records);
  if (plants)
    if (Status status = ReadUnder(d, count, records, under); status != err::kOk) return status;
  const std::vector<BreakpointRecord> kept(records, records + count);
  for (int first = 0; first < count; first += per) {
    const int n = std::min(per, count - first);
    const Status status = link.ExchangeBreakpointBytes(n, records + first);
    if (status == err::kOk) continue;
    if (plants) PutBack(d, under, count, records);
    std::copy(kept.begin(), kept.end(), records);
    return status;
  }
  return err::kOk;
}

Result<int> Breakpoints::FindBreakpoint(TargetAddress address) const {
  NormalizeAddress(d_, address);
  const int length = d_.link().BreakpointLength;
  for (int i = 0; i < BreakpointCount; ++i) {
    const TargetAddress at = BreakpointTable[i].address;
    if (at.page != address.page) continue;
    if (at.offset == address.offset) return i;
    const std::uint16_t above = static_cast<std::uint16_t>(at.offset - address.offset);
    const std::uint16_t below = static_cast<std::uint16_t>(address.offset - at.offset);
    if (above < length || below < length) return Status(err::kBreakpointOverlapsAnother);
  }
  return Status(err::kNoSuchBreakpoint);
}

Result<int> Breakpoints::FindBreakpointNumber(int number) const {
  for (int i = 0; i < BreakpointCount; ++i)
    if (BreakpointTable[i].number == number) return i;
  return Status(err::kNoSuchBreakpoint);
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
  const Result<int> found = FindBreakpoint(address);
  if (found) return err::kDuplicateBreakpoint;
  if (found.status() != err::kNoSuchBreakpoint) return found.status();
  if (BreakpointCount == kMaxBreakpoints) return err::kNoBreakpointStorage;
  if (Status status = Unplant(); status != err::kOk) return status;

  BreakpointRecord& record = BreakpointTable[BreakpointCount];
  record = BreakpointRecord{};
  record.address = address;
  std::memcpy(record.bytes, d_.link().BreakpointBytes.data(), 4);
  // Writing the breakpoint instruction and putting the bytes straight back
  // proves that the address is writable.
  if (Status status = ExchangeAllOrNothing(d_, 1, &record); status != err::kOk) return status;
  if (Status status = d_.link().ExchangeBreakpointBytes(1, &record); status != err::kOk) {
    // Whether the target took its bytes back is unknown; a write, which
    // may be tried again, makes sure.
    d_.link().WriteTargetMemory(record.bytes, d_.link().BreakpointLength, address);
    return status;
  }

  int number = 1;
  while (FindBreakpointNumber(number)) ++number;
  record.number = number;
  extras_[number] = Extras{};
  ++BreakpointCount;
  wprintf(d_.out(), "\nInserted breakpoint #%u", static_cast<unsigned>(number));
  d_.observer().BreakpointChanged(address);
  return err::kOk;
}

Status Breakpoints::RemoveIndex(int index) {
  if (Status status = Unplant(); status != err::kOk) return status;
  const BreakpointRecord removed = BreakpointTable[index];
  wprintf(d_.out(), "\nRemoved breakpoint #%u", static_cast<unsigned>(removed.number));
  std::copy(BreakpointTable.begin() + index + 1, BreakpointTable.begin() + BreakpointCount,
            BreakpointTable.begin() + index);
  --BreakpointCount;
  d_.observer().BreakpointChanged(removed.address);
  return err::kOk;
}

Status Breakpoints::RemoveAll() {
  if (Status status = Unplant(); status != err::kOk) return status;
  const int count = BreakpointCount;
  BreakpointCount = 0;
  for (int i = 0; i < count; ++i) d_.observer().BreakpointChanged(BreakpointTable[i].address);
  wprintf(d_.out(), "\nRemoved all breakpoints");
  return err::kOk;
}

void Breakpoints::WriteBreakpointCommands(std::FILE* file) {
  if (file == nullptr) return;
  for (int i = 0; i < BreakpointCount; ++i)
    std::fprintf(file, "B %s%s\n", FormatAddress(d_, BreakpointTable[i].address),
                 WriteBreakpointOptions(extras_[BreakpointTable[i].number].options).c_str());
}

void WriteBreakpointCommands(Engine& d, std::FILE* file) {
  d.breakpoints().WriteBreakpointCommands(file);
}

}  // namespace quarx
