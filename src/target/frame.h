// One frame of the target protocol, the same in both directions:
// function code, data length, data, and a checksum that makes all bytes of
// the frame add up to 0 modulo 256.
#pragma once

#include <cstdint>

namespace quarx {

constexpr int kMaxFrameData = 255;
constexpr int kMaxFrameBytes = kMaxFrameData + 3;

// Function codes start at 0xF0; a byte below that where a frame would
// start is console output of the target program.
constexpr std::uint8_t kFirstFunctionCode = 0xF0;

struct Frame {
  std::uint8_t code = 0;
  std::uint8_t length = 0;
  std::uint8_t data[kMaxFrameData] = {};
};

// The two's complement of the 8-bit sum of code, length and data.
std::uint8_t FrameChecksum(const Frame& frame);

// Writes the frame's wire bytes (code, length, data, checksum) into out,
// which holds kMaxFrameBytes; returns their number.
int EncodeFrame(const Frame& frame, std::uint8_t* out);

}  // namespace quarx
