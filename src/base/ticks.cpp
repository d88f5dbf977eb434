/*
 * Scales the monotonic clock's milliseconds to ticks in 64 bits, then keeps the low 32: 1000 ms
 * gives 18.
 */
#include "base/ticks.h"

#include <chrono>

namespace quarx {

std::uint32_t Ticks() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  constexpr std::uint64_t kMsPerDay = 86'400'000;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms) * kTicksPerDay / kMsPerDay);
}

}  // namespace quarx
