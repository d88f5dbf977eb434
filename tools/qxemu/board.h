// The hardware of the emulated board other than the CPU: 64 KB of RAM, an
// optional banked window with its pages, an optional read-only range, the
// console device and a plain latch behind every other I/O port.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <optional>
#include <vector>

#include "z180_mmu.h"

namespace qxemu {

struct WindowConfig {
  std::uint16_t low = 0;
  std::uint16_t high = 0;  // 0: the board has no window
  unsigned pages = 0;
  bool Present() const { return high != 0 && pages != 0; }
};

struct RangeConfig {
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  bool present = false;
  bool Contains(std::uint16_t offset) const { return present && offset >= low && offset <= high; }
};

// Console device: a data port and, one above it, a status port.
struct ConsoleConfig {
  std::uint8_t data_port = 0x10;
};

// Status port bits, in the manner of a common serial chip.
inline constexpr std::uint8_t kConsoleKeyWaiting = 0x01;
inline constexpr std::uint8_t kConsoleCanSend = 0x02;

// Keys the host sent while the program ran and the program has not read yet.
inline constexpr std::size_t kKeyQueueLimit = 256;

class Board {
 public:
  Board(WindowConfig window, RangeConfig rom, ConsoleConfig console);

  // What the CPU sees: the window shows the page selected by PG.
  std::uint8_t CpuRead(std::uint16_t offset) const { return Read(page_, offset); }
  void CpuWrite(std::uint16_t offset, std::uint8_t value) { Write(page_, offset, value); }

  // What the monitor sees: the page counts only for offsets inside the window.
  std::uint8_t Read(std::uint8_t page, std::uint16_t offset) const;
  // False when the byte lies in the read-only range and so was not written.
  bool Write(std::uint8_t page, std::uint16_t offset, std::uint8_t value);
  bool Writable(std::uint16_t offset) const;
  // Loading a program ignores the read-only range, as a programmer would.
  void Load(std::uint8_t page, std::uint16_t offset, std::uint8_t value);

  std::uint8_t page() const { return page_; }
  void set_page(std::uint8_t page) { page_ = page; }
  const WindowConfig& window() const { return window_; }

  // Ports are decoded on the low address byte only.
  std::uint8_t PortIn(std::uint16_t port);
  void PortOut(std::uint16_t port, std::uint8_t value);

  // Console bytes written by the program and not yet sent to the host.
  std::string TakeConsoleOutput();
  bool HasConsoleOutput() const { return !console_out_.empty(); }
  // A key from the host; dropped when the program has let the queue fill up.
  bool PushKey(std::uint8_t key);
  // How often the program asked for a key since the last call and found none.
  unsigned TakeEmptyPolls();
  std::size_t dropped_console_bytes() const { return dropped_console_bytes_; }
  std::size_t dropped_keys() const { return dropped_keys_; }
  std::size_t console_bytes() const { return console_bytes_; }

  // The address space as the CPU sees it now, then every page of the window
  // (with a Z180, all of physical memory).
  std::vector<std::uint8_t> Image() const;

  // With a Z180 the memory is 1 MB of physical RAM that the CPU and the
  // monitor see through the MMU, the read-only range is physical, and the
  // console is the CPU's ASCI0 instead of the console ports.
  void AttachMmu(const Z180Mmu& mmu);
  std::uint8_t PhysicalRead(std::uint32_t address) const { return ram_[address]; }
  void PhysicalWrite(std::uint32_t address, std::uint8_t value);
  // The next key the host sent, and a byte the program sends to the host.
  std::optional<std::uint8_t> TakeKey();
  void SendConsole(std::uint8_t value);

 private:
  std::uint8_t* Cell(std::uint8_t page, std::uint16_t offset);
  const std::uint8_t* Cell(std::uint8_t page, std::uint16_t offset) const;

  WindowConfig window_;
  RangeConfig rom_;
  ConsoleConfig console_;
  std::vector<std::uint8_t> ram_;    // 64 KB; its window range lies unused under the pages
  std::vector<std::uint8_t> pages_;  // pages x window size
  std::uint8_t page_ = 0;
  const Z180Mmu* mmu_ = nullptr;
  std::array<std::uint8_t, 256> latches_;
  std::string console_out_;
  std::deque<std::uint8_t> keys_;
  unsigned empty_polls_ = 0;
  std::size_t dropped_console_bytes_ = 0;
  std::size_t dropped_keys_ = 0;
  std::size_t console_bytes_ = 0;
};

}  // namespace qxemu
