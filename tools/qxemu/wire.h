// The built-in monitor's side of a realistic wire: bytes move at the line's
// rate, 11 bits a byte (start, 8 data, 2 stop), and each reply waits out the
// turnaround a USB serial adapter adds.  With no rate given the pty's own
// speed is kept, as fast as the host takes bytes.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <span>

#include "pty.h"

namespace qxemu {

struct WireConfig {
  unsigned baud = 0;        // 0: not paced
  unsigned latency_ms = 0;  // turnaround before each reply
};

class Wire {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Wire(WireConfig config);

  // `count` bytes were just read from the pty: waits until the last of them
  // would have arrived on the line.
  void Received(std::size_t count) const;
  // Waits out the turnaround before a reply.
  void Turnaround() const;
  // Writes the bytes no faster than the line carries them: each once its
  // stop bits would have gone out.
  bool Send(Pty& pty, std::span<const std::uint8_t> bytes, const volatile std::sig_atomic_t& stop);

 private:
  Clock::duration ByteTime(std::size_t count) const;

  WireConfig config_;
  // When the line in each direction has carried every byte so far.
  mutable Clock::time_point in_free_{}, out_free_{};
};

}  // namespace qxemu
