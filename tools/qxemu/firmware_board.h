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
  std::uint32_t rom_bytes;  // flat boards: ROM from 0000h up, RAM above it
  bool banked;              // 512K ROM and 512K RAM in 16K pages behind four bank registers
  const char* description;
  bool z180 = false;  // a Z180 board: its MMU maps the memory, ASCI0 is its serial port
};

const BoardMap* FindBoardMap(const std::string& name);
std::string BoardNames();  // "rc2014, rc2014-512k, cpm"

// The memory as the CPU sees it.  On a banked board the 64K are four banks
// of 16K, each showing the physical page its register (ports 78h-7Bh)
// selects once paging is on (port 7Ch); pages 0-31 are ROM, 32-63 RAM.
// Until then every bank shows ROM page 0.
class FirmwareMemory {
 public:
  explicit FirmwareMemory(const BoardMap& map);

  static constexpr std::uint8_t kBankPorts = 0x78, kPagingPort = 0x7C;
  static constexpr std::uint32_t kPage = 0x4000;
  static constexpr std::uint8_t kFirstRamPage = 32;
  // The map a monitor sets up on a banked board, where programs are loaded:
  // ROM page 0, then RAM pages 32, 33 and 34.
  static constexpr std::uint8_t kMonitorMap[4] = {0, 32, 33, 34};

  std::uint8_t Read(std::uint16_t address) const { return bytes_[Physical(address)]; }
  void CpuWrite(std::uint16_t address, std::uint8_t value);
  // The ROM's image at physical 0; a program at a CPU address of the
  // monitor's map.  False when the bytes do not fit.
  bool LoadRom(const std::vector<std::uint8_t>& bytes);
  bool Load(std::uint16_t address, const std::vector<std::uint8_t>& bytes);

  bool OwnsPort(std::uint8_t port) const {
    return banked_ && port >= kBankPorts && port <= kPagingPort;
  }
  void PortOut(std::uint8_t port, std::uint8_t value);

  // The 64K as the CPU sees them now.
  std::vector<std::uint8_t> Image() const;

 private:
  std::uint32_t Physical(std::uint16_t address) const;
  std::uint32_t Physical(std::uint16_t address, const std::uint8_t (&banks)[4]) const;
  bool IsRom(std::uint32_t physical) const;

  bool banked_;
  std::uint32_t rom_end_;
  std::vector<std::uint8_t> bytes_;
  std::uint8_t banks_[4] = {0, 0, 0, 0};
  bool paging_ = false;
};

// What the firmware session drives: a CPU running in CPU clock cycles, with
// the serial port that is bridged to the host's line.
class FirmwareTarget {
 public:
  virtual ~FirmwareTarget() = default;
  // Runs whole instructions until `until` cycles have passed, taking
  // interrupt requests as the CPU accepts them.
  virtual void RunUntil(std::uint64_t until) = 0;
  virtual void Nmi() = 0;
  virtual std::uint64_t cycles() const = 0;
  // A byte from the host, and one whose last bit has left for it.
  virtual void Receive(std::uint8_t byte) = 0;
  virtual std::optional<std::uint8_t> TakeSent() = 0;
  // The 64K as the CPU sees them now.
  virtual std::vector<std::uint8_t> Image() const = 0;
};

// The CPU with the board's memory, its serial chip and a latch behind every
// other port.  Time is counted in CPU clock cycles.
class FirmwareMachine : public FirmwareTarget {
 public:
  FirmwareMachine(FirmwareMemory& memory, SerialChip& chip, std::uint16_t start);
  ~FirmwareMachine();
  FirmwareMachine(const FirmwareMachine&) = delete;
  FirmwareMachine& operator=(const FirmwareMachine&) = delete;

  void RunUntil(std::uint64_t until) override;
  void Nmi() override;
  std::uint64_t cycles() const override { return cycles_; }
  void Receive(std::uint8_t byte) override { chip_.Receive(byte); }
  std::optional<std::uint8_t> TakeSent() override { return chip_.TakeSent(); }
  std::vector<std::uint8_t> Image() const override { return memory_.Image(); }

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
