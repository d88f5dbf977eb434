// The Z180's internal I/O: 64 registers at the base ICR selects (00h after
// reset).  Emulated: ASCI0 and ASCI1, PRT0, the interrupt registers IL and
// ITC, the MMU's CBR, BBR and CBAR, and ICR.  Every other register reads as
// the Z180 sets it at reset and ignores writes (the table in z180_io.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "z180_asci.h"
#include "z180_mmu.h"

namespace qxemu {

namespace z180reg {
inline constexpr std::uint8_t kCntla0 = 0x00, kCntla1 = 0x01, kCntlb0 = 0x02, kCntlb1 = 0x03, kStat0 = 0x04,
                              kStat1 = 0x05, kTdr0 = 0x06, kTdr1 = 0x07, kRdr0 = 0x08, kRdr1 = 0x09,
                              kTmdr0l = 0x0C, kTmdr0h = 0x0D, kRldr0l = 0x0E, kRldr0h = 0x0F, kTcr = 0x10,
                              kAsext0 = 0x12, kAsext1 = 0x13, kIl = 0x33, kItc = 0x34, kCbr = 0x38,
                              kBbr = 0x39, kCbar = 0x3A, kIcr = 0x3F;
}

class Z180Io {
 public:
  static constexpr std::uint8_t kRegisters = 64;
  // ITC bits.
  static constexpr std::uint8_t kTrap = 0x80, kUfo = 0x40;
  // TCR bits of PRT0.
  static constexpr std::uint8_t kTif0 = 0x40, kTie0 = 0x10, kTde0 = 0x01;
  // PRT0 counts once every this many CPU cycles.
  static constexpr unsigned kPrtPrescale = 20;

  explicit Z180Io(std::uint64_t asci_byte_cycles);

  std::uint8_t base() const { return icr_ & 0xC0; }
  // Internal registers answer only with the upper address byte 0.
  bool Owns(std::uint16_t port) const { return (port >> 8) == 0 && (port & 0xC0) == base(); }
  std::uint8_t In(std::uint8_t reg);
  void Out(std::uint8_t reg, std::uint8_t value);

  // Time passes to `now`: PRT0 counts, the ASCIs shift.
  void Advance(std::uint64_t now);
  // The low byte of the vector of the highest-priority internal interrupt
  // being requested, if any.
  std::optional<std::uint8_t> PendingVector() const;
  // Whether any internal source is enabled to interrupt at all.
  bool CanInterrupt() const;

  void RaiseTrap(bool third_byte);
  std::uint8_t itc() const { return itc_; }

  Z180Mmu& mmu() { return mmu_; }
  const Z180Mmu& mmu() const { return mmu_; }
  Asci& asci(unsigned channel) { return asci_[channel]; }

 private:
  std::uint8_t ReadPrt(std::uint8_t reg);
  void WritePrt(std::uint8_t reg, std::uint8_t value);

  Z180Mmu mmu_;
  std::array<Asci, 2> asci_;
  std::uint8_t icr_ = 0x1F;
  std::uint8_t itc_ = 0x39;
  std::uint8_t il_ = 0x00;
  std::uint16_t tmdr0_ = 0xFFFF, rldr0_ = 0xFFFF;
  std::uint8_t tcr_ = 0x00;
  bool tcr_read_ = false;  // TIF0 clears on a read of TMDR0 after one of TCR
  std::uint64_t prt_clock_ = 0;
};

}  // namespace qxemu
