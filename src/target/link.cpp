// The link's operations: building request frames, splitting transfers into
// what one frame carries, and checking the replies.  How a frame reaches the
// target is the transport's business.
#include "target/link.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "target/requests.h"
#include "target/serial_termios.h"
#include "target/serial_transport.h"
#include "target/simulation_target.h"

namespace quarx {
namespace {

void PutWord(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

Link::Link() : observer_(&quiet_) {}

Link::~Link() { LinkClose(); }

Status Link::LinkOpen(int port, unsigned baud, std::string* reason) {
  LinkClose();
  // A freshly opened link has heard from no target yet.
  ProcessorType = 0;
  BufferSize = 128;
  BreakpointLength = 1;
  BreakpointBytes = {};
  MappedLow = MappedHigh = 0;
  TargetCpu = Cpu::kEither;

  if (port == 0) {
    auto simulation = SimulationTarget::Create(simulatedRun_);
    if (simulation == nullptr) return err::kOutOfMemory;
    UseTransport(std::move(simulation), true);
    return kLinkSimulation;
  }
  if (port < 1 || port > 4) {
    if (reason != nullptr)
      *reason = "COM" + std::to_string(port) +
                " is no port (COM0 is the built-in simulation, COM1 to COM4 serial ports)";
    return err::kCantInitComm;
  }
  auto serial = std::make_unique<TermiosSerialPort>(hooks);
  SerialOpened opened = serial->SerialOpen(port - 1, baud);
  if (opened.kind == kSerialFailed) {
    if (reason != nullptr) *reason = std::move(opened.error);
    return err::kCantInitComm;
  }
  // The limits of an exchange follow the rate the line really runs at.
  const unsigned rate = 115200u / static_cast<unsigned>(BaudDivisor(baud));
  UseTransport(std::make_unique<SerialTransport>(*this, std::move(serial), rate), false);
  return static_cast<Status>(opened.kind);
}

void Link::LinkClose() {
  cache_.DropAll();
  transport_.reset();
  simulation_ = false;
  targetRunning_ = stopUnconfirmed_ = false;
}

void Link::UseTransport(std::unique_ptr<Transport> transport, bool simulation) {
  cache_.DropAll();
  transport_ = std::move(transport);
  simulation_ = simulation;
}

std::string Link::TakeTargetInfo(const std::uint8_t* info, int length) {
  // Zero-padded copy, so a short or unterminated record reads as zeros.
  std::uint8_t b[2 * kMaxFrameData + 16] = {};
  std::memcpy(b, info, static_cast<std::size_t>(std::clamp(length, 0, kMaxFrameData)));
  cache_.DropAll();  // the window may have moved
  ProcessorType = b[0];
  BufferSize = b[1];
  MappedLow = static_cast<std::uint16_t>(b[3] | b[4] << 8);
  MappedHigh = static_cast<std::uint16_t>(b[5] | b[6] << 8);
  BreakpointLength = b[7];
  for (int i = 0; i < std::min(BreakpointLength, 4); ++i) BreakpointBytes[i] = b[8 + i];
  const char* name = reinterpret_cast<const char*>(b + 8 + BreakpointLength);
  std::string text(name, strnlen(name, sizeof b - 8 - BreakpointLength));
  TargetCpu = CpuNamedIn(text);
  return text;
}

Status Link::Transact(int attempts) {
  if (transport_ == nullptr) return err::kCantInitComm;
  // Before the first attempt: a write may land even when its reply is lost.
  cache_.DropFor(txFrame);
  Status status = transport_->Exchange(txFrame, rxFrame, attempts);
  if (status == err::kAborted) abandoned_ = true;
  return status;
}

Status Link::Recover() {
  std::function<Status()> recover = std::move(recovery_);
  recovery_ = nullptr;
  const Frame request = txFrame;  // the recovery's own exchanges use txFrame
  const Status status = recover();
  txFrame = request;
  return status;
}

Status Link::AwaitStoppedTarget() {
  if (transport_ != nullptr && transport_->TakeStopFrame()) {
    targetRunning_ = false;
    return err::kOk;
  }
  if (!observer_->ConfirmStopped())
    return Status::Text("Target still running: stop it with its NMI or reset button");
  // After an NMI its stop frame may be on its way; a reset sends none.
  transport_->TakeStopFrame();
  targetRunning_ = false;
  stopUnconfirmed_ = true;
  return err::kOk;
}

Status Link::Request(std::uint8_t code) {
  if (targetRunning_)
    if (Status status = AwaitStoppedTarget(); status != err::kOk) return status;
  if (recovery_ && code != req::kGetStatus && code != req::kRun)
    if (Status status = Recover(); status != err::kOk) return status;
  txFrame.code = code;
  Status status = Transact(RequestAttempts(code));
  // A target that does not answer although the user stopped it may not be
  // stopped at all: keep asking before the next request.
  if (stopUnconfirmed_ && status != err::kOk && status != err::kAborted) targetRunning_ = true;
  stopUnconfirmed_ = false;
  if (status == err::kOk && rxFrame.code != code) status = err::kBadResponse;
  return status;
}

Status Link::GetTargetStatus(std::uint8_t* info, int* length) {
  txFrame.length = 0;
  Status status = Request(req::kGetStatus);
  if (status != err::kOk) return status;
  std::memcpy(info, rxFrame.data, rxFrame.length);
  *length = rxFrame.length;
  return err::kOk;
}

Status Link::ReadTargetMemory(std::uint8_t* dest, unsigned count, TargetAddress address) {
  if (count == 0) return err::kOk;
  if (!IsOpen()) return err::kCantInitComm;
  // A target that can send no data at all cannot be read.
  if (BufferSize < 1) return err::kBadResponse;
  // Until a stopped target has been put right, memory is only read from it.
  const bool cached = !targetRunning_ && !RecoveryArmed();
  std::uint16_t offset = address.offset;
  while (count > 0) {
    const int n = static_cast<int>(std::min<unsigned>(count, static_cast<unsigned>(BufferSize)));
    const std::uint8_t page = WirePage({address.page, offset});
    if (!cached || !cache_.Get(page, offset, dest, static_cast<unsigned>(n))) {
      txFrame.data[0] = page;
      PutWord(txFrame.data + 1, offset);
      txFrame.data[3] = static_cast<std::uint8_t>(n);
      txFrame.length = 4;
      Status status = Request(req::kReadMem);
      if (status != err::kOk) return status;
      if (rxFrame.length != n) return err::kBadResponse;
      std::memcpy(dest, rxFrame.data, static_cast<std::size_t>(n));
      if (cached) cache_.Put(page, offset, dest, static_cast<unsigned>(n));
    }
    dest += n;
    count -= static_cast<unsigned>(n);
    offset = static_cast<std::uint16_t>(offset + n);
  }
  return err::kOk;
}

Status Link::WriteTargetMemory(const std::uint8_t* src, unsigned count, TargetAddress address) {
  if (count == 0) return err::kOk;
  if (!IsOpen()) return err::kCantInitComm;
  // The page and offset take 3 of the frame's data bytes; a target whose
  // buffer holds no more than that cannot be written.
  const int chunk = BufferSize - 3;
  if (chunk < 1) return err::kTargetWriteFailure;
  std::uint16_t offset = address.offset;
  while (count > 0) {
    const int n = static_cast<int>(std::min<unsigned>(count, static_cast<unsigned>(chunk)));
    txFrame.data[0] = WirePage({address.page, offset});
    PutWord(txFrame.data + 1, offset);
    std::memcpy(txFrame.data + 3, src, static_cast<std::size_t>(n));
    txFrame.length = static_cast<std::uint8_t>(n + 3);
    Status status = Request(req::kWriteMem);
    if (status != err::kOk) return status;
    if (rxFrame.length != 1 || rxFrame.data[0] != 0) return err::kTargetWriteFailure;
    src += n;
    count -= static_cast<unsigned>(n);
    offset = static_cast<std::uint16_t>(offset + n);
  }
  return err::kOk;
}

Status Link::ReadRegisters(RegisterBlock& block) {
  txFrame.length = 0;
  Status status = Request(req::kReadRegs);
  if (status != err::kOk) return status;
  // A reply longer than the block is not ours to interpret; keep the block.
  if (rxFrame.length <= RegisterBlockSize) std::memcpy(block.data(), rxFrame.data, rxFrame.length);
  return err::kOk;
}

Status Link::WriteRegisters(RegisterBlock& block) {
  if (ProcessorType != ModuleProcessorType) return err::kTargetTypeMismatch;
  std::memcpy(txFrame.data, block.data(), RegisterBlockSize);
  txFrame.length = RegisterBlockSize;
  Status status = Request(req::kWriteRegs);
  if (status != err::kOk) return status;
  // Some monitors answer with the block as they now hold it.
  if (rxFrame.length > 1 && rxFrame.length <= RegisterBlockSize)
    std::memcpy(block.data(), rxFrame.data, rxFrame.length);
  return err::kOk;
}

Status Link::RunTarget(RegisterBlock& block) {
  if (ProcessorType != ModuleProcessorType) return err::kTargetTypeMismatch;
  if (!IsOpen()) return err::kCantInitComm;
  observer_->RunStateChanged(RunState::kRunning);
  txFrame.length = 0;
  stopFrameLost_ = false;
  Status status = Request(req::kRun);
  if (status == err::kOk) {
    std::memcpy(block.data(), rxFrame.data, std::min<int>(rxFrame.length, RegisterBlockSize));
    return status;
  }
  if (status == err::kAborted) {
    // Only the wait was given up: the target did not answer the stop.
    targetRunning_ = true;
    observer_->RunStateChanged(RunState::kStillRunning);
    return status;
  }
  // The stop frame was lost or garbled: show the target's real state.
  observer_->Note("Re-reading target registers");
  transport_->DiscardInput(2, 3);
  status = ReadRegisters(block);
  if (status != err::kOk) observer_->RunStateChanged(RunState::kUnknown);
  stopFrameLost_ = status == err::kOk;
  return status;
}

Status Link::ExchangeBreakpointBytes(int count, BreakpointRecord* records) {
  if (count <= 0) return err::kOk;
  if (!IsOpen()) return err::kCantInitComm;
  // A record keeps 4 bytes, and a breakpoint of no bytes cannot be planted.
  const int length = BreakpointLength;
  if (length < 1 || length > 4) return err::kTargetWriteFailure;
  const int per = BufferSize / (4 * length);
  if (per == 0) return err::kTargetWriteFailure;

  for (int first = 0; first < count; first += per) {
    const int n = std::min(per, count - first);
    BreakpointRecord* group = records + first;
    std::uint8_t* out = txFrame.data;
    for (int r = 0; r < n; ++r)
      for (int k = 0; k < length; ++k) {
        const TargetAddress at{group[r].address.page,
                               static_cast<std::uint16_t>(group[r].address.offset + k)};
        *out++ = WirePage(at);
        PutWord(out, at.offset);
        out += 2;
        *out++ = group[r].bytes[k];
      }
    txFrame.length = static_cast<std::uint8_t>(out - txFrame.data);
    Status status = Request(req::kSetBytes);
    if (status != err::kOk) return status;

    const int expected = n * length;
    if (rxFrame.length == expected) {
      const std::uint8_t* in = rxFrame.data;
      for (int r = 0; r < n; ++r)
        for (int k = 0; k < length; ++k) group[r].bytes[k] = *in++;
      continue;
    }
    // A short reply counts the bytes written before the write that failed.
    if (rxFrame.length > expected) return err::kBadResponse;
    const BreakpointRecord& failed = group[rxFrame.length / length];
    const int k = rxFrame.length % length;
    char text[64];
    std::snprintf(text, sizeof text, "Byte write of %02X failed at %02X:%04X", failed.bytes[k],
                  failed.address.page, (failed.address.offset + k) & 0xFFFF);
    return Status::Text(text);
  }
  return err::kOk;
}

Status Link::ReadPort(std::uint16_t port, std::uint8_t* value) {
  PutWord(txFrame.data, port);
  txFrame.length = 2;
  Status status = Request(req::kPortIn);
  if (status != err::kOk) return status;
  if (rxFrame.length < 1) return err::kBadResponse;
  *value = rxFrame.data[0];
  return err::kOk;
}

Status Link::WritePort(std::uint16_t port, std::uint8_t value) {
  PutWord(txFrame.data, port);
  txFrame.data[2] = value;
  txFrame.length = 3;
  Status status = Request(req::kPortOut);
  if (status != err::kOk) return status;
  if (rxFrame.length < 1) return err::kBadResponse;
  return rxFrame.data[0] == 0 ? err::kOk : err::kTargetWriteFailure;
}

}  // namespace quarx
