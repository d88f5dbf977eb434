// The monitor: answers each request frame of the debugger from the board and
// the CPU.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board.h"
#include "cpu.h"
#include "frame.h"
#include "registers.h"

namespace qxemu {

namespace request {
inline constexpr std::uint8_t kGetStatus = 0xFF, kReadMem = 0xFE, kWriteMem = 0xFD, kReadRegs = 0xFC,
                              kWriteRegs = 0xFB, kRun = 0xFA, kSetBytes = 0xF9, kPortIn = 0xF8,
                              kPortOut = 0xF7;
}

// Processor type of a Z80 board in the status reply.
inline constexpr std::uint8_t kProcessorZ80 = 0;

struct MonitorConfig {
  std::uint8_t buffer_size = 128;
  std::vector<std::uint8_t> breakpoint{0xFF};
  std::string name = "qxemu Z80 board";
};

// Runs the program until a stop event and returns its stop state, or nothing
// when qxemu is to end before the program stopped.
using RunUntilStop = std::function<std::optional<std::uint8_t>()>;

class Monitor {
 public:
  using Reply = std::optional<std::vector<std::uint8_t>>;

  Monitor(Board& board, Cpu& cpu, MonitorConfig config, RunUntilStop run);

  // The reply data, or nothing for a request the monitor does not answer:
  // an unknown code or data that does not fit the request.
  Reply Handle(const Frame& request);

  // "READ_MEM" and so on, for traces and the summary; nullptr when unknown.
  static const char* RequestName(std::uint8_t code);
  // Every known request code in table order.
  static std::vector<std::uint8_t> RequestCodes();

 private:
  using Handler = Reply (Monitor::*)(std::span<const std::uint8_t>);
  struct Entry {
    std::uint8_t code;
    const char* name;
    Handler handler;
  };
  static const Entry kRequests[];

  Reply GetStatus(std::span<const std::uint8_t> data);
  Reply ReadMem(std::span<const std::uint8_t> data);
  Reply WriteMem(std::span<const std::uint8_t> data);
  Reply ReadRegs(std::span<const std::uint8_t> data);
  Reply WriteRegs(std::span<const std::uint8_t> data);
  Reply Run(std::span<const std::uint8_t> data);
  Reply SetBytes(std::span<const std::uint8_t> data);
  Reply PortIn(std::span<const std::uint8_t> data);
  Reply PortOut(std::span<const std::uint8_t> data);

  std::vector<std::uint8_t> Block() const;

  Board& board_;
  Cpu& cpu_;
  MonitorConfig config_;
  RunUntilStop run_;
  std::uint8_t stop_state_ = stop::kReset;
};

}  // namespace qxemu
