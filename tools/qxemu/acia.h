// The MC68B50 ACIA: control (write) and status (read) at the base port,
// data at base+1.  One receive data register and one transmit data register
// in front of the shift register, as on the chip.
#pragma once

#include <cstdint>
#include <optional>

#include "serial_chip.h"
#include "serial_line.h"

namespace qxemu {

class Acia : public SerialChip {
 public:
  Acia(std::uint8_t base, std::uint64_t byte_cycles) : base_(base), tx_(byte_cycles, 1) {}

  // Status register bits.
  static constexpr std::uint8_t kRdrf = 0x01, kTdre = 0x02, kOverrun = 0x20, kIrq = 0x80;

  bool Owns(std::uint8_t port) const override { return port == base_ || port == base_ + 1; }
  std::uint8_t In(std::uint8_t port) override;
  void Out(std::uint8_t port, std::uint8_t value) override;
  void Advance(std::uint64_t now) override;
  void Receive(std::uint8_t byte) override;
  std::optional<std::uint8_t> TakeSent() override;
  bool InterruptRequest() const override;

 private:
  bool Reset() const { return (control_ & 0x03) == 0x03; }

  std::uint8_t base_;
  std::uint8_t control_ = 0x03;  // held in master reset until the program sets it
  std::optional<std::uint8_t> rdr_;
  bool overrun_ = false;
  Transmitter tx_;
};

}  // namespace qxemu
