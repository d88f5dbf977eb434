// The 16550 UART: RBR/THR, IER, IIR/FCR, LCR, MCR, LSR, MSR and the scratch
// register from the base, the divisor latches behind DLAB.  With its FIFOs
// on (FCR bit 0) the receiver holds 16 bytes and the transmitter 16; off,
// one each.  A byte that finds the receive FIFO full is lost and sets OE.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "serial_chip.h"
#include "serial_line.h"

namespace qxemu {

class Uart16550 : public SerialChip {
 public:
  Uart16550(std::uint8_t base, std::uint64_t byte_cycles) : base_(base), tx_(byte_cycles, 1) {}

  static constexpr std::uint8_t kDataReady = 0x01, kOverrun = 0x02, kThre = 0x20, kTemt = 0x40;

  bool Owns(std::uint8_t port) const override { return std::uint8_t(port - base_) < 8; }
  std::uint8_t In(std::uint8_t port) override;
  void Out(std::uint8_t port, std::uint8_t value) override;
  void Advance(std::uint64_t now) override;
  void Receive(std::uint8_t byte) override;
  std::optional<std::uint8_t> TakeSent() override;
  bool InterruptRequest() const override;

 private:
  bool Dlab() const { return lcr_ & 0x80; }
  std::size_t Depth() const { return (fcr_ & 0x01) ? 16 : 1; }
  std::uint8_t Iir() const;

  void Moved() {
    if (tx_.TakeMoved() && tx_.HoldingEmpty()) thre_pending_ = true;
  }

  std::uint8_t base_;
  std::uint8_t ier_ = 0, fcr_ = 0, lcr_ = 0, mcr_ = 0, scratch_ = 0, dll_ = 0, dlm_ = 0;
  bool overrun_ = false;
  bool thre_pending_ = false;  // the THR-empty interrupt, until IIR is read or THR written
  std::deque<std::uint8_t> rx_;
  Transmitter tx_;
};

}  // namespace qxemu
