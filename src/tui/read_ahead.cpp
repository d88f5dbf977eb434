#include "tui/read_ahead.h"

#include <algorithm>
#include <vector>

#include "target/frame_reader.h"
#include "target/link.h"
#include "target/register_table.h"
#include "tui/debugger.h"

namespace quarx {

void ReadAhead(Debugger& d, TargetAddress from, int rows) {
  Link& link = d.link();
  if (!link.IsOpen() || rows <= 0) return;
  // Up to the top of memory or the window's edge: beyond it the rows read
  // with another page byte, or from 0000 on.
  const unsigned want = std::min(static_cast<unsigned>(rows * MaxInstructionBytes),
                                 FrameSpan(link, from.offset));
  std::vector<std::uint8_t> bytes(want);
  (void)link.ReadTargetMemory(bytes.data(), want, from);
}

}  // namespace quarx
