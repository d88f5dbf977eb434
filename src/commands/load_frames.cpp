#include "commands/load_frames.h"

#include <algorithm>

#include "target/frame_reader.h"
#include "target/link.h"

namespace quarx {

LoadFrames::LoadFrames(Link& link, std::function<void(TargetAddress)> written)
    : link_(link), written_(std::move(written)), chunk_(link.BufferSize - 3) {}

bool LoadFrames::Continues(TargetAddress at) const {
  return at.page == start_.page && start_.offset + frame_.size() == at.offset;
}

void LoadFrames::ReportWritten(const Piece& piece) {
  if (piece.last) written_(piece.record);
}

Status LoadFrames::Add(TargetAddress address, const std::uint8_t* data, int count) {
  if (count == 0 || chunk_ < 1) {
    // Nothing to gather: a record of no data, or a target that takes no
    // data at all (its write fails as it always did).
    Status status = Flush();
    if (status == err::kOk) status = link_.WriteTargetMemory(data, count, address);
    if (status == err::kOk) written_(address);
    return status;
  }
  for (int done = 0; done < count;) {
    const TargetAddress at{address.page, static_cast<std::uint16_t>(address.offset + done)};
    if (!frame_.empty() && !Continues(at)) {
      Status status = Flush();
      if (status != err::kOk) return status;
    }
    if (frame_.empty()) start_ = at;
    const unsigned room = std::min(static_cast<unsigned>(chunk_) - static_cast<unsigned>(frame_.size()),
                                   FrameSpan(link_, at.offset));
    const int n = std::min(count - done, static_cast<int>(room));
    pieces_.push_back({address, at, frame_.size(), n, done + n == count});
    frame_.insert(frame_.end(), data + done, data + done + n);
    done += n;
    // A full frame, or one that reached FFFF or the window's edge, goes out.
    if (static_cast<unsigned>(n) == room) {
      Status status = Flush();
      if (status != err::kOk) return status;
    }
  }
  return err::kOk;
}

Status LoadFrames::Flush() {
  if (frame_.empty()) return err::kOk;
  Status status = link_.WriteTargetMemory(frame_.data(), static_cast<unsigned>(frame_.size()), start_);
  if (status == err::kOk) {
    for (const Piece& piece : pieces_) ReportWritten(piece);
  } else if (status == err::kTargetWriteFailure && pieces_.size() > 1) {
    status = WriteOneByOne();
  }
  frame_.clear();
  pieces_.clear();
  return status;
}

// After a refused frame: each record's part on its own, up to the one the
// target refuses.
Status LoadFrames::WriteOneByOne() {
  for (const Piece& piece : pieces_) {
    Status status = link_.WriteTargetMemory(frame_.data() + piece.first,
                                            static_cast<unsigned>(piece.count), piece.at);
    if (status != err::kOk) return status;
    ReportWritten(piece);
  }
  return err::kOk;
}

}  // namespace quarx
