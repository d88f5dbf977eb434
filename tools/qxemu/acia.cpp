#include "acia.h"

namespace qxemu {

std::uint8_t Acia::In(std::uint8_t port) {
  if (port == base_) {
    if (Reset()) return 0;
    std::uint8_t status = 0;
    if (rdr_) status |= kRdrf;
    if (!tdr_) status |= kTdre;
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
      tdr_.reset();
      overrun_ = false;
    }
    return;
  }
  if (Reset()) return;
  tdr_ = value;  // a second write before the first moved on replaces it
  Advance(now_);
}

void Acia::Advance(std::uint64_t now) {
  now_ = now;
  if (shifting_ && now >= shift_done_ && !sent_) {
    sent_ = shifting_;
    shifting_.reset();
  }
  if (!shifting_ && tdr_) {
    shifting_ = tdr_;
    tdr_.reset();
    shift_done_ = now + byte_cycles_;
  }
}

void Acia::Receive(std::uint8_t byte) {
  if (Reset()) return;
  if (rdr_) {
    overrun_ = true;  // the chip keeps the byte it has; the new one is lost
    return;
  }
  rdr_ = byte;
}

std::optional<std::uint8_t> Acia::TakeSent() {
  std::optional<std::uint8_t> byte = sent_;
  sent_.reset();
  if (byte) Advance(now_);
  return byte;
}

bool Acia::InterruptRequest() const {
  if (Reset()) return false;
  bool receive = (control_ & 0x80) && (rdr_ || overrun_);
  bool transmit = (control_ & 0x60) == 0x20 && !tdr_;
  return receive || transmit;
}

}  // namespace qxemu
