// A Z180 board that runs a monitor image from reset: 512K of flash at
// physical 00000h and 512K of RAM at 80000h behind the Z180's MMU, with
// ASCI0 bridged to the host's line.  The internal I/O starts at 00h like
// any Z180's; the ROM moves it (to C0h on an SC126).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "firmware_board.h"
#include "z180.h"

namespace qxemu {

class Z180Machine : public FirmwareTarget, private Z180Bus {
 public:
  static constexpr std::uint32_t kFlashSize = 0x80000, kRamBase = 0x80000;
  // The SC126's CPU clock.
  static constexpr std::uint64_t kClockHz = 18432000;

  explicit Z180Machine(std::uint64_t byte_cycles);

  // The image at physical 0; false when it is larger than the flash.
  bool LoadRom(const std::vector<std::uint8_t>& bytes);

  void RunUntil(std::uint64_t until) override;
  void Nmi() override { cpu_.Nmi(); }
  std::uint64_t cycles() const override { return cpu_.cycles(); }
  void Receive(std::uint8_t byte) override { cpu_.io().asci(0).Receive(byte); }
  std::optional<std::uint8_t> TakeSent() override { return cpu_.io().asci(0).TakeSent(); }
  std::vector<std::uint8_t> Image() const override;

 private:
  std::uint8_t Read(std::uint32_t physical) const override { return memory_[physical]; }
  // The flash takes no writes from the CPU.
  void Write(std::uint32_t physical, std::uint8_t value) override {
    if (physical >= kRamBase) memory_[physical] = value;
  }
  std::uint8_t In(std::uint16_t port) override { return latches_[port & 0xFF]; }
  void Out(std::uint16_t port, std::uint8_t value) override { latches_[port & 0xFF] = value; }

  std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(Z180Mmu::kPhysicalSize, 0);
  std::array<std::uint8_t, 256> latches_;
  Z180 cpu_;
};

}  // namespace qxemu
