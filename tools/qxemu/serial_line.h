// The serial line between the host's pty and a board's serial chip, timed
// in CPU clock cycles: one byte takes 11 bit times (start, 8 data, 2 stop)
// at the line's rate each way, so a chip receives no faster than a real line
// delivers and a program's output leaves no faster than the chip shifts it.
#pragma once

#include <cstdint>
#include <deque>

namespace qxemu {

struct LineTiming {
  std::uint64_t clock_hz = 7372800;
  unsigned baud = 115200;
  std::uint64_t ByteCycles() const { return clock_hz * 11 / baud; }
};

// Bytes the host sent that the line has not delivered to the chip yet.
class HostToChip {
 public:
  explicit HostToChip(LineTiming timing) : cycles_(timing.ByteCycles()) {}
  void Push(std::uint8_t byte) { pending_.push_back(byte); }
  bool Empty() const { return pending_.empty(); }
  std::size_t Size() const { return pending_.size(); }
  // The next byte whose last stop bit has arrived by `now`, if any.
  bool Take(std::uint64_t now, std::uint8_t& byte) {
    if (pending_.empty()) return false;
    // next_ is when the next byte's stop bits are in; a line that has been
    // idle longer than a byte starts the byte now.
    if (next_ == 0 || now >= next_ + cycles_) next_ = now + cycles_;
    if (now < next_) return false;
    byte = pending_.front();
    pending_.pop_front();
    next_ += cycles_;
    return true;
  }

 private:
  std::uint64_t cycles_;
  std::uint64_t next_ = 0;
  std::deque<std::uint8_t> pending_;
};

}  // namespace qxemu
