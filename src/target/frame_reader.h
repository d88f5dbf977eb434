// Sequential reads of target memory in full frames: a command that walks a
// range in small steps (a record, a line) asks for its bytes here, and the
// target is asked for as many as one reply holds.  Frames never run past
// FFFF nor across the edge of a banked window, so each reply holds the
// bytes the command would have read itself.
#pragma once

#include <cstdint>
#include <vector>

#include "base/status.h"
#include "base/target_address.h"

namespace quarx {

class Link;

// Bytes from offset on that one frame may cover: up to FFFF, and inside or
// outside the banked window, since a frame carries one page byte.
unsigned FrameSpan(const Link& link, std::uint16_t offset);

class FrameReader {
 public:
  // Reads length bytes from start on, in that order.
  FrameReader(Link& link, TargetAddress start, unsigned length);

  // The next count bytes of the range into dest; the range's end is never
  // passed (count is cut there).
  // A frame also stays inside or outside the target's banked window.  A failed read is returned as it came.
  Status Read(std::uint8_t* dest, unsigned count);

 private:
  Status Fill();

  Link& link_;
  TargetAddress next_;      // where the next frame starts
  unsigned unread_;         // bytes of the range not yet asked of the target
  std::vector<std::uint8_t> frame_;
  std::size_t used_ = 0;    // bytes of frame_ handed out
};

}  // namespace quarx
