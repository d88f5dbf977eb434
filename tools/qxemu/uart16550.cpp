/*
 * Models the UART's registers over a receive queue and a transmitter. Receive fills rx_ and In
 * drains it; Out feeds tx_ and TakeSent empties it. Moved notes when the holding side runs empty,
 * and Iir ranks the pending causes, which InterruptRequest also uses.
 */
#include "uart16550.h"

namespace qxemu {

// Bit 0 clear means something is pending, and the first match wins. With FIFOs on, waiting data
// reads as 0xC4 and no cause as 0xC1.
std::uint8_t Uart16550::Iir() const {
  std::uint8_t fifo = (fcr_ & 0x01) ? 0xC0 : 0x00;
  if ((ier_ & 0x04) && overrun_) return fifo | 0x06;         // line status
  if ((ier_ & 0x01) && !rx_.empty()) return fifo | 0x04;     // data available
  if ((ier_ & 0x02) && thre_pending_) return fifo | 0x02;    // THR empty
  return fifo | 0x01;                                        // nothing pending
}

std::uint8_t Uart16550::In(std::uint8_t port) {
  switch (std::uint8_t(port - base_)) {
    case 0: {
      if (Dlab()) return dll_;
      if (rx_.empty()) return 0;
      std::uint8_t byte = rx_.front();
      rx_.pop_front();
      return byte;
    }
    case 1:
      return Dlab() ? dlm_ : ier_;
    case 2: {
      std::uint8_t iir = Iir();
      // Only a read that reports THR empty clears it; if a higher cause was reported, it stays
      // pending for a later read.
      if ((iir & 0x0F) == 0x02) thre_pending_ = false;
      return iir;
    }
    case 3:
      return lcr_;
    case 4:
      return mcr_;
    case 5: {
      std::uint8_t lsr = (rx_.empty() ? 0 : kDataReady) | (overrun_ ? kOverrun : 0);
      if (tx_.HoldingEmpty()) lsr |= kThre;
      if (tx_.AllSent()) lsr |= kTemt;
      overrun_ = false;  // reading LSR clears its error bits
      return lsr;
    }
    case 6:
      return 0xB0;  // DCD, DSR and CTS asserted
    default:
      return scratch_;
  }
}

void Uart16550::Out(std::uint8_t port, std::uint8_t value) {
  switch (std::uint8_t(port - base_)) {
    case 0:
      if (Dlab()) {
        dll_ = value;
      } else if (!tx_.Full()) {
        thre_pending_ = false;
        tx_.Write(value);
        Moved();
      }
      break;
    case 1:
      if (Dlab()) {
        dlm_ = value;
      } else {
        // Enabling the THR-empty interrupt with THR empty raises it at once.
        if ((value & 0x02) && !(ier_ & 0x02) && tx_.HoldingEmpty()) thre_pending_ = true;
        ier_ = value & 0x0F;
      }
      break;
    case 2:
      fcr_ = value;
      // Depth reads fcr_, so the new value has to be stored first.
      tx_.set_depth(Depth());
      if (value & 0x02) rx_.clear();
      if (value & 0x04) tx_.Clear();
      break;
    case 3:
      lcr_ = value;
      break;
    case 4:
      mcr_ = value & 0x1F;
      break;
    case 7:
      scratch_ = value;
      break;
    default:
      break;
  }
}

void Uart16550::Advance(std::uint64_t now) {
  tx_.Advance(now);
  Moved();
}

void Uart16550::Receive(std::uint8_t byte) {
  // Not an equality test: turning the FIFOs off without clearing them can leave more than one byte
  // queued against a depth of 1.
  if (rx_.size() >= Depth()) {
    overrun_ = true;
    return;
  }
  rx_.push_back(byte);
}

std::optional<std::uint8_t> Uart16550::TakeSent() {
  std::optional<std::uint8_t> byte = tx_.TakeSent();
  Moved();
  return byte;
}

bool Uart16550::InterruptRequest() const {
  // OUT2 gates the interrupt line on most boards, as on the PC.
  return (mcr_ & 0x08) && (Iir() & 0x01) == 0;
}

}  // namespace qxemu
