/*
 * Moves transmit bytes from tdr_ through shifting_ to sent_, one slot each, and holds one received
 * byte in rdr_. Advance drives the transmit side and remembers the time, so register writes and
 * TakeSent can rerun it.
 */
#include "z180_asci.h"

namespace qxemu {

void Asci::set_cntla(std::uint8_t value) {
  cntla_ = value;
  // Writing EFR as 0 clears the error flags.
  if (!(value & kEfr)) overrun_ = false;
  // Setting TE may start a byte already waiting in TDR.
  Advance(now_);
}

std::uint8_t Asci::Stat() const {
  std::uint8_t stat = stat_enables_;
  if (rdr_) stat |= kRdrf;
  if (overrun_) stat |= kOvrn;
  if (!tdr_) stat |= kTdre;
  return stat;
}

std::uint8_t Asci::ReadRdr() {
  std::uint8_t value = rdr_.value_or(0);
  rdr_.reset();
  return value;
}

void Asci::WriteTdr(std::uint8_t value) {
  tdr_ = value;  // a write while TDR is full replaces the byte, as on the chip
  Advance(now_);
}

void Asci::Advance(std::uint64_t now) {
  now_ = now;
  // A finished byte stays in the shifter while sent_ is occupied, so none is overwritten.
  if (shifting_ && now >= shift_done_ && !sent_) {
    sent_ = shifting_;
    shifting_.reset();
  }
  if (!shifting_ && tdr_ && (cntla_ & kTe)) {
    shifting_ = tdr_;
    tdr_.reset();
    shift_done_ = now + byte_cycles_;
    // With no byte time, the byte passes straight through to sent_.
    if (byte_cycles_ == 0 && !sent_) {
      sent_ = shifting_;
      shifting_.reset();
    }
  }
}

void Asci::Receive(std::uint8_t byte) {
  if (!(cntla_ & kRe)) return;
  if (rdr_) {
    overrun_ = true;
    return;
  }
  rdr_ = byte;
}

std::optional<std::uint8_t> Asci::TakeSent() {
  std::optional<std::uint8_t> byte = sent_;
  sent_.reset();
  if (byte) Advance(now_);
  return byte;
}

bool Asci::InterruptRequest() const {
  bool receive = (stat_enables_ & kRie) && (rdr_ || overrun_);
  bool transmit = (stat_enables_ & kTie) && !tdr_;
  return receive || transmit;
}

}  // namespace qxemu
