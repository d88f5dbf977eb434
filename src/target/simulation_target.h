// The memory-only target of port 0: 64 KB of memory and nothing else,
// answering the protocol's requests inside the program.  The page of an
// address is ignored, so every page sees the same 64 KB.  Registers, ports
// and breakpoint bytes are not simulated: register reads leave the host's
// register image as it is, and a run stops at once where the decoder says
// the next instruction is.
#pragma once

#include <cstdint>
#include <memory>

#include "target/transport.h"
#include "base/target_address.h"

namespace quarx {

class Debugger;

constexpr const char* kSimulationName = "Fake (memory simulation only)";

class SimulationTarget : public Transport {
 public:
  // Null when the 64 KB cannot be obtained.
  static std::unique_ptr<SimulationTarget> Create(Debugger& d);

  Status Exchange(const Frame& request, Frame& reply, int attempts) override;

  std::uint8_t* memory() { return memory_.get(); }

 private:
  SimulationTarget(Debugger& d, std::unique_ptr<std::uint8_t[]> memory)
      : d_(d), memory_(std::move(memory)) {}

  void Identify(Frame& reply);
  void Read(const Frame& request, Frame& reply);
  void Write(const Frame& request, Frame& reply);
  void Run(Frame& reply);

  Debugger& d_;
  std::unique_ptr<std::uint8_t[]> memory_;
};

// Where a run on the simulation target stops: the address after the
// instruction the decoder saw last, or its branch target when it has one.
TargetAddress SimulatedStopAddress(Debugger& d);

}  // namespace quarx
