// Dump [address [length]]: memory as hex and characters, 16 bytes a line.
#include <algorithm>
#include <cstdio>

#include "commands/commands.h"
#include "commands/session.h"

#include "engine/nexpr.h"
#include "target/frame_reader.h"
#include "target/link.h"
#include "engine/capture.h"
#include "commands/memory_commands.h"


namespace quarx {
namespace {

constexpr int kDumpLineBytes = 16;
constexpr int kCharacterColumn = 60;

char Printable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E ? char(byte) : '.'; }

// Shows one line; the capture file gets three blanks where the screen
// jumps to the character column.
void ShowLine(Session& d, TargetAddress address, const std::uint8_t* bytes, int count) {
  // Each byte takes two digits and a blank, so a full line needs 16 * 3 characters and a
  // terminator; count must not exceed kDumpLineBytes.
  char hex[kDumpLineBytes * 3 + 1], chars[kDumpLineBytes + 1];
  for (int i = 0; i < count; ++i) {
    std::snprintf(hex + 3 * i, 4, "%02X ", bytes[i]);
    chars[i] = Printable(bytes[i]);
  }
  hex[3 * count] = '\0';
  chars[count] = '\0';
  const char* where = FormatAddress(d, address);
  wprintf(d.out(), "\n%s  %s", where, hex);
  d.out().GotoColumn(kCharacterColumn);
  wprintf(d.out(), "%s", chars);
  Capture& capture = d.capture();
  if (capture.IsOpen()) capture.Printf("\n%s  %s   %s", where, hex, chars);
}

}  // namespace

// The address and length live in MemoryCommands, so a Dump without arguments goes on where the
// last one stopped, with the same length. After address 1000 and length 18 (hex), lines of 16 and
// 8 bytes are shown and the next Dump starts at 1018.
Status CmdDump(Session& d, const char* args) {
  MemoryCommands& m = d.memory();
  const char* cursor = args;
  if (MoreArguments(cursor)) {
    // Stored at once: if the length after it fails to evaluate, the new address still stands.
    Status status = EvalAddress(d, cursor, m.DumpAddress);
    if (status != err::kOk) return status;
    if (MoreArguments(cursor)) {
      status = EvalNumber(d, cursor, m.DumpLength);
      if (status != err::kOk) return status;
    }
  }
  wprintf(d.out(), "\n");
  d.capture().Write("\n");
  std::uint8_t bytes[kDumpLineBytes];
  // The reader gets the whole range here and the loop takes it in line-sized pieces, so the reads
  // must stay in step with DumpAddress.
  FrameReader reader(d.link(), m.DumpAddress, m.DumpLength);
  for (unsigned remaining = m.DumpLength; remaining > 0;) {
    if (d.Cancelled()) return err::kAborted;
    int n = static_cast<int>(std::min<unsigned>(remaining, kDumpLineBytes));
    Status status = reader.Read(bytes, static_cast<unsigned>(n));
    if (status != err::kOk) return status;
    ShowLine(d, m.DumpAddress, bytes, n);
    // Moves on only after the line is shown, so a cancelled or failed dump resumes at the first
    // line not shown. The offset wraps within its page: FFF8 plus 16 gives 0008.
    m.DumpAddress.offset = static_cast<std::uint16_t>(m.DumpAddress.offset + n);
    remaining -= n;
    d.out().Progress();
  }
  return err::kOk;
}

}  // namespace quarx
