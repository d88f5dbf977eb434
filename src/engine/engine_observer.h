// What the engine reports to a front end: the registers changed, the
// target stopped, a breakpoint came or went, the watches were read.  Its
// text (messages such as "Inserted breakpoint #1") goes to the engine's
// TextSink.  Every call has a default that does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/target_address.h"

namespace quarx {

// Why a stop came, as far as the engine knows.
enum class StopCause {
  kBreakpoint,  // at a breakpoint of the table
  kStep,        // a Step or Next ended where it should
  kTarget,      // the target's own reason: its stop state says which
};

struct StopEvent {
  StopCause cause = StopCause::kTarget;
  TargetAddress pc;
  std::uint16_t state = 0;  // the register block's stop state
  int breakpoint = -1;      // the table breakpoint's number, or -1
};

// One watch as it was read.
struct WatchValue {
  int index = 0;     // in the watch table
  char window = 0;   // 'd' data window, 'r' beside the registers
  std::string name;  // its address as a symbol where one fits
  std::vector<std::string> elements;  // each element as its format shows it
};

class EngineObserver {
 public:
  virtual ~EngineObserver() = default;
  // The register block was read, written or changed (CurrentPC and
  // StopState are up to date).
  virtual void RegistersChanged() {}
  // After every stop of a run or step, with the registers up to date.
  virtual void Stopped(const StopEvent&) {}
  // A breakpoint was set or taken out at the address.
  virtual void BreakpointChanged(TargetAddress) {}
  // The watches to show after a stop or a change of the table; empty when
  // there are none.
  virtual void WatchesRead(const std::vector<WatchValue>&) {}
  // Tracing recorded its count-th instruction (active), or ended.
  virtual void TraceChanged(bool /*active*/, long /*count*/) {}
};

}  // namespace quarx
