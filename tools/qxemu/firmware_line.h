// The line of a firmware board as qxemu sees it pass: requests from the
// host and replies from the monitor in the image, recognised by their
// frames, so that the same counts as the built-in monitor's can be kept and
// the same faults planted into the replies.  Bytes outside frames are the
// program's console output one way and keys the other.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "faults.h"
#include "frame.h"
#include "summary.h"

namespace qxemu {

class FirmwareLine {
 public:
  // `send` puts bytes on the pty; `line_break` sends a break condition and
  // says whether it could.
  FirmwareLine(const FaultPlan& faults, std::function<void(const std::vector<std::uint8_t>&)> send,
               std::function<bool()> line_break)
      : faults_(faults), send_(std::move(send)), line_break_(std::move(line_break)) {}

  // A byte from the host on its way to the chip.
  void FromHost(std::uint8_t byte);
  // Bytes the chip sent, on their way to the host.
  void FromBoard(const std::vector<std::uint8_t>& bytes);

  Summary& summary() { return summary_; }

 private:
  void Reply(const std::vector<std::uint8_t>& frame);

  const FaultPlan& faults_;
  std::function<void(const std::vector<std::uint8_t>&)> send_;
  std::function<bool()> line_break_;
  FrameReader requests_{255};
  std::vector<std::uint8_t> reply_;  // the reply frame being collected
  std::size_t reply_length_ = 0;     // its whole length, once its length byte came
  Summary summary_;
};

}  // namespace qxemu
