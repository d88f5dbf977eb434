// One channel of the Z180's asynchronous serial interface (ASCI): the
// control registers, the status register, one receive data register and
// one transmit data register in front of the shift register.  The bit rate
// the program sets in CNTLB and ASEXT is kept but does not time the line:
// the line's own rate does (see serial_line.h).
#pragma once

#include <cstdint>
#include <optional>

namespace qxemu {

class Asci {
 public:
  // CNTLA bits.
  static constexpr std::uint8_t kRe = 0x40, kTe = 0x20, kEfr = 0x08;
  // STAT bits.
  static constexpr std::uint8_t kRdrf = 0x80, kOvrn = 0x40, kRie = 0x08, kTdre = 0x02, kTie = 0x01;
  // STAT bits the program may write: the interrupt enables (and, on
  // channel 1, CTS1E).
  static constexpr std::uint8_t kStatWritable = kRie | kTie | 0x04;

  Asci(std::uint8_t cntla_reset, std::uint64_t byte_cycles) : cntla_(cntla_reset), byte_cycles_(byte_cycles) {}

  std::uint8_t cntla() const { return cntla_; }
  void set_cntla(std::uint8_t value);
  std::uint8_t cntlb = 0x07;
  std::uint8_t asext = 0x00;

  std::uint8_t Stat() const;
  void set_stat(std::uint8_t value) { stat_enables_ = value & kStatWritable; }
  std::uint8_t ReadRdr();
  void WriteTdr(std::uint8_t value);

  // Time passes to `now` (CPU cycles): a byte being shifted out may finish.
  void Advance(std::uint64_t now);
  // Whether a byte from the line would be kept now (receiver on, RDR empty).
  bool CanReceive() const { return (cntla_ & kRe) && !rdr_; }
  // A byte from the line; lost with an overrun when RDR is still full.
  void Receive(std::uint8_t byte);
  std::optional<std::uint8_t> TakeSent();
  bool InterruptRequest() const;
  bool InterruptsEnabled() const { return stat_enables_ & (kRie | kTie); }

 private:
  std::uint8_t cntla_;
  std::uint64_t byte_cycles_;
  std::uint8_t stat_enables_ = 0;
  std::optional<std::uint8_t> rdr_;
  bool overrun_ = false;
  std::optional<std::uint8_t> tdr_;
  std::optional<std::uint8_t> shifting_;
  std::uint64_t shift_done_ = 0;
  std::uint64_t now_ = 0;
  std::optional<std::uint8_t> sent_;
};

}  // namespace qxemu
