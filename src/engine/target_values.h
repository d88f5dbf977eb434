// The values and memory of the target being debugged, as the engine's
// components read them: terms through the expression evaluator (registers
// and symbols included), memory through the link.  Failures carry the
// message of their status.
#pragma once

#include "engine/condition.h"

namespace quarx {

class Debugger;

class TargetValues : public ValueServices {
 public:
  explicit TargetValues(Debugger& d) : d_(d) {}
  Outcome<TargetAddress> Term(std::string_view text) override;
  Done Read(TargetAddress address, std::uint8_t* out, unsigned count) override;

 private:
  Debugger& d_;
};

}  // namespace quarx
