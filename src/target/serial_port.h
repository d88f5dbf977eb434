// A serial device as the target protocol needs it: send bytes, receive with
// a time-out and a line-error indication, switch RTS around a transmission,
// discard pending input.  TermiosSerialPort drives a real device; tests put
// a scripted device behind the same interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace quarx {

// SerialGetByte results besides a byte.
constexpr int kSerialTimeout = -1;
constexpr int kSerialLineError = -2;
constexpr int kSerialWoken = -3;  // the wake descriptor became readable first

// SerialOpen results.
constexpr int kSerialFailed = 0;
constexpr int kSerialPlain = 1;
constexpr int kSerialFifo = 2;

// What SerialOpen gives: the kind of port, or kSerialFailed with the reason
// for the user ("/dev/ttyUSB0: Permission denied", and what to do about it).
struct SerialOpened {
  int kind = kSerialFailed;
  std::string error;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Opens COM1..COM4 (index 0..3) at baud, 8 data bits, no parity, 2 stop
  // bits.  The kind is kSerialPlain or kSerialFifo, or kSerialFailed with
  // the reason.
  virtual SerialOpened SerialOpen(int index, unsigned baud) = 0;
  // Restores the device as found; nothing when no port is open.
  virtual void SerialClose() = 0;

  virtual void SerialPut(const std::uint8_t* bytes, int count) = 0;
  void SerialPutByte(std::uint8_t byte) { SerialPut(&byte, 1); }

  // A byte, kSerialTimeout when none came within ticks (0: no limit), or
  // kSerialLineError once for line errors since the last call.  When wakeFd
  // is not -1 and becomes readable first, kSerialWoken.
  virtual int SerialGetByte(int ticks, int wakeFd = -1) = 0;

  virtual void SerialFlushInput() = 0;

  // True when a byte (or a line error) arrives within the wait, or is
  // already waiting; nothing is taken.  A device that cannot tell says no.
  virtual bool SerialInputWaiting(std::chrono::microseconds wait) {
    (void)wait;
    return false;
  }

  // On: RTS up at once.  Off: waits until the last bit is out, then drops it.
  virtual void SerialSetRts(bool on) = 0;

  // True for a device with no modem lines and no shared line (a pty):
  // nothing can echo a request, and the reply may arrive at once.
  virtual bool PointToPoint() const { return false; }

  virtual int Fd() const { return -1; }
};

}  // namespace quarx
