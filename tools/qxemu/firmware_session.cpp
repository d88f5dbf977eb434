#include "firmware_session.h"

#include <array>
#include <cstdio>
#include <chrono>
#include <thread>
#include <vector>

#include "signals.h"
#include "summary.h"

namespace qxemu {
namespace {

// The CPU runs in slices of a tenth of a millisecond, short enough that a
// byte time at 115200 baud (87 us) is kept.
constexpr std::uint64_t kSlicesPerSecond = 10000;
// Bytes taken from the pty ahead of the line; the rest wait in the kernel.
constexpr std::size_t kHostAhead = 512;

}  // namespace

FirmwareSession::FirmwareSession(Pty& pty, FirmwareTarget& machine, LineTiming timing, ReportFiles reports,
                                 const FaultPlan& faults)
    : pty_(pty),
      machine_(machine),
      timing_(timing),
      to_chip_(timing),
      reports_(std::move(reports)),
      line_(
          faults, [this](const std::vector<std::uint8_t>& bytes) { pty_.WriteAll(bytes, SignalFlags::quit); },
          [this] { return pty_.SendBreak() == 0; }),
      start_(std::chrono::steady_clock::now()) {}

void FirmwareSession::ReadHost() {
  std::array<std::uint8_t, 256> buffer;
  while (to_chip_.Size() < kHostAhead) {
    std::size_t n = pty_.Read(buffer);
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
      to_chip_.Push(buffer[i]);
      line_.FromHost(buffer[i]);
    }
  }
}

void FirmwareSession::DeliverToChip() {
  std::uint8_t byte;
  while (to_chip_.Take(machine_.cycles(), byte)) machine_.Receive(byte);
}

void FirmwareSession::SendToHost() {
  std::vector<std::uint8_t> bytes;
  while (std::optional<std::uint8_t> byte = machine_.TakeSent()) bytes.push_back(*byte);
  if (!bytes.empty()) line_.FromBoard(bytes);
}

// The CPU keeps to its own clock: when it has run ahead of the host's, the
// loop sleeps until the host catches up (at most a slice).
void FirmwareSession::WaitForWallClock() {
  auto due = start_ + std::chrono::nanoseconds(machine_.cycles() * 1000000000ull / timing_.clock_hz);
  std::this_thread::sleep_until(due);
}

int FirmwareSession::Serve() {
  const std::uint64_t slice = timing_.clock_hz / kSlicesPerSecond;
  while (!SignalFlags::quit) {
    if (SignalFlags::dump) WriteReports(false);
    if (SignalFlags::nmi) {
      SignalFlags::nmi = 0;
      machine_.Nmi();
    }
    ReadHost();
    std::uint64_t end = machine_.cycles() + slice;
    while (machine_.cycles() < end) {
      DeliverToChip();
      machine_.RunUntil(std::min(end, machine_.cycles() + timing_.ByteCycles() / 4));
      SendToHost();
    }
    WaitForWallClock();
  }
  return 0;
}

void FirmwareSession::WriteReports(bool at_exit) {
  SignalFlags::dump = 0;
  line_.summary().line = pty_.Settings();
  WriteReportFiles(reports_.summary, reports_.dump, line_.summary(), machine_.Image(), at_exit);
}

}  // namespace qxemu
