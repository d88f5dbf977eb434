// How the link reaches a target: one raw request/reply exchange.  The
// link's operations build the request frames, split transfers and check
// the replies; a transport only carries a request frame to the target and
// brings its reply back (the serial line, or the memory simulation).
#pragma once

#include "base/status.h"
#include "target/frame.h"

namespace quarx {

class Transport {
 public:
  virtual ~Transport() = default;

  // Sends request and receives the reply into reply.  attempts is 3, 1 or
  // 0 (one attempt that waits without a silence time-out, for RUN).
  virtual Status Exchange(const Frame& request, Frame& reply, int attempts) = 0;

  // Waits times for a byte, each at most ticks long, and drops what comes:
  // the rest of a garbled reply before the registers are read again.
  virtual void DiscardInput(int times, int ticks) {
    (void)times;
    (void)ticks;
  }

  // Listens a moment without sending anything for the stop frame of a run
  // whose wait was given up; true when it came.
  virtual bool TakeStopFrame() { return false; }
};

}  // namespace quarx
