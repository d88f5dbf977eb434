// Fill address length value, and Copy source length destination.  Both
// move the largest block a write frame carries (BufferSize - 3 bytes, the
// other three carry the address) and show the block being written, on a
// line of their own below what the data window showed.
#include <algorithm>
#include <cstring>

#include "commands/commands.h"
#include "commands/session.h"

#include "engine/nexpr.h"
#include "target/link.h"
#include "commands/memory_commands.h"


namespace quarx {
namespace {

// A target reporting a frame of fewer than 4 bytes still moves a byte at a
// time rather than looping without progress.
unsigned WriteBlock(Session& d) { return static_cast<unsigned>(std::max(1, d.link().BufferSize - 3)); }

void ShowWriting(Session& d, TargetAddress address) {
  wprintf(d.out(), "\rWriting data to address %04X", address.offset);
  d.out().Progress();
}

void Advance(TargetAddress& address, unsigned n) {
  address.offset = static_cast<std::uint16_t>(address.offset + n);
}

}  // namespace

Status CmdFill(Session& d, const char* args) {
  TargetAddress address;
  std::uint16_t length = 0, value = 0;
  const char* cursor = args;
  Status status = EvalAddress(d, cursor, address);
  if (status == err::kOk) status = EvalNumber(d, cursor, length);
  if (status == err::kOk) status = EvalNumber(d, cursor, value);
  if (status != err::kOk) return status;

  const unsigned block = WriteBlock(d);
  std::vector<std::uint8_t>& buffer = d.memory().TransferBuffer(static_cast<int>(block));
  std::fill(buffer.begin(), buffer.end(), static_cast<std::uint8_t>(value));
  if (length > 0) wprintf(d.out(), "\n");
  for (unsigned remaining = length; remaining > 0;) {
    if (d.Cancelled()) return err::kAborted;
    ShowWriting(d, address);
    unsigned n = std::min(remaining, block);
    status = d.link().WriteTargetMemory(buffer.data(), n, address);
    if (status != err::kOk) return status;
    Advance(address, n);
    remaining -= n;
  }
  return err::kOk;
}

// Runs from low to high addresses, each block read completely before it is
// written; a destination less than the length above the source therefore
// re-copies bytes that earlier blocks already copied.
Status CmdCopy(Session& d, const char* args) {
  TargetAddress source, destination;
  std::uint16_t length = 0;
  const char* cursor = args;
  Status status = EvalAddress(d, cursor, source);
  if (status == err::kOk) status = EvalNumber(d, cursor, length);
  if (status == err::kOk) status = EvalAddress(d, cursor, destination);
  if (status != err::kOk) return status;

  const unsigned block = WriteBlock(d);
  std::vector<std::uint8_t>& buffer = d.memory().TransferBuffer(static_cast<int>(block));
  if (length > 0) wprintf(d.out(), "\n");
  for (unsigned remaining = length; remaining > 0;) {
    if (d.Cancelled()) return err::kAborted;
    unsigned n = std::min(remaining, block);
    status = d.link().ReadTargetMemory(buffer.data(), n, source);
    if (status != err::kOk) return status;
    ShowWriting(d, destination);
    status = d.link().WriteTargetMemory(buffer.data(), n, destination);
    if (status != err::kOk) return status;
    Advance(source, n);
    Advance(destination, n);
    remaining -= n;
  }
  return err::kOk;
}

}  // namespace quarx
