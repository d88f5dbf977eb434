// The serving loop of a firmware board: the emulated CPU runs in real time
// (its clock against the host's), bytes from the pty reach the serial chip
// at the line's rate and what the chip sends goes back to the pty.  The
// monitor in the image does the rest.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "firmware_board.h"
#include "pty.h"
#include "serial_line.h"

namespace qxemu {

// Where the reports go; empty: the summary to stderr at exit, no dump.
struct ReportFiles {
  std::string summary;
  std::string dump;
};

class FirmwareSession {
 public:
  FirmwareSession(Pty& pty, FirmwareMachine& machine, LineTiming timing, ReportFiles reports)
      : pty_(pty), machine_(machine), timing_(timing), to_chip_(timing), reports_(std::move(reports)),
        start_(std::chrono::steady_clock::now()) {}

  // Runs until a signal ends qxemu; the exit status.
  int Serve();
  // The memory as the CPU sees it, and the line's byte counts.
  void WriteReports(bool at_exit);

 private:
  void ReadHost();
  void DeliverToChip();
  void SendToHost();
  void WaitForWallClock();

  Pty& pty_;
  FirmwareMachine& machine_;
  LineTiming timing_;
  HostToChip to_chip_;
  ReportFiles reports_;
  std::uint64_t host_bytes_ = 0, board_bytes_ = 0;
  std::chrono::steady_clock::time_point start_;  // when the CPU's cycle 0 was
};

}  // namespace qxemu
