// The memory-only target of port 0: 64 KB of memory and nothing else,
// answering the protocol's requests inside the program.  The page of an
// address is ignored, so every page sees the same 64 KB.  Registers, ports
// and breakpoint bytes are not simulated: register reads leave the host's
// register image as it is, and a run stops at once: what it does to the
// host's registers is the owner's business (the engine moves the PC to
// where the decoder says the next instruction is).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "target/transport.h"
#include "base/target_address.h"

namespace quarx {

constexpr const char* kSimulationName = "Fake (memory simulation only)";

class SimulationTarget : public Transport {
 public:
  // Null when the 64 KB cannot be obtained.
  // run is called for every RUN request.
  static std::unique_ptr<SimulationTarget> Create(std::function<void()> run);

  Status Exchange(const Frame& request, Frame& reply, int attempts) override;

  std::uint8_t* memory() { return memory_.get(); }

 private:
  SimulationTarget(std::function<void()> run, std::unique_ptr<std::uint8_t[]> memory)
      : run_(std::move(run)), memory_(std::move(memory)) {}

  void Identify(Frame& reply);
  void Read(const Frame& request, Frame& reply);
  void Write(const Frame& request, Frame& reply);
  void Run(Frame& reply);

  std::function<void()> run_;
  std::unique_ptr<std::uint8_t[]> memory_;
};

}  // namespace quarx
