// The link on its own, with no screen: what it reports to its observer
// while it exchanges frames with a scripted device.
#include <gtest/gtest.h>

#include <memory>

#include "../support/recording_front_end.h"
#include "../support/scripted_port.h"
#include "target/link.h"
#include "target/requests.h"
#include "target/serial_transport.h"

namespace quarx::test {
namespace {

// Joins a Link to a scripted port through a SerialTransport and records what the link tells its
// observer. A test first gives Answer() a function that maps each request to reply bytes, then
// calls one link operation, which sends its frames and reads the queued replies within that call.
// The checks then compare the returned status and data with the retries, notes, console text, run
// states or traffic the observer collected.
class LinkObserved : public ::testing::Test {
 protected:
  LinkObserved() {
    auto owned = std::make_unique<ScriptedPort>();
    // The raw pointer is taken before ownership moves into the transport; it stays usable only
    // while the link keeps that transport.
    port = owned.get();
    link.UseTransport(std::make_unique<SerialTransport>(link, std::move(owned)), false);
    link.Observe(&observer);
  }
  // Each request is answered by the reply answer() gives (none: silence).
  void Answer(std::function<Bytes(const Bytes& request, int count)> answer) {
    // The count covers requests of every kind and starts at 1, so a status request uses up a
    // number as well.
    port->respond = [this, answer](const Bytes& request) {
      port->Queue(answer(request, ++answered_));
    };
  }

  testing::RecordingFrontEnd observer;
  Link link;
  ScriptedPort* port = nullptr;

 private:
  int answered_ = 0;
};

TEST_F(LinkObserved, AMissedReplyIsReportedAsARetryAndTheNextAttemptServes) {
  // GET_STATUS is answered whatever the count, so only the first READ_MEM meets silence and the
  // repeated one gets its two bytes.
  Answer([](const Bytes& request, int count) -> Bytes {
    if (request[0] == req::kGetStatus) return WireFrame(req::kGetStatus, {0});
    if (count == 1) return {};
    return WireFrame(req::kReadMem, {0x11, 0x22});
  });
  std::uint8_t bytes[2] = {};
  ASSERT_EQ(link.ReadTargetMemory(bytes, 2, {0, 0x1000}), err::kOk);
  EXPECT_EQ(bytes[1], 0x22);
  EXPECT_EQ(observer.retries, (std::vector<std::string>{"3 No response from target"}));
}

TEST_F(LinkObserved, ARunReportsItsStateAndTheProgramsOutputBeforeTheStopFrame) {
  Bytes stop = {'h', 'i', '\r'};
  const Bytes frame = WireFrame(req::kRun, Bytes(RegisterBlockSize, 0x5A));
  // The program's output and the stop frame arrive as one delivery, so the link has to find where
  // the text ends and the frame begins.
  stop.insert(stop.end(), frame.begin(), frame.end());
  Answer([stop](const Bytes&, int) { return stop; });
  RegisterBlock block{};
  ASSERT_EQ(link.RunTarget(block), err::kOk);
  EXPECT_EQ(observer.console, "hi\r");
  EXPECT_EQ(observer.runStates, (std::vector<RunState>{RunState::kRunning}));
  EXPECT_EQ(block[0], 0x5A);
}

TEST_F(LinkObserved, ALostStopFrameIsANoteAndTheRegistersAreReadAgain) {
  Answer([](const Bytes& request, int) -> Bytes {
    if (request[0] == req::kRun) return {0xFA, 0x01, 0x00, 0x00};  // a bad checksum
    // Any request after the run gets a register block of 33s under its own function code, so 33 in
    // the result shows the block came from the second read.
    return WireFrame(request[0], Bytes(RegisterBlockSize, 0x33));
  });
  RegisterBlock block{};
  ASSERT_EQ(link.RunTarget(block), err::kOk);
  EXPECT_TRUE(link.StopFrameLost());
  EXPECT_EQ(observer.notes, (std::vector<std::string>{"Re-reading target registers"}));
  EXPECT_EQ(block[1], 0x33);
}

// The traffic goes to the observer only when it asks for it.
class TrafficObserver : public testing::RecordingFrontEnd {
 public:
  bool TrafficWanted() override { return true; }
  void TrafficHeading(Direction direction) override {
    // Only the send heading lacks a leading space, because it opens the expected string.
    traffic += direction == Direction::kSend ? "send" : direction == Direction::kReceive ? " receive" : " stop";
  }
  void TrafficByte(std::uint8_t byte) override { traffic += " " + std::to_string(byte); }
  std::string traffic;
};

TEST_F(LinkObserved, TrafficIsReportedByteByByteWhenWanted) {
  TrafficObserver traffic;
  link.Observe(&traffic);
  Answer([](const Bytes&, int) { return WireFrame(req::kPortIn, {7}); });
  std::uint8_t value = 0;
  ASSERT_EQ(link.ReadPort(0x0012, &value), err::kOk);
  EXPECT_EQ(value, 7);
  // F8 02 12 00 F4 out; F8 01 07 00 back.
  EXPECT_EQ(traffic.traffic, "send 248 2 18 0 244 receive 248 1 7 0");
}

}  // namespace
}  // namespace quarx::test
