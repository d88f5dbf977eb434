// The serial line between the host's pty and a board's serial chip, timed
// in CPU clock cycles: one byte takes 11 bit times (start, 8 data, 2 stop)
// at the line's rate each way, so a chip receives no faster than a real line
// delivers and a program's output leaves no faster than the chip shifts it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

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

// The sending side of a serial chip: its holding register (or FIFO) in
// front of the shift register, which takes a byte time for each byte.  The
// byte whose last bit has left waits in `sent` until the line takes it.
class Transmitter {
 public:
  Transmitter(std::uint64_t byte_cycles, std::size_t depth) : byte_cycles_(byte_cycles), depth_(depth) {}

  void set_depth(std::size_t depth) { depth_ = depth; }
  bool Full() const { return held_.size() >= depth_; }
  bool HoldingEmpty() const { return held_.empty(); }
  bool AllSent() const { return held_.empty() && !shifting_; }
  void Clear() { held_.clear(); }

  // A write to a full holding register replaces its last byte, as on the
  // one-byte chips.
  void Write(std::uint8_t byte) {
    if (Full() && !held_.empty()) held_.pop_back();
    held_.push_back(byte);
    Advance(now_);
  }
  // Time passes: the byte in the shift register may be out, and the next
  // held one moves in.
  void Advance(std::uint64_t now) {
    now_ = now;
    if (shifting_ && now >= shift_done_ && !sent_) {
      sent_ = shifting_;
      shifting_.reset();
    }
    if (shifting_ || held_.empty()) return;
    shifting_ = held_.front();
    held_.pop_front();
    shift_done_ = now + byte_cycles_;
    moved_ = true;
  }
  std::optional<std::uint8_t> TakeSent() {
    std::optional<std::uint8_t> byte = sent_;
    sent_.reset();
    if (byte) Advance(now_);
    return byte;
  }
  // Whether a held byte moved into the shift register since the last call:
  // the moment a chip's "transmitter empty" interrupt arms.
  bool TakeMoved() { return std::exchange(moved_, false); }

 private:
  std::uint64_t byte_cycles_;
  std::size_t depth_;
  std::deque<std::uint8_t> held_;
  std::optional<std::uint8_t> shifting_, sent_;
  std::uint64_t shift_done_ = 0, now_ = 0;
  bool moved_ = false;
};

}  // namespace qxemu
