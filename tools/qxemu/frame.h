// Frames of the target link: code, length, data, two's-complement checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qxemu {

// Bytes from this value up start a frame; lower ones are console traffic.
inline constexpr std::uint8_t kFrameStart = 0xF0;

struct Frame {
  std::uint8_t code = 0;
  std::vector<std::uint8_t> data;
};

// The byte that makes the sum of all bytes of the frame zero modulo 256.
std::uint8_t FrameChecksum(std::uint8_t code, std::span<const std::uint8_t> data);

// The complete frame as it goes on the wire.
std::vector<std::uint8_t> EncodeFrame(std::uint8_t code, std::span<const std::uint8_t> data);

// Collects request frames from the byte stream of the line.  The reader never
// waits for anything: the caller feeds bytes as they come and drops a partial
// frame with Reset() when the line has gone quiet in the middle of it.
class FrameReader {
 public:
  enum class Event {
    kNone,         // byte taken, frame not complete yet
    kFrame,        // a frame with a good checksum is in frame()
    kBadChecksum,  // a complete frame whose bytes do not add up to zero: dropped
    kTooLong,      // a length above the limit: frame abandoned, byte taken as a new start
    kNoise,        // a byte below kFrameStart where a frame would start: dropped
  };

  explicit FrameReader(std::size_t limit) : limit_(limit) {}

  Event Feed(std::uint8_t byte);
  void Reset() { position_ = 0; }
  bool InFrame() const { return position_ != 0; }
  const Frame& frame() const { return frame_; }

 private:
  Event Start(std::uint8_t byte);

  std::size_t limit_;
  std::size_t position_ = 0;  // index of the next byte within the frame
  std::size_t length_ = 0;
  std::uint8_t sum_ = 0;
  Frame frame_;
};

}  // namespace qxemu
