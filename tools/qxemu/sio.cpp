/*
 * Models the chip as port accesses on two register sets, one receive queue and one transmitter.
 * Line bytes enter through Receive and leave by a read at offset 1; bytes written there pass
 * through tx_ and come out of TakeSent. Each step that can move the transmitter on ends in Moved,
 * which arms the transmit interrupt. The request and the vector are worked out from this state
 * when asked for.
 */
#include "sio.h"

namespace qxemu {

void Sio::ChannelReset() {
  // Zeroes WR3 and WR5 as well, so both directions stay off until they are programmed again.
  // Channel B keeps its registers, the vector in WR2 included.
  a_ = Channel{};
  fifo_.clear();
  overrun_ = false;
  tx_.Clear();
  tx_armed_ = false;
}

void Sio::Control(Channel& channel, bool is_a, std::uint8_t value) {
  std::uint8_t reg = channel.pointer;
  // The pointer serves one access: writing 0x05 and then 0x68 stores 0x68 in wr[5], and the next
  // write goes to WR0.
  channel.pointer = 0;
  if (reg != 0) {
    channel.wr[reg] = value;
    return;
  }
  channel.wr[0] = value;
  channel.pointer = value & 0x07;
  if (!is_a) return;
  switch ((value >> 3) & 0x07) {
    case 3:  // channel reset
      ChannelReset();
      break;
    case 5:  // reset the transmit interrupt until the next byte is sent
      tx_armed_ = false;
      break;
    case 6:  // error reset
      overrun_ = false;
      break;
    default:
      break;
  }
}

std::uint8_t Sio::Status(Channel& channel, bool is_a) {
  std::uint8_t reg = channel.pointer;
  channel.pointer = 0;
  if (!is_a) return reg == 2 ? InterruptVector() : kTxEmpty | kDcd | kCts;
  switch (reg) {
    case 0:
      return (fifo_.empty() ? 0 : kRxAvailable) | (tx_.HoldingEmpty() ? kTxEmpty : 0) | kDcd | kCts;
    case 1:
      return (tx_.AllSent() ? kAllSent : 0) | (overrun_ ? kOverrun : 0);
    default:
      return 0;
  }
}

std::uint8_t Sio::In(std::uint8_t port) {
  switch (std::uint8_t(port - base_)) {
    case 0:
      return Status(a_, true);
    case 1: {
      if (fifo_.empty()) return 0;
      std::uint8_t byte = fifo_.front();
      fifo_.pop_front();
      return byte;
    }
    case 2:
      return Status(b_, false);
    default:
      return 0;
  }
}

void Sio::Out(std::uint8_t port, std::uint8_t value) {
  switch (std::uint8_t(port - base_)) {
    case 0:
      Control(a_, true, value);
      break;
    case 1:
      if (!(a_.wr[5] & 0x08)) return;  // transmitter off
      // Disarm before the write, so that Moved can arm again if the byte moves on at once.
      tx_armed_ = false;
      tx_.Write(value);
      Moved();
      break;
    case 2:
      Control(b_, false, value);
      break;
    default:
      break;
  }
}

void Sio::Advance(std::uint64_t now) {
  tx_.Advance(now);
  Moved();
}

void Sio::Receive(std::uint8_t byte) {
  if (!(a_.wr[3] & 0x01)) return;  // receiver off
  if (fifo_.size() == kFifo) {
    fifo_.back() = byte;  // the chip overwrites its last byte and flags it
    overrun_ = true;
    return;
  }
  fifo_.push_back(byte);
}

std::optional<std::uint8_t> Sio::TakeSent() {
  std::optional<std::uint8_t> byte = tx_.TakeSent();
  Moved();
  return byte;
}

bool Sio::RxInterrupt() const {
  std::uint8_t mode = (a_.wr[1] >> 3) & 0x03;
  // An overrun holds the request up even with the FIFO drained, until an error reset or channel
  // reset.
  return mode != 0 && (!fifo_.empty() || overrun_);
}

bool Sio::TxInterrupt() const { return (a_.wr[1] & 0x02) && tx_armed_ && tx_.HoldingEmpty(); }

bool Sio::InterruptRequest() const { return RxInterrupt() || TxInterrupt(); }

std::uint8_t Sio::InterruptVector() const {
  std::uint8_t vector = b_.wr[2];
  if (!(b_.wr[1] & 0x04)) return vector;  // status does not affect the vector
  std::uint8_t condition = 0x03;          // no interrupt pending
  if (RxInterrupt())
    condition = 0x06;  // channel A, receive character available
  else if (TxInterrupt())
    condition = 0x04;  // channel A, transmit buffer empty
  // The condition replaces bits 1 to 3: with 0x40 in WR2, a received byte gives 0x4C, an empty
  // transmit buffer 0x48 and nothing pending 0x46.
  return static_cast<std::uint8_t>((vector & 0xF1) | (condition << 1));
}

}  // namespace qxemu
