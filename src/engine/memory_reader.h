// Target memory as engine components read it: a count of bytes at an
// address, or the reason they could not be read.
#pragma once

#include <cstdint>

#include "engine/outcome.h"
#include "base/target_address.h"

namespace quarx {

class MemoryReader {
 public:
  virtual ~MemoryReader() = default;
  virtual Done Read(TargetAddress address, std::uint8_t* out, unsigned count) = 0;
};

}  // namespace quarx
