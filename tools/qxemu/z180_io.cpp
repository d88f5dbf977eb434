#include "z180_io.h"

namespace qxemu {
namespace {

// What each internal register reads after reset.  The emulated ones start
// here too; the others keep these values whatever the program writes.
constexpr std::uint8_t kResetValues[Z180Io::kRegisters] = {
    0x10, 0x00, 0x07, 0x07, 0x02, 0x02, 0x00, 0x00,  // 00 CNTLA0/1 CNTLB0/1 STAT0/1 TDR0/1
    0x00, 0x00, 0x0F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // 08 RDR0/1 CNTR TRDR TMDR0 RLDR0
    0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // 10 TCR - ASEXT0/1 TMDR1 RLDR1
    0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x00,  // 18 FRC - ASTC0 ASTC1 CMR CCR
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 20 SAR0 DAR0 BCR0L/H
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 28 MAR1 IAR1 BCR1L/H
    0x30, 0xC1, 0xF0, 0x00, 0x39, 0xFF, 0xFC, 0xFF,  // 30 DSTAT DMODE DCNTL IL ITC - RCR -
    0x00, 0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F,  // 38 CBR BBR CBAR - - - OMCR ICR
};

constexpr unsigned kAsciRegisterSpan = 2;  // channel 0 at even, channel 1 at odd registers

// Interrupt vectors' low bytes, below IL's top three bits.
constexpr std::uint8_t kVectorPrt0 = 0x04, kVectorAsci0 = 0x0E, kVectorAsci1 = 0x10;

}  // namespace

Z180Io::Z180Io(std::uint64_t asci_byte_cycles)
    : asci_{Asci(kResetValues[z180reg::kCntla0], asci_byte_cycles),
            Asci(kResetValues[z180reg::kCntla1], asci_byte_cycles)} {}

std::uint8_t Z180Io::In(std::uint8_t reg) {
  using namespace z180reg;
  reg &= kRegisters - 1;
  switch (reg) {
    case kCntla0: case kCntla1: return asci_[reg % kAsciRegisterSpan].cntla();
    case kCntlb0: case kCntlb1: return asci_[reg % kAsciRegisterSpan].cntlb;
    case kStat0: case kStat1: return asci_[reg % kAsciRegisterSpan].Stat();
    case kTdr0: case kTdr1: return 0xFF;  // TDR is write-only
    case kRdr0: case kRdr1: return asci_[reg % kAsciRegisterSpan].ReadRdr();
    case kAsext0: return asci_[0].asext;
    case kAsext1: return asci_[1].asext;
    case kTmdr0l: case kTmdr0h: case kRldr0l: case kRldr0h: case kTcr: return ReadPrt(reg);
    case kIl: return il_;
    case kItc: return itc_;
    case kCbr: return mmu_.cbr;
    case kBbr: return mmu_.bbr;
    case kCbar: return mmu_.cbar;
    case kIcr: return icr_;
    default: return kResetValues[reg];
  }
}

void Z180Io::Out(std::uint8_t reg, std::uint8_t value) {
  using namespace z180reg;
  reg &= kRegisters - 1;
  switch (reg) {
    case kCntla0: case kCntla1: asci_[reg % kAsciRegisterSpan].set_cntla(value); break;
    case kCntlb0: case kCntlb1: asci_[reg % kAsciRegisterSpan].cntlb = value; break;
    case kStat0: case kStat1: asci_[reg % kAsciRegisterSpan].set_stat(value); break;
    case kTdr0: case kTdr1: asci_[reg % kAsciRegisterSpan].WriteTdr(value); break;
    case kAsext0: asci_[0].asext = value; break;
    case kAsext1: asci_[1].asext = value; break;
    case kTmdr0l: case kTmdr0h: case kRldr0l: case kRldr0h: case kTcr: WritePrt(reg, value); break;
    case kIl: il_ = value & 0xE0; break;
    case kItc:
      // TRAP can only be cleared, UFO only read; ITE0-2 are the enables.
      itc_ = std::uint8_t((itc_ & (value | ~kTrap) & (kTrap | kUfo)) | 0x38 | (value & 0x07));
      break;
    case kCbr: mmu_.cbr = value; break;
    case kBbr: mmu_.bbr = value; break;
    case kCbar: mmu_.cbar = value; break;
    case kIcr: icr_ = std::uint8_t((value & 0xE0) | 0x1F); break;
    default: break;  // not emulated: reads keep the reset value
  }
}

std::uint8_t Z180Io::ReadPrt(std::uint8_t reg) {
  using namespace z180reg;
  switch (reg) {
    case kTcr: tcr_read_ = true; return tcr_;
    case kRldr0l: return rldr0_ & 0xFF;
    case kRldr0h: return rldr0_ >> 8;
    default:
      if (tcr_read_) tcr_ &= std::uint8_t(~kTif0);
      tcr_read_ = false;
      return reg == kTmdr0l ? tmdr0_ & 0xFF : tmdr0_ >> 8;
  }
}

void Z180Io::WritePrt(std::uint8_t reg, std::uint8_t value) {
  using namespace z180reg;
  switch (reg) {
    case kTmdr0l: tmdr0_ = std::uint16_t((tmdr0_ & 0xFF00) | value); break;
    case kTmdr0h: tmdr0_ = std::uint16_t((tmdr0_ & 0x00FF) | value << 8); break;
    case kRldr0l: rldr0_ = std::uint16_t((rldr0_ & 0xFF00) | value); break;
    case kRldr0h: rldr0_ = std::uint16_t((rldr0_ & 0x00FF) | value << 8); break;
    default: tcr_ = std::uint8_t((tcr_ & 0xC0) | (value & 0x3F)); break;  // TIF0/TIF1 are read-only
  }
}

void Z180Io::Advance(std::uint64_t now) {
  for (Asci& channel : asci_) channel.Advance(now);
  if (now <= prt_clock_) return;
  std::uint64_t ticks = (now - prt_clock_) / kPrtPrescale;
  prt_clock_ += ticks * kPrtPrescale;
  if (!(tcr_ & kTde0)) return;
  // TMDR0 counts down to 0, sets TIF0 there and reloads from RLDR0 on the
  // next count.
  while (ticks > 0) {
    if (tmdr0_ == 0) {
      tmdr0_ = rldr0_;
      --ticks;
      continue;
    }
    std::uint64_t step = ticks < tmdr0_ ? ticks : tmdr0_;
    tmdr0_ = std::uint16_t(tmdr0_ - step);
    ticks -= step;
    if (tmdr0_ == 0) tcr_ |= kTif0;
  }
}

std::optional<std::uint8_t> Z180Io::PendingVector() const {
  std::uint8_t high = il_ & 0xE0;
  if ((tcr_ & kTif0) && (tcr_ & kTie0)) return high | kVectorPrt0;
  if (asci_[0].InterruptRequest()) return high | kVectorAsci0;
  if (asci_[1].InterruptRequest()) return high | kVectorAsci1;
  return std::nullopt;
}

bool Z180Io::CanInterrupt() const {
  bool prt0 = (tcr_ & kTie0) && (tcr_ & kTde0);
  return prt0 || asci_[0].InterruptsEnabled() || asci_[1].InterruptsEnabled();
}

void Z180Io::RaiseTrap(bool third_byte) {
  itc_ = std::uint8_t((itc_ & ~kUfo) | kTrap | (third_byte ? kUfo : 0));
}

}  // namespace qxemu
