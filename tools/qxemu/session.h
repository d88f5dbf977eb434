// The serving loop: reads request frames from the line while the program is
// stopped, runs it for RUN while passing console bytes both ways, and plants
// the planned faults into the replies.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

#include "board.h"
#include "cpu.h"
#include "frame.h"
#include "monitor.h"
#include "options.h"
#include "pty.h"
#include "summary.h"
#include "wire.h"

namespace qxemu {

// Exit statuses of qxemu.
inline constexpr int kExitOk = 0, kExitUsage = 1, kExitLoad = 2, kExitLine = 3;

// What the host sends while a run goes on to stop it: a frame of code F0
// with no data, which no key can be (keys are ASCII).
inline constexpr std::uint8_t kStopRequest[] = {0xF0, 0x00, 0x10};

class Session {
 public:
  Session(const Options& options, Pty& pty, Board& board, Cpu& cpu);

  // Serves until a signal ends qxemu or a line check fails; the exit status.
  int Serve();

  // Writes the dump and summary files the options name (summary to stderr
  // when no file is named and `at_exit`).
  void WriteReports(bool at_exit);

 private:
  using Clock = std::chrono::steady_clock;

  void ReadLine(int timeout_ms);
  void Feed(std::uint8_t byte);
  void OnRequest(const Frame& request);
  bool CheckLine();
  void SendReply(std::uint8_t code, const std::vector<std::uint8_t>& data);
  void Send(std::span<const std::uint8_t> bytes);
  void FlushConsole();
  std::optional<std::uint8_t> RunProgram();
  bool TakeKeys();
  void PushKey(std::uint8_t key);
  void WaitLate();
  void Trace(const std::string& text) const;
  void TraceFrame(const char* direction, std::span<const std::uint8_t> bytes, const char* note) const;

  const Options& options_;
  Pty& pty_;
  Board& board_;
  Cpu& cpu_;
  Monitor monitor_;
  FrameReader reader_;
  std::deque<std::uint8_t> input_;
  Clock::time_point last_byte_;
  Summary summary_;
  std::optional<LineSettings> last_line_;
  std::vector<std::uint8_t> last_reply_;  // as encoded, for --fault-stale
  std::size_t stop_matched_ = 0;          // bytes of kStopRequest seen in a row
  int exit_status_ = kExitOk;
  Wire wire_;
};

}  // namespace qxemu
