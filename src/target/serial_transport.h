// The target protocol's exchange over a serial line: send a request frame
// with RTS raised, receive the reply while passing the target's console
// output on, retry failed attempts, and report the traffic when the link's
// observer wants it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "target/serial_port.h"
#include "target/transport.h"

namespace quarx {

class Link;

class SerialTransport : public Transport {
 public:
  // baud is the line's rate, which the limits on one exchange follow.
  SerialTransport(Link& link, std::unique_ptr<SerialPort> port, unsigned baud = 57600);
  ~SerialTransport() override;

  Status Exchange(const Frame& request, Frame& reply, int attempts) override;
  void DiscardInput(int times, int ticks) override;
  bool TakeStopFrame() override;

  SerialPort& port() { return *port_; }

  // Ticks of a silent wait, and the silence that ends an attempt.
  static constexpr int kWaitTicks = 3;
  static constexpr int kSilenceLimit = 18;
  // Bytes of one exchange after which every byte looks at BreakFlag.
  static constexpr int kBreakCheckBytes = 300;
  // How long a running target that was asked to stop has to send its stop
  // frame before the wait is given up.
  static constexpr int kStopWaitTicks = 18;

 private:
  Status Attempt(const Frame& request, Frame& reply, bool run);
  void Send(const Frame& request);
  Status Receive(Frame& reply, bool run, int silenceLimit);
  void SendStop();
  void Resync();
  void TakeLaterCopies(Frame& reply);
  void LearnDelivery(int bytes, std::chrono::steady_clock::duration span);
  int LimitTicks(int silenceLimit) const;
  void ShowBytes(const std::uint8_t* bytes, int count);
  void SendKeys();

  Link& link_;  // its settings and its observer
  std::unique_ptr<SerialPort> port_;
  unsigned baud_;
  std::uint32_t runStart_ = 0;
  std::uint32_t runTicks_ = 0;
  bool traffic_ = false;  // the observer takes this exchange's bytes
  // The line hands a frame over whole (an unpaced pty), not byte by byte,
  // as the last frame long enough to tell showed.
  bool framesArriveWhole_ = false;
};

}  // namespace quarx
