/*
 * Serves small sequential reads from a buffered frame: Read copies out what is left and calls Fill
 * for more when the buffer is used up.
 */
#include "target/frame_reader.h"

#include <algorithm>
#include <cstring>

#include "target/link.h"

namespace quarx {

FrameReader::FrameReader(Link& link, TargetAddress start, unsigned length)
    : link_(link), next_(start), unread_(length) {}

unsigned FrameSpan(const Link& link, std::uint16_t offset) {
  unsigned end = 0x10000u;
  if (link.MappedHigh != 0) {
    // With a window of 8000 to BFFF, offset 7FF0 gets 10 hex bytes and offset BFFF gets one.
    if (offset < link.MappedLow) end = link.MappedLow;
    else if (offset <= link.MappedHigh) end = link.MappedHigh + 1u;
  }
  return end - offset;
}

Status FrameReader::Fill() {
  // At least 1, so that a BufferSize of 0 makes ReadTargetMemory fail; a zero-byte fill would
  // succeed and keep Read looping.
  const unsigned frame = static_cast<unsigned>(std::max(1, link_.BufferSize));
  const unsigned n = std::min({unread_, FrameSpan(link_, next_.offset), frame});
  frame_.resize(n);
  used_ = 0;
  Status status = link_.ReadTargetMemory(frame_.data(), n, next_);
  if (status != err::kOk) {
    // An empty frame with used_ at 0 makes the next Read ask again from the same address.
    frame_.clear();
    return status;
  }
  next_.offset = static_cast<std::uint16_t>(next_.offset + n);
  unread_ -= n;
  return err::kOk;
}

Status FrameReader::Read(std::uint8_t* dest, unsigned count) {
  while (count > 0) {
    if (used_ == frame_.size()) {
      if (unread_ == 0) return err::kOk;
      Status status = Fill();
      if (status != err::kOk) return status;
    }
    const unsigned n = std::min<unsigned>(count, static_cast<unsigned>(frame_.size() - used_));
    std::memcpy(dest, frame_.data() + used_, n);
    used_ += n;
    dest += n;
    count -= n;
  }
  return err::kOk;
}

}  // namespace quarx
