// The serving loop of a firmware board: the emulated CPU runs in real time
// (its clock against the host's), bytes from the pty reach the serial chip
// at the line's rate and what the chip sends goes back to the pty.  The
// monitor in the image does the rest.
#pragma once

#include <chrono>

#include "firmware_board.h"
#include "pty.h"
#include "serial_line.h"

namespace qxemu {

class FirmwareSession {
 public:
  FirmwareSession(Pty& pty, FirmwareMachine& machine, LineTiming timing)
      : pty_(pty), machine_(machine), timing_(timing), to_chip_(timing),
        start_(std::chrono::steady_clock::now()) {}

  // Runs until a signal ends qxemu; the exit status.
  int Serve();

 private:
  void ReadHost();
  void DeliverToChip();
  void SendToHost();
  void WaitForWallClock();

  Pty& pty_;
  FirmwareMachine& machine_;
  LineTiming timing_;
  HostToChip to_chip_;
  std::chrono::steady_clock::time_point start_;  // when the CPU's cycle 0 was
};

}  // namespace qxemu
