// What a board's serial chip offers the machine: its ports, the line on the
// host's side and its interrupt request.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qxemu {

class SerialChip {
 public:
  virtual ~SerialChip() = default;
  // Whether the chip decodes this port (low address byte).
  virtual bool Owns(std::uint8_t port) const = 0;
  virtual std::uint8_t In(std::uint8_t port) = 0;
  virtual void Out(std::uint8_t port, std::uint8_t value) = 0;
  // Time passes to `now` (CPU cycles): a byte being shifted out may finish.
  virtual void Advance(std::uint64_t now) = 0;
  // A byte arrived from the host; the chip keeps it or, when its receiver
  // is still full, loses it and flags an overrun.
  virtual void Receive(std::uint8_t byte) = 0;
  // A byte whose last bit has left the chip for the host.
  virtual std::optional<std::uint8_t> TakeSent() = 0;
  // The chip's interrupt line.
  virtual bool InterruptRequest() const = 0;
  // The byte a mode 2 acknowledge reads from the data bus.
  virtual std::uint8_t InterruptVector() const { return 0xFF; }
};

// acia, sio or 16550 at a base port; nothing for another name.
std::unique_ptr<SerialChip> MakeSerialChip(const std::string& name, std::uint8_t base,
                                           std::uint64_t byte_cycles);
// The chip's usual base port on the boards qxemu has.
std::optional<std::uint8_t> DefaultSerialPort(const std::string& name);

}  // namespace qxemu
