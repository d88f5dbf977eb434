// The breakpoint table: addresses where a run must stop, kept on the host
// and written into target memory only around a run.  Planting exchanges the
// bytes at each address for the target's breakpoint instruction and keeps
// the replaced bytes in the record; removing exchanges them back.
#pragma once

#include <array>
#include <cstdio>

#include "base/result.h"
#include "base/status.h"
#include "engine/breakpoint_options.h"
#include "target/breakpoint_record.h"
#include "base/target_address.h"

namespace quarx {

class Engine;

// Plants (or, called again, restores) count records through the link.
// When planting fails, however far the target got, target memory is put
// back as it was.  When restoring fails, the target may have been restored
// in part; exchanging the same records again finishes it.  Either way no
// record has changed.  Returns the exchange's status.
Status ExchangeAllOrNothing(Engine& d, int count, BreakpointRecord* records);

class Breakpoints {
 public:
  static constexpr int kMaxBreakpoints = 100;

  explicit Breakpoints(Engine& d) : d_(d) {}

  // Index of the breakpoint at the address, or "No such breakpoint", or
  // "Breakpoint overlaps another" when one lies within BreakpointLength.
  Result<int> FindBreakpoint(TargetAddress address) const;
  // Index of the breakpoint of that number, or "No such breakpoint".
  Result<int> FindBreakpointNumber(int number) const;

  // Plant the whole table before a run and restore it after.
  Status InsertBreakpoints();
  Status RemoveBreakpoints();

  // The Break command's operations (messages included).
  Status Insert(TargetAddress address);
  Status RemoveIndex(int index);
  Status RemoveAll();

  // "B address" lines for a recording, in table order.
  void WriteBreakpointCommands(std::FILE* file);

  int BreakpointCount = 0;
  bool BreakpointsPlanted = false;
  std::array<BreakpointRecord, kMaxBreakpoints> BreakpointTable{};

  // What a breakpoint carries besides its address (condition, count, log
  // text) and its hits so far, by breakpoint number.  A number given to a
  // new breakpoint starts with none.
  struct Extras {
    BreakpointOptions options;
    HitCounter counter;
  };
  Extras& ExtrasOf(int number) { return extras_[number]; }
  const Extras& ExtrasOf(int number) const { return extras_[number]; }

 private:
  // A failed run can leave the table planted; changing the table then
  // first puts the target's bytes back, so none is lost.
  Status Unplant();

  Engine& d_;
  std::array<Extras, kMaxBreakpoints + 1> extras_{};
};

void WriteBreakpointCommands(Engine& d, std::FILE* file);

}  // namespace quarx
