// One soak session: a qxemu board with its faults on, on a pty, and a
// debugger on a memory console reaching it through the real serial driver
// (with the observer in front).  Commands run as typed ones do; each one's
// status, the attempts it made and the console noise it met are kept for
// the accounts at the end.  The capture file is open from the start, so it
// holds every byte of console output and every Dump line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tui/debugger.h"
#include "exit_paths/qxemu_process.h"
#include "soak/fault_plan.h"
#include "soak/observed_port.h"
#include "tui/memory_console.h"

namespace quarx::testing {

// What the board sends as console noise (qxemu's default text).
inline const std::string kNoise = "qxemu: noise\r\n";

struct Outcome {
  std::string line;
  Status status = 0;
  std::size_t firstAttempt = 0, endAttempt = 0;  // [first, end) in ObservedPort::attempts
  int noise = 0;                                 // copies of the noise captured meanwhile
};

class SoakSession {
 public:
  SoakSession(const std::filesystem::path& dir, const FaultPeriods& faults,
              std::vector<std::string> boardOptions);
  ~SoakSession();

  // Opens COM1 on the board's link and connects as the COM1 command does.
  Status Connect();
  Outcome Command(const std::string& line);

  Debugger& d() { return *debugger_; }
  ObservedPort& port() { return *port_; }
  QxemuProcess& board() { return *board_; }
  const std::vector<Outcome>& outcomes() const { return outcomes_; }
  // The capture from a byte offset on, noise and all.
  std::string CaptureText(std::size_t from = 0);
  // Rows of a window, trailing blanks cut, joined by newlines.
  std::string WindowText(const TextWindow& w);
  // Attempts with this request code among the outcome's.
  int AttemptsOf(const Outcome& o, std::uint8_t code) const;

 private:
  std::filesystem::path capturePath_;
  std::unique_ptr<QxemuProcess> board_;
  std::unique_ptr<Debugger> debugger_;
  ObservedPort* port_ = nullptr;
  std::vector<Outcome> outcomes_;
  std::size_t captured_ = 0;
};

}  // namespace quarx::testing
