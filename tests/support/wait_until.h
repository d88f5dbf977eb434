// Waiting for another process or thread to get somewhere: the one way the
// tests wait, on the condition itself, checked at a short interval, with a
// bound far above the time it needs so that a condition that never comes
// fails the test instead of hanging it.  (A bound is a failure, never a
// measurement.)
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace quarx::testing {

inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(10);
inline constexpr std::chrono::milliseconds kWaitPoll = std::chrono::milliseconds(10);

// Checks holds() until it is true (true) or the limit has passed (false).
template <typename Predicate>
bool WaitUntil(Predicate holds, std::chrono::milliseconds limit = kWaitLimit,
               std::chrono::milliseconds poll = kWaitPoll) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(poll);
  }
}

// The exit status a shell wrote to file ("echo $? > file") once it is
// there, or -1 when it is not within the limit.
inline int WaitForStatusFile(const std::filesystem::path& file,
                             std::chrono::milliseconds limit = kWaitLimit) {
  int status = -1;
  WaitUntil(
      [&] {
        std::ifstream in(file);
        int written;
        if (!(in >> written)) return false;  // not yet there, or not yet written
        status = written;
        return true;
      },
      limit);
  return status;
}

}  // namespace quarx::testing
