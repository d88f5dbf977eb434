// Checksum address length: the plain 16-bit sum of the bytes of a range.
#include <algorithm>

#include "commands/commands.h"
#include "commands/session.h"

#include "engine/nexpr.h"
#include "target/link.h"
#include "commands/memory_commands.h"


namespace quarx {

Status CmdChecksum(Session& d, const char* args) {
  TargetAddress address;
  std::uint16_t length = 0;
  const char* cursor = args;
  Status status = EvalAddress(d, cursor, address);
  if (status == err::kOk) status = EvalNumber(d, cursor, length);
  if (status != err::kOk) return status;

  // Reads carry no address in their reply, so they use the whole frame.
  const unsigned block = static_cast<unsigned>(std::max(1, d.link().BufferSize));
  std::vector<std::uint8_t>& buffer = d.memory().TransferBuffer(static_cast<int>(block));
  std::uint16_t sum = 0;
  // The progress text overwrites itself on a line of its own.
  if (length > 0) wprintf(d.out(), "\n");
  for (unsigned remaining = length; remaining > 0;) {
    if (d.Cancelled()) return err::kAborted;
    wprintf(d.out(), "\rReading data from address %04X", address.offset);
    d.out().Progress();
    unsigned n = std::min(remaining, block);
    status = d.link().ReadTargetMemory(buffer.data(), n, address);
    if (status != err::kOk) return status;
    sum = AddToSum(sum, buffer.data(), n);
    address.offset = static_cast<std::uint16_t>(address.offset + n);
    remaining -= n;
  }
  wprintf(d.out(), "\nChecksum value %04X", sum);
  return err::kOk;
}

}  // namespace quarx
