#include "frame.h"

namespace qxemu {

std::uint8_t FrameChecksum(std::uint8_t code, std::span<const std::uint8_t> data) {
  unsigned sum = code + data.size();
  for (std::uint8_t b : data) sum += b;
  return static_cast<std::uint8_t>(-sum);
}

std::vector<std::uint8_t> EncodeFrame(std::uint8_t code, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + 3);
  out.push_back(code);
  out.push_back(static_cast<std::uint8_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(FrameChecksum(code, data));
  return out;
}

FrameReader::Event FrameReader::Start(std::uint8_t byte) {
  if (byte < kFrameStart) return Event::kNoise;
  frame_.code = byte;
  frame_.data.clear();
  sum_ = byte;
  position_ = 1;
  return Event::kNone;
}

FrameReader::Event FrameReader::Feed(std::uint8_t byte) {
  if (position_ == 0) return Start(byte);
  if (position_ == 1) {
    if (byte > limit_) {
      // The host does the same with an oversized reply: whatever started this
      // was not a frame, and the length byte may itself be the next start.
      position_ = 0;
      Start(byte);
      return Event::kTooLong;
    }
    length_ = byte;
    sum_ += byte;
    position_ = 2;
    return Event::kNone;
  }
  sum_ += byte;
  if (position_ < length_ + 2) {
    frame_.data.push_back(byte);
    ++position_;
    return Event::kNone;
  }
  position_ = 0;
  return sum_ == 0 ? Event::kFrame : Event::kBadChecksum;
}

}  // namespace qxemu
