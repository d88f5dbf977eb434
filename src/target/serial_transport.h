// The target protocol's exchange over a serial line: send a request frame
// with RTS raised, receive the reply while passing the target's console
// output to the screen, retry failed attempts, and show the traffic in the
// "Communications" window when ShowComm is on.
#pragma once

#include <cstdint>
#include <memory>

#include "target/serial_port.h"
#include "target/transport.h"

namespace quarx {

class Debugger;
struct TextWindow;

class SerialTransport : public Transport {
 public:
  // baud is the line's rate, which the limits on one exchange follow.
  SerialTransport(Debugger& d, std::unique_ptr<SerialPort> port, unsigned baud = 57600);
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
  Status Attempt(const Frame& request, Frame& reply, bool run, TextWindow* comm);
  void Send(const Frame& request, TextWindow* comm);
  Status Receive(Frame& reply, bool run, TextWindow* comm, int silenceLimit);
  void SendStop(TextWindow* comm);
  void Resync(TextWindow* comm);
  void TakeLaterCopies(Frame& reply, TextWindow* comm);
  int LimitTicks(int silenceLimit) const;
  void ShowByte(TextWindow* comm, std::uint8_t byte);
  void ConsoleOutput(std::uint8_t byte);
  void ShowRunTime();
  void SendKeys();

  Debugger& d_;
  std::unique_ptr<SerialPort> port_;
  unsigned baud_;
  std::uint32_t runStart_ = 0;
  std::uint32_t runTicks_ = 0;
  bool wroteCommandWindow_ = false;
  // DataWindow's write count after the program's last console byte.
  bool wroteConsole_ = false;
  std::uint32_t consoleWrites_ = 0;
};

}  // namespace quarx
