// What a breakpoint may carry besides its address: a condition, a hit
// count and a log text, as the B command takes them after the address:
//
//   B address [IF condition] [COUNT n | COUNT %n] [LOG "text"]
//   B address RESET
//
// in any order, each at most once, keywords in any letter case.  A hit is
// a time the breakpoint is reached with its condition holding; COUNT n
// stops on the n-th hit and every one after it, COUNT %n on every n-th.
// A breakpoint with a log text prints it on each such stop and goes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/condition.h"
#include "engine/log_message.h"
#include "engine/outcome.h"

namespace quarx {

struct HitCount {
  enum class Kind : std::uint8_t { kEvery, kFrom, kEach };
  Kind kind = Kind::kEvery;  // kEvery: every hit; kFrom: COUNT n; kEach: COUNT %n
  std::uint16_t n = 1;
  friend bool operator==(const HitCount&, const HitCount&) = default;
};

// Whether the hit numbered hits (1 for the first) stops under the rule.
bool HitStops(const HitCount& count, std::uint64_t hits);

struct BreakpointOptions {
  std::vector<Condition> condition;  // empty, or the one condition
  HitCount count;
  std::vector<LogMessage> log;  // empty, or the one log text
  bool reset = false;           // B address RESET: only clear the hit count
  bool Any() const {
    return !condition.empty() || count.kind != HitCount::Kind::kEvery || !log.empty();
  }
  friend bool operator==(const BreakpointOptions&, const BreakpointOptions&) = default;
};

// The options after a breakpoint's address; empty text gives none.
Outcome<BreakpointOptions> ParseBreakpointOptions(std::string_view text);

// " IF ... COUNT ... LOG ..." (with the leading blank), or "" for none: the
// text that parses back to the same options.
std::string WriteBreakpointOptions(const BreakpointOptions& options);

// A breakpoint's hits so far and what the current hit should do.
class HitCounter {
 public:
  enum class Verdict : std::uint8_t { kContinue, kStop, kLog };
  // One arrival at the breakpoint whose condition gave holds.
  Verdict Arrive(const BreakpointOptions& options, bool holds);
  void Reset() { hits_ = 0; }
  std::uint64_t hits() const { return hits_; }

 private:
  std::uint64_t hits_ = 0;
};

}  // namespace quarx
