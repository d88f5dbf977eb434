#include "wire.h"

#include <algorithm>
#include <thread>

namespace qxemu {

Wire::Wire(WireConfig config) : config_(config) {}

Wire::Clock::duration Wire::ByteTime(std::size_t count) const {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(
      std::uint64_t(count) * 11 * 1000000000ull / config_.baud));
}

void Wire::Received(std::size_t count) const {
  if (config_.baud == 0 || count == 0) return;
  // A line idle since its last byte starts this run of bytes now.
  in_free_ = std::max(in_free_, Clock::now()) + ByteTime(count);
  std::this_thread::sleep_until(in_free_);
}

void Wire::Turnaround() const {
  if (config_.latency_ms != 0) std::this_thread::sleep_for(std::chrono::milliseconds(config_.latency_ms));
}

bool Wire::Send(Pty& pty, std::span<const std::uint8_t> bytes, const volatile std::sig_atomic_t& stop) {
  if (config_.baud == 0) return pty.WriteAll(bytes, stop);
  const Clock::time_point start = std::max(out_free_, Clock::now());
  out_free_ = start + ByteTime(bytes.size());
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (stop) return false;
    // Every byte whose stop bits are out by now goes in one write; a late
    // wake-up sends more at once instead of slowing the line.
    std::size_t due = sent + 1;
    std::this_thread::sleep_until(start + ByteTime(due));
    const Clock::time_point now = Clock::now();
    while (due < bytes.size() && start + ByteTime(due + 1) <= now) ++due;
    if (!pty.WriteAll(bytes.subspan(sent, due - sent), stop)) return false;
    sent = due;
  }
  return true;
}

}  // namespace qxemu
