// The host side of the target protocol: the link settings learned from the
// target, and the operations the rest of the debugger calls to reach it.
// Every operation returns a status; a closed link (no port, for example
// after a failed reopen) fails every target operation with "Can't init comm
// port" and touches no device.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/break_hooks.h"
#include "base/status.h"
#include "base/target_address.h"
#include "target/breakpoint_record.h"
#include "target/cpu.h"
#include "target/frame.h"
#include "target/link_observer.h"
#include "target/memory_cache.h"
#include "target/register_table.h"

namespace quarx {

class Transport;

// Result of LinkOpen for the simulation target and for the two UART kinds.
constexpr int kLinkSimulation = 0;
constexpr int kLinkPlainUart = 1;
constexpr int kLinkFifoUart = 2;

class Link {
 public:
  Link();
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Link settings, taken from the target's TargetInfo by Version; these are
  // the values before any target answered.
  int ProcessorType = 0;
  int BufferSize = 128;
  int BreakpointLength = 1;
  std::array<std::uint8_t, 4> BreakpointBytes{};
  std::uint16_t MappedLow = 0;
  std::uint16_t MappedHigh = 0;
  // The processor the target's name names (kEither: none).
  Cpu TargetCpu = Cpu::kEither;

  // True when the target has a mapped window and the offset lies in it.
  bool OffsetMapped(std::uint16_t offset) const {
    return MappedHigh != 0 && MappedLow <= offset && offset <= MappedHigh;
  }
  // The page byte sent on the wire for an address.
  std::uint8_t WirePage(TargetAddress address) const {
    return OffsetMapped(address.offset) ? address.page : 0;
  }

  // The Ctrl-C hooks: start-up installs one level for the whole run, and
  // each open serial port adds one.
  BreakHooks hooks;

  // Port 0: the simulation target (baud ignored); 1 to 4: COM1 to COM4.
  // Returns kLinkSimulation, kLinkPlainUart, kLinkFifoUart, or a negative
  // status ("Can't init comm port", "Out of memory").  When the port cannot
  // be opened, reason (when given) receives the device and the system's
  // reason.
  Status LinkOpen(int port, unsigned baud, std::string* reason = nullptr);
  void LinkClose();
  bool IsOpen() const { return transport_ != nullptr; }
  bool IsSimulation() const { return simulation_; }

  // Takes over the link settings from a TargetInfo record of length bytes
  // and returns the target's name.  Missing bytes read as 0.
  std::string TakeTargetInfo(const std::uint8_t* info, int length);

  // GET_STATUS: copies the reply data into info (which holds 255 bytes).
  Status GetTargetStatus(std::uint8_t* info, int* length);
  // Served from the memory cache where every byte of a frame is known
  // there (see MemoryCache); what is read is kept.
  Status ReadTargetMemory(std::uint8_t* dest, unsigned count, TargetAddress address);
  // Forgets what the cache holds, for memory changed behind the link's
  // back (a board that a test holds and changes itself).
  void ForgetMemory() { cache_.DropAll(); }
  Status WriteTargetMemory(const std::uint8_t* src, unsigned count, TargetAddress address);
  Status ReadRegisters(RegisterBlock& block);
  Status WriteRegisters(RegisterBlock& block);
  Status RunTarget(RegisterBlock& block);
  Status ExchangeBreakpointBytes(int count, BreakpointRecord* records);
  Status ReadPort(std::uint16_t port, std::uint8_t* value);
  Status WritePort(std::uint16_t port, std::uint8_t value);

  // Work the target must get before anything else once it answers again:
  // an abandoned run leaves breakpoint bytes in its memory, and no read or
  // write may see or overwrite them first.  An armed hook runs before the
  // next request other than GET_STATUS and RUN; when it fails, that request
  // fails with its status.  The hook re-arms itself while it cannot finish.
  void ArmRecovery(std::function<Status()> recover) { recovery_ = std::move(recover); }
  void DisarmRecovery() { recovery_ = nullptr; }
  bool RecoveryArmed() const { return recovery_ != nullptr; }

  // True after a run whose wait was given up (Ctrl-C) while the target ran
  // on, until an exchange is answered again.  Meanwhile a request is sent
  // only once the target's stop frame has come or the user says it was
  // stopped: anything else would reach the program as keys.
  bool TargetRunning() const { return targetRunning_; }
  // True when the last RunTarget lost its stop frame and took the
  // registers from reading them again.
  bool StopFrameLost() const { return stopFrameLost_; }

  // True once an exchange was given up with Ctrl-C, until Forget: a caller
  // that carries on past a failed read (a display, say) still has the
  // command end with "Operation aborted".
  bool Abandoned() const { return abandoned_; }
  void ForgetAbandoned() { abandoned_ = false; }

  // Sends txFrame and receives rxFrame with the given attempts.
  Status Transact(int attempts);
  Frame txFrame;
  Frame rxFrame;

  // Installs a transport directly (tests use a scripted peer this way).
  void UseTransport(std::unique_ptr<Transport> transport, bool simulation);

  // Who is told what the link does (nullptr: nobody).
  void Observe(LinkObserver* observer) { observer_ = observer != nullptr ? observer : &quiet_; }
  LinkObserver& observer() { return *observer_; }
  // What a run of the simulation target does: it has no processor, so its
  // owner moves the program counter (see SimulationTarget).
  void SimulateRunsWith(std::function<void()> run) { simulatedRun_ = std::move(run); }

 private:
  Status Request(std::uint8_t code);
  Status Recover();
  Status AwaitStoppedTarget();
  LinkObserver quiet_;
  LinkObserver* observer_;
  std::function<void()> simulatedRun_;
  std::unique_ptr<Transport> transport_;
  bool simulation_ = false;
  std::function<Status()> recovery_;
  bool targetRunning_ = false;
  bool stopFrameLost_ = false;
  bool stopUnconfirmed_ = false;  // the user said it stopped; no answer yet
  bool abandoned_ = false;
  MemoryCache cache_;
};

}  // namespace quarx
