#include "dap/request_queue.h"

#include <fcntl.h>
#include <unistd.h>

namespace quarx::dap {

RequestQueue::RequestQueue(ByteSource& source, std::size_t limit)
    : source_(source), reader_(source, limit) {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { Read(); });
}

RequestQueue::~RequestQueue() {
  // A session that ends before its input (disconnect) stops the reader.
  source_.Interrupt();
  thread_.join();
  for (int end : wake_)
    if (end >= 0) ::close(end);
}

void RequestQueue::Read() {
  for (;;) {
    Frame frame = reader_.Next();
    const bool last = !frame.Recoverable();
    Push(std::move(frame));
    if (last) return;
  }
}

void RequestQueue::Push(Frame frame) {
  {
    // The wake byte goes with the frame, under the lock, so that taking
    // the last frame also takes every byte: a readable pipe always means
    // a frame waits (a run's wait would spin on a stale byte).
    std::lock_guard lock(mutex_);
    if (!frame.Recoverable()) end_ = frame;
    frames_.push_back(std::move(frame));
    if (wake_[1] >= 0) (void)!::write(wake_[1], "", 1);
  }
  ready_.notify_one();
}

Frame RequestQueue::Next() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [this] { return !frames_.empty() || end_; });
  if (frames_.empty()) return *end_;
  Frame frame = std::move(frames_.front());
  frames_.pop_front();
  char drained;
  if (wake_[0] >= 0 && frames_.empty())
    while (::read(wake_[0], &drained, 1) > 0) {}
  return frame;
}

std::optional<Frame> RequestQueue::Poll() {
  {
    std::lock_guard lock(mutex_);
    if (frames_.empty()) return std::nullopt;
  }
  return Next();
}

}  // namespace quarx::dap
