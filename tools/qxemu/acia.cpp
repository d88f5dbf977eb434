#include "acia.h"

namespace qxemu {

std::uint8_t Acia::In(std::uint8_t port) {
  if (port == base_) {
    if (Reset()) return 0;
    std::uint8_t status = 0;
    if (rdr_) status |= kRdrf;
    if (tx_.HoldingEmpty()) status |= kTdre;
    if (overrun_) status |= kOverrun;
    if (InterruptRequest()) status |= kIrq;
    return status;
  }
  // Reading the data register empties it and clears the overrun.
  std::uint8_t value = rdr_.value_or(0);
  rdr_.reset();
  overrun_ = false;
  return value;
}

void Acia::Out(std::uint8_t port, std::uint8_t value) {
  if (port == base_) {
    control_ = value;
    if (Reset()) {
      rdr_.reset();
      tx_.Clear();
      overrun_ = false;
    }
    return;
  }
  if (Reset()) return;
  tx_.Write(value);  // a second write before the first moved on replaces it
}

void Acia::Advance(std::uint64_t now) { tx_.Advance(now); }

void Acia::Receive(std::uint8_t byte) {
  if (Reset()) return;
  if (rdr_) {
    overrun_ = true;  // the chip keeps the byte it has; the new one is lost
    return;
  }
  rdr_ = byte;
}

std::optional<std::uint8_t> Acia::TakeSent() { return tx_.TakeSent(); }

bool Acia::InterruptRequest() const {
  if (Reset()) return false;
  bool receive = (control_ & 0x80) && (rdr_ || overrun_);
  bool transmit = (control_ & 0x60) == 0x20 && tx_.HoldingEmpty();
  return receive || transmit;
}

}  // namespace qxemu
