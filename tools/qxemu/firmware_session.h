// The serving loop of a firmware board: the emulated CPU runs in real time
// (its clock against the host's), bytes from the pty reach the serial chip
// at the line's rate and what the chip sends goes back to the pty.  The
// monitor in the image does the rest.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "faults.h"
#include "firmware_board.h"
#include "firmware_line.h"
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
  FirmwareSession(Pty& pty, FirmwareTarget& machine, LineTiming timing, ReportFiles reports,
                  const FaultPlan& faults);

  // Runs until a signal ends qxemu; the exit status.
  int Serve();
  // The memory as the CPU sees it, and the counts of the line: requests,
  // replies, faults and console bytes, as the built-in monitor keeps them.
  void WriteReports(bool at_exit);

 private:
  void ReadHost();
  void DeliverToChip();
  void SendToHost();
  void WaitForWallClock();

  Pty& pty_;
  FirmwareTarget& machine_;
  LineTiming timing_;
  HostToChip to_chip_;
  ReportFiles reports_;
  FirmwareLine line_;
  std::chrono::steady_clock::time_point start_;  // when the CPU's cycle 0 was
};

}  // namespace qxemu
