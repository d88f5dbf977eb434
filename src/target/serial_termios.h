// The serial driver on a POSIX terminal device.  COM1..COM4 open the device
// named by QUARX_COM1..QUARX_COM4, else /dev/ttyS0../dev/ttyS3, in raw mode
// with 8 data bits, no parity and 2 stop bits.  The kernel's receive buffer
// stands in for the interrupt-driven ring; the 512-byte ring here is the
// reader's view of it and is refilled only when it has room, so nothing the
// kernel holds is ever lost.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <string>

#include "target/serial_port.h"

namespace quarx {

class BreakHooks;

// The device COM(index+1) opens.
std::string SerialDeviceName(int index);

// The line rate a requested baud rate gives: the PC's divisor of 115200
// (rates below 2 count as 2), and the standard rate nearest to the result.
int BaudDivisor(unsigned baud);
speed_t SpeedForBaud(unsigned baud);

class TermiosSerialPort : public SerialPort {
 public:
  explicit TermiosSerialPort(BreakHooks& hooks) : hooks_(hooks) {}
  ~TermiosSerialPort() override { SerialClose(); }

  SerialOpened SerialOpen(int index, unsigned baud) override;
  void SerialClose() override;
  void SerialPut(const std::uint8_t* bytes, int count) override;
  int SerialGetByte(int ticks, int wakeFd = -1) override;
  void SerialFlushInput() override;
  bool SerialInputWaiting(std::chrono::microseconds wait) override;
  void SerialSetRts(bool on) override;
  bool PointToPoint() const override { return !modemLines_; }
  int Fd() const override { return fd_; }

  int UartKind() const { return kind_; }

 private:
  static constexpr int kRingSize = 512;

  void Fail();  // undoes a partial open
  void Fill();  // moves what the kernel holds into the ring
  void Decode(std::uint8_t byte);
  void CheckCounters();
  void ResetRing();

  BreakHooks& hooks_;
  int fd_ = -1;
  int kind_ = 0;  // 0 closed, 1 plain, 2 FIFO
  termios saved_ = {};
  bool termiosChanged_ = false;
  bool modemLines_ = false;
  int savedModem_ = 0;
  bool hasCounters_ = false;  // the driver keeps line-error counters
  bool markErrors_ = false;   // line errors come marked in the input
  long errorCount_ = 0;       // sum of those counters at the last look
  bool hungUp_ = false;       // the other end went away

  std::array<std::uint8_t, kRingSize> ring_{};
  int readPos_ = 0, writePos_ = 0, held_ = 0;
  int lineErrors_ = 0;
  int markState_ = 0;  // decoding marked input: 0 plain, 1 after FF, 2 after FF 00
};

}  // namespace quarx
