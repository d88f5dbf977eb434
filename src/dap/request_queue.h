// The client's messages, read on a thread of their own, so that requests
// that come while the target runs (pause, disconnect, breakpoints) are
// seen at once: the run's wait watches WakeDescriptor, and the thread that
// answers takes the frames from here.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "dap/byte_stream.h"
#include "dap/framing.h"

namespace quarx::dap {

class RequestQueue {
 public:
  explicit RequestQueue(ByteSource& source, std::size_t limit = FrameReader::kDefaultLimit);
  ~RequestQueue();
  RequestQueue(const RequestQueue&) = delete;
  RequestQueue& operator=(const RequestQueue&) = delete;

  // The next frame, waiting for it.  After the last frame (the end of
  // input or a fatal one), the same end frame again.
  Frame Next();
  // The next frame if one has come.
  std::optional<Frame> Poll();

  // Readable while frames wait (for poll() in a run's wait).
  int WakeDescriptor() const { return wake_[0]; }

 private:
  void Read();
  void Push(Frame frame);

  ByteSource& source_;
  FrameReader reader_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Frame> frames_;
  std::optional<Frame> end_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace quarx::dap
