// The reader thread between the client's channel and the adapter.
#include "dap/request_queue.h"

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace quarx::dap {
namespace {

// True if the descriptor becomes ready within ms milliseconds; with 0 it only looks and does not
// wait.
bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

TEST(DapRequestQueue, FramesComeInOrderAndWakeTheRunsWait) {
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  FdSource source(channel[0]);
  RequestQueue queue(source);
  EXPECT_FALSE(queue.Poll());
  EXPECT_FALSE(Readable(queue.WakeDescriptor(), 0));

  const std::string two = FrameMessage("{\"a\":1}") + FrameMessage("{\"b\":2}");
  ASSERT_EQ(::write(channel[1], two.data(), two.size()), static_cast<ssize_t>(two.size()));
  // The bytes pass through the reader thread first, so this needs a real wait; 10 seconds is just
  // an upper bound.
  EXPECT_TRUE(Readable(queue.WakeDescriptor(), 10000));
  EXPECT_EQ(queue.Next().body, "{\"a\":1}");
  EXPECT_EQ(queue.Next().body, "{\"b\":2}");
  EXPECT_FALSE(queue.Poll());
  // Taking the last frame must also clear the wake-up, or a run waiting on this descriptor would
  // wake again with nothing to read.
  EXPECT_FALSE(Readable(queue.WakeDescriptor(), 0));

  ::close(channel[1]);
  EXPECT_EQ(queue.Next().kind, Frame::Kind::kEndOfInput);
  EXPECT_EQ(queue.Next().kind, Frame::Kind::kEndOfInput);  // and stays there
  ::close(channel[0]);
}

TEST(DapRequestQueue, ASessionThatEndsFirstStopsTheReader) {
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  {
    // The inner block destroys the queue before the source it reads from, and both before the pipe
    // is closed. The write end stays open meanwhile, so no end of input comes to release the
    // reader.
    FdSource source(channel[0]);
    RequestQueue queue(source);
    const std::string one = FrameMessage("{}");
    ASSERT_EQ(::write(channel[1], one.data(), one.size()), static_cast<ssize_t>(one.size()));
    EXPECT_EQ(queue.Next().body, "{}");
  }  // the reader waits on an open channel: ending the queue must not hang
  ::close(channel[0]);
  ::close(channel[1]);
}

}  // namespace
}  // namespace quarx::dap
