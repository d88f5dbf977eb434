// What the link reports while it exchanges frames, for a front end to show:
// the traffic (when asked for), retries, the target program's console
// bytes, the run time, and the state of a run.  It also asks the front end
// for the keys typed while the target runs.  Every call has a default that
// shows nothing, so a front end takes only what it shows.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/status.h"

namespace quarx {

enum class RunState {
  kRunning,       // a run was sent
  kStillRunning,  // the wait was given up with the target running on
  kUnknown,       // the stop frame was lost and the registers could not be read
};

class LinkObserver {
 public:
  virtual ~LinkObserver() = default;

  // One exchange begins and ends.
  virtual void ExchangeBegins() {}
  virtual void ExchangeEnds() {}

  // The traffic of the exchange, byte by byte, when TrafficWanted says so.
  // TrafficBegins fails the exchange when it cannot show it.
  virtual bool TrafficWanted() { return false; }
  virtual Status TrafficBegins() { return err::kOk; }
  enum class Direction { kSend, kReceive, kStop };
  virtual void TrafficHeading(Direction) {}
  virtual void TrafficByte(std::uint8_t) {}
  virtual void TrafficEnds() {}

  // An attempt failed; left attempts remain, counting this one.
  virtual void Retry(int /*left*/, const Status& /*why*/) {}

  // A byte of the target program's console output.
  virtual void ConsoleByte(std::uint8_t) {}
  // While a run goes on, after each silence; and once at its end when it
  // took longer than a silence.  ticks count 18.2 a second.
  virtual void RunGoesOn(std::uint32_t /*ticks*/) {}
  virtual void RunTook(std::uint32_t /*ticks*/) {}
  virtual void RunStateChanged(RunState) {}
  // A line for the user about what the link does ("Re-reading target
  // registers").
  virtual void Note(std::string_view) {}

  // The next key typed while the target runs (0: none), which goes to it.
  virtual int TypedKey() { return 0; }
  // A descriptor whose input ends a run's wait for a byte (-1: none).
  virtual int WakeDescriptor() { return -1; }
  // Called while waiting for bytes, so a front end can bring its screen up
  // to date now and then.
  virtual void Waiting() {}

  // The target was left running and sends nothing: true when the user says
  // it has been stopped (by its NMI or reset button).
  virtual bool ConfirmStopped() { return false; }
};

}  // namespace quarx
