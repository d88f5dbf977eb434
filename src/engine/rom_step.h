// Stepping through memory that does not take the breakpoint byte: the
// instruction runs on the host (engine/host_step.h) over the link.
#pragma once

#include "base/status.h"
#include "engine/host_step.h"

namespace quarx {

class Engine;

// True when a planting failed because a byte did not take the breakpoint
// instruction, as in ROM.
bool RefusesBreakpoints(const Status& status);

// The target as the host's core sees it: memory of the current page
// through READ_MEM and WRITE_MEM (a write the target refuses is dropped,
// as ROM drops it), ports through PORT_IN and PORT_OUT, and Ctrl-C.
class LinkBus : public HostBus {
 public:
  explicit LinkBus(Engine& d) : d_(d) {}
  Done Read(std::uint16_t address, std::uint8_t* out, unsigned count) override;
  Done Write(std::uint16_t address, std::uint8_t value) override;
  Outcome<std::uint8_t> In(std::uint16_t port) override;
  Done Out(std::uint16_t port, std::uint8_t value) override;
  bool Cancelled() override;

 private:
  Done Checked(Status status);
  Engine& d_;
};

}  // namespace quarx
