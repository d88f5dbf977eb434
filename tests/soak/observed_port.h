// The real serial driver with an observer in front.  Every request frame
// the link sends is one attempt, and one exchange as the board counts them.
// The line the link writes into the command window after a failed attempt
// ("Retry count N:  message") is taken off the screen at the next attempt
// and when a command has ended, so each retry is seen once even where the
// link writes several over each other.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "target/serial_port.h"

namespace quarx {
class Debugger;
}

namespace quarx::testing {

class ObservedPort : public SerialPort {
 public:
  ObservedPort(Debugger& d, std::unique_ptr<SerialPort> real) : d_(d), real_(std::move(real)) {}

  struct Retry {
    int attempt;  // index into attempts of the attempt that failed
    int left;     // the count the line shows
    std::string message;
  };
  std::vector<std::uint8_t> attempts;  // request codes, in order
  std::vector<Retry> retries;
  // Command-window lines that start like a retry but do not read as one.
  std::vector<std::string> oddLines;

  // Notes a retry line the command window shows, and clears it.
  void TakeRetryLine();

  SerialOpened SerialOpen(int index, unsigned baud) override {
    return real_->SerialOpen(index, baud);
  }
  void SerialClose() override { real_->SerialClose(); }
  void SerialPut(const std::uint8_t* bytes, int count) override;
  int SerialGetByte(int ticks, int wakeFd) override { return real_->SerialGetByte(ticks, wakeFd); }
  void SerialFlushInput() override { real_->SerialFlushInput(); }
  bool SerialInputWaiting(std::chrono::microseconds wait) override {
    return real_->SerialInputWaiting(wait);
  }
  void SerialSetRts(bool on) override { real_->SerialSetRts(on); }
  bool PointToPoint() const override { return real_->PointToPoint(); }
  int Fd() const override { return real_->Fd(); }

 private:
  Debugger& d_;
  std::unique_ptr<SerialPort> real_;
};

}  // namespace quarx::testing
