// The Z80 SIO/2, channel A for the line (channel B is there but idle), in
// the RC2014 order of ports: A control, A data, B control, B data from the
// base.  Write registers are reached through the pointer in WR0; RR0, RR1
// and (on channel B) RR2 read back.  The receiver has the chip's three-byte
// FIFO; a fourth byte overruns.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "serial_chip.h"
#include "serial_line.h"

namespace qxemu {

class Sio : public SerialChip {
 public:
  Sio(std::uint8_t base, std::uint64_t byte_cycles) : base_(base), tx_(byte_cycles, 1) {}

  static constexpr std::uint8_t kRxAvailable = 0x01, kTxEmpty = 0x04, kDcd = 0x08, kCts = 0x20;
  static constexpr std::uint8_t kAllSent = 0x01, kOverrun = 0x20;
  static constexpr std::size_t kFifo = 3;

  bool Owns(std::uint8_t port) const override { return std::uint8_t(port - base_) < 4; }
  std::uint8_t In(std::uint8_t port) override;
  void Out(std::uint8_t port, std::uint8_t value) override;
  void Advance(std::uint64_t now) override;
  void Receive(std::uint8_t byte) override;
  std::optional<std::uint8_t> TakeSent() override;
  bool InterruptRequest() const override;
  std::uint8_t InterruptVector() const override;

 private:
  struct Channel {
    std::array<std::uint8_t, 8> wr{};
    std::uint8_t pointer = 0;
  };
  void Control(Channel& channel, bool is_a, std::uint8_t value);
  std::uint8_t Status(Channel& channel, bool is_a);
  bool RxInterrupt() const;
  bool TxInterrupt() const;
  void ChannelReset();

  void Moved() {
    if (tx_.TakeMoved()) tx_armed_ = true;
  }

  std::uint8_t base_;
  Channel a_, b_;
  std::deque<std::uint8_t> fifo_;
  bool overrun_ = false;
  bool tx_armed_ = false;  // the transmit buffer became empty since the last reset of its interrupt
  Transmitter tx_;
};

}  // namespace qxemu
