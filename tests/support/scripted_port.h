// A scripted serial device for the link's tests: it records what the link
// sends and hands out canned reply bytes.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "target/serial_port.h"

namespace quarx::test {

using Bytes = std::vector<std::uint8_t>;

// A frame's wire bytes with its checksum.
inline Bytes WireFrame(std::uint8_t code, const Bytes& data) {
  Bytes out(data.size() + 2);
  out[0] = code;
  out[1] = static_cast<std::uint8_t>(data.size());
  std::copy(data.begin(), data.end(), out.begin() + 2);
  unsigned sum = 0;
  for (std::uint8_t b : out) sum += b;
  out.push_back(static_cast<std::uint8_t>(-sum));
  return out;
}

class ScriptedPort : public SerialPort {
 public:
  // Called with each request as sent; queues the bytes the target answers.
  std::function<void(const Bytes& request)> respond;
  std::vector<Bytes> requests;  // every SerialPut, in order
  std::deque<int> incoming;     // bytes, kSerialTimeout or kSerialLineError
  std::vector<std::string> events;
  bool pointToPoint = false;
  // When set, a silent wait lasts as long as on a real line, so that the
  // run-time counter, which follows the clock, sees the silence.
  bool realSilence = false;
  // When set, what the device delivers once the script has run out.
  std::function<int()> whenEmpty;

  void Queue(const Bytes& bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }
  void Queue(const std::vector<int>& script) {
    incoming.insert(incoming.end(), script.begin(), script.end());
  }

  SerialOpened SerialOpen(int, unsigned) override { return {kSerialPlain, ""}; }
  void SerialClose() override {}
  void SerialPut(const std::uint8_t* bytes, int count) override {
    events.push_back("put");
    requests.emplace_back(bytes, bytes + count);
    if (respond) respond(requests.back());
  }
  int SerialGetByte(int ticks, int) override {
    int c = kSerialTimeout;
    if (!incoming.empty()) {
      c = incoming.front();
      incoming.pop_front();
    } else if (whenEmpty) {
      c = whenEmpty();
    }
    if (c == kSerialTimeout && realSilence)
      std::this_thread::sleep_for(std::chrono::milliseconds(ticks * 55));  // 18.2 a second
    return c;
  }
  void SerialFlushInput() override { events.push_back("flush"); }
  void SerialSetRts(bool on) override { events.push_back(on ? "rts+" : "rts-"); }
  bool PointToPoint() const override { return pointToPoint; }
};

}  // namespace quarx::test
