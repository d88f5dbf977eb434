// Boards whose CPU runs a monitor image of its own behind an emulated
// serial chip, instead of qxemu's built-in monitor: the memory maps of the
// boards qxemu knows, and the machine that runs them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "serial_chip.h"

struct _z80_cpu_context;

namespace qxemu {

struct BoardMap {
  const char* name;
  std::uint32_t rom_bytes;  // ROM from 0000h up; RAM above it
  const char* description;
};

const BoardMap* FindBoardMap(const std::string& name);
std::string BoardNames();  // "rc2014, cpm"

// 64 KB as the CPU sees it: ROM below the board's ROM size, RAM above.
class FirmwareMemory {
 public:
  explicit FirmwareMemory(const BoardMap& map) : rom_end_(map.rom_bytes), bytes_(0x10000, 0) {}
  std::uint8_t Read(std::uint16_t address) const { return bytes_[address]; }
  void CpuWrite(std::uint16_t address, std::uint8_t value) {
    if (address >= rom_end_) bytes_[address] = value;
  }
  // Programming the ROM, or loading RAM before the CPU starts: false when
  // the bytes do not fit below 10000h.
  bool Load(std::uint16_t address, const std::vector<std::uint8_t>& bytes);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::uint32_t rom_end_;
  std::vector<std::uint8_t> bytes_;
};

// The CPU with the board's memory, its serial chip and a latch behind every
// other port.  Time is counted in CPU clock cycles.
class FirmwareMachine {
 public:
  FirmwareMachine(FirmwareMemory& memory, SerialChip& chip, std::uint16_t start);
  ~FirmwareMachine();
  FirmwareMachine(const FirmwareMachine&) = delete;
  FirmwareMachine& operator=(const FirmwareMachine&) = delete;

  // Runs whole instructions until `until` cycles have passed, taking the
  // chip's interrupt requests as the CPU accepts them.
  void RunUntil(std::uint64_t until);
  void Nmi();
  std::uint64_t cycles() const { return cycles_; }

  // Called from the CPU's port callbacks.
  std::uint8_t PortIn(std::uint16_t port);
  void PortOut(std::uint16_t port, std::uint8_t value);
  FirmwareMemory& memory() { return memory_; }
  SerialChip& chip() { return chip_; }

 private:
  FirmwareMemory& memory_;
  SerialChip& chip_;
  _z80_cpu_context* z80_;
  std::uint64_t cycles_ = 0;
  std::vector<std::uint8_t> latches_ = std::vector<std::uint8_t>(256, 0xFF);
};

}  // namespace qxemu
