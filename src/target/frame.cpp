/*
 * Computes a frame's checksum and lays the frame out as wire bytes.
 */
#include "target/frame.h"

#include <cstring>

namespace quarx {

std::uint8_t FrameChecksum(const Frame& frame) {
  unsigned sum = frame.code + frame.length;
  for (int i = 0; i < frame.length; ++i) sum += frame.data[i];
  // Code F0 with length 0 sums to F0 and gives 10 hex.
  return static_cast<std::uint8_t>(-sum);
}

int EncodeFrame(const Frame& frame, std::uint8_t* out) {
  out[0] = frame.code;
  out[1] = frame.length;
  std::memcpy(out + 2, frame.data, frame.length);
  out[2 + frame.length] = FrameChecksum(frame);
  return frame.length + 3;
}

}  // namespace quarx
