/*
 * Models the board's memory and I/O ports. Reads and writes go through Cell, which picks
 * MMU-mapped memory if an MMU is attached, then the paged window, then flat RAM. Write and
 * PhysicalWrite leave ROM unchanged, while Load skips that check so ROM can be filled. Keys wait
 * in a queue until the program reads the data port, and its output collects until
 * TakeConsoleOutput; with an MMU attached, these ports are plain latches.
 */
#include "board.h"

namespace qxemu {

Board::Board(WindowConfig window, RangeConfig rom, ConsoleConfig console)
    : window_(window), rom_(rom), console_(console), ram_(0x10000, 0) {
  // Both window bounds are inclusive, hence the + 1: 8000h-BFFFh with 4 pages takes 10000h bytes.
  if (window_.Present()) pages_.assign(std::size_t(window_.high - window_.low + 1) * window_.pages, 0);
  // An unconnected data bus reads all ones.
  latches_.fill(0xFF);
}

const std::uint8_t* Board::Cell(std::uint8_t page, std::uint16_t offset) const {
  if (mmu_) return &ram_[mmu_->Physical(offset)];
  if (window_.Present() && offset >= window_.low && offset <= window_.high) {
    // Pages beyond those fitted repeat the fitted ones, as with a bank latch
    // whose upper bits are not decoded.
    std::size_t size = window_.high - window_.low + 1;
    // With that window and 4 pages, page 5 offset 8010h becomes page 1, index 4010h.
    return &pages_[(page % window_.pages) * size + (offset - window_.low)];
  }
  return &ram_[offset];
}

std::uint8_t* Board::Cell(std::uint8_t page, std::uint16_t offset) {
  return const_cast<std::uint8_t*>(static_cast<const Board*>(this)->Cell(page, offset));
}

std::uint8_t Board::Read(std::uint8_t page, std::uint16_t offset) const { return *Cell(page, offset); }

bool Board::Writable(std::uint16_t offset) const {
  if (!mmu_) return !rom_.Contains(offset);
  std::uint32_t physical = mmu_->Physical(offset);
  // The range test must come first, because the cast drops upper bits: 12000h would be checked as
  // 2000h.
  return physical > 0xFFFF || !rom_.Contains(static_cast<std::uint16_t>(physical));
}

void Board::AttachMmu(const Z180Mmu& mmu) {
  // Only a pointer is kept, so the MMU must outlive its use here. Growing ram_ preserves what was
  // loaded before.
  mmu_ = &mmu;
  ram_.resize(Z180Mmu::kPhysicalSize, 0);
}

void Board::PhysicalWrite(std::uint32_t address, std::uint8_t value) {
  if (address <= 0xFFFF && rom_.Contains(static_cast<std::uint16_t>(address))) return;
  ram_[address] = value;
}

bool Board::Write(std::uint8_t page, std::uint16_t offset, std::uint8_t value) {
  if (!Writable(offset)) return false;
  *Cell(page, offset) = value;
  return true;
}

void Board::Load(std::uint8_t page, std::uint16_t offset, std::uint8_t value) {
  // With a Z180 a HEX file's upper address bits reach all of physical
  // memory.
  if (mmu_) {
    // The mask wraps high addresses, which relies on kPhysicalSize being a power of two.
    ram_[((std::uint32_t(page) << 16) | offset) & (Z180Mmu::kPhysicalSize - 1)] = value;
    return;
  }
  *Cell(page, offset) = value;
}

std::optional<std::uint8_t> Board::TakeKey() {
  if (keys_.empty()) return std::nullopt;
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void Board::SendConsole(std::uint8_t value) {
  // The host would take such a byte for the start of a frame.
  if (value >= 0xF0) {
    ++dropped_console_bytes_;
    return;
  }
  console_out_.push_back(static_cast<char>(value));
  ++console_bytes_;
}

std::uint8_t Board::PortIn(std::uint16_t port) {
  std::uint8_t low = port & 0xFF;
  if (mmu_) return latches_[low];
  if (low == console_.data_port) return TakeKey().value_or(0);
  // The cast wraps the port number: data port FFh puts status at 00h.
  if (low == std::uint8_t(console_.data_port + 1)) {
    if (keys_.empty()) ++empty_polls_;
    return kConsoleCanSend | (keys_.empty() ? 0 : kConsoleKeyWaiting);
  }
  return latches_[low];
}

void Board::PortOut(std::uint16_t port, std::uint8_t value) {
  std::uint8_t low = port & 0xFF;
  if (mmu_) {
    latches_[low] = value;
    return;
  }
  if (low == console_.data_port) return SendConsole(value);
  if (low == std::uint8_t(console_.data_port + 1)) return;  // the status port has nothing to set
  latches_[low] = value;
}

std::string Board::TakeConsoleOutput() {
  std::string out;
  out.swap(console_out_);
  return out;
}

bool Board::PushKey(std::uint8_t key) {
  // A full queue refuses the new key and keeps the older ones.
  if (keys_.size() >= kKeyQueueLimit) {
    ++dropped_keys_;
    return false;
  }
  keys_.push_back(key);
  return true;
}

unsigned Board::TakeEmptyPolls() {
  unsigned n = empty_polls_;
  empty_polls_ = 0;
  return n;
}

// The parts follow each other without markers: the 64K CPU view, all of ram_ if an MMU is
// attached, then the window pages.
std::vector<std::uint8_t> Board::Image() const {
  std::vector<std::uint8_t> image(0x10000);
  for (unsigned a = 0; a < 0x10000; ++a) image[a] = CpuRead(static_cast<std::uint16_t>(a));
  if (mmu_) image.insert(image.end(), ram_.begin(), ram_.end());
  image.insert(image.end(), pages_.begin(), pages_.end());
  return image;
}

}  // namespace qxemu
