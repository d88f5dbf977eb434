#include "target/serial_transport.h"

#include <algorithm>

#include "base/cancellation.h"
#include "base/ticks.h"
#include "target/link.h"
#include "target/link_observer.h"
#include "target/requests.h"

namespace quarx {

namespace {

// Bits of one byte on the line: start, 8 data and 2 stop bits.
constexpr unsigned kBitsPerByte = 11;

// The byte at a position of a frame's wire bytes: code, length, data; the
// checksum is only summed.
void StoreFrameByte(Frame& frame, int position, std::uint8_t byte) {
  if (position == 0)
    frame.code = byte;
  else if (position == 1)
    frame.length = byte;
  else if (position < 2 + kMaxFrameData)
    frame.data[position - 2] = byte;
}

}  // namespace

SerialTransport::SerialTransport(Link& link, std::unique_ptr<SerialPort> port, unsigned baud)
    : link_(link), port_(std::move(port)), baud_(baud > 0 ? baud : 1) {}

SerialTransport::~SerialTransport() { port_->SerialClose(); }

Status SerialTransport::Exchange(const Frame& request, Frame& reply, int attempts) {
  LinkObserver& observer = link_.observer();
  observer.ExchangeBegins();
  traffic_ = observer.TrafficWanted();
  if (traffic_)
    if (Status status = observer.TrafficBegins(); status != err::kOk) {
      traffic_ = false;
      observer.ExchangeEnds();
      return status;
    }
  const bool run = attempts == 0;
  runStart_ = Ticks();
  runTicks_ = 0;

  Status result;
  for (int left = attempts;;) {
    result = Attempt(request, reply, run);
    if (result == err::kOk || result == err::kAborted) break;
    observer.Retry(left, result);
    if (--left <= 0) break;
    // Every GET_STATUS reply says the same: a late one may stand for it.
    if (request.code != req::kGetStatus) Resync();
  }
  if (run) runTicks_ = Ticks() - runStart_;

  if (traffic_) observer.TrafficEnds();
  traffic_ = false;
  if (runTicks_ > kSilenceLimit) observer.RunTook(runTicks_);
  observer.ExchangeEnds();
  return result;
}

Status SerialTransport::Attempt(const Frame& request, Frame& reply, bool run) {
  Send(request);
  const Status status = Receive(reply, run, kSilenceLimit);
  if (status == err::kOk) TakeLaterCopies(reply);
  return status;
}

void SerialTransport::Send(const Frame& request) {
  SerialPort& port = *port_;
  std::uint8_t bytes[kMaxFrameBytes];
  const int count = EncodeFrame(request, bytes);

  if (traffic_) link_.observer().TrafficHeading(LinkObserver::Direction::kSend);
  // Without a shared line nothing can echo the request, and the reply may
  // be on its way before the send returns: drop stale input first.
  if (port.PointToPoint()) port.SerialFlushInput();
  port.SerialSetRts(true);
  port.SerialPut(bytes, count);
  ShowBytes(bytes, count);
  port.SerialSetRts(false);
  if (!port.PointToPoint()) port.SerialFlushInput();
}

// The longest a reply may take: the silence that ends an attempt, and the
// time two of the longest frames take on the line.  Console text before a
// reply resets the silence but not this.
int SerialTransport::LimitTicks(int silenceLimit) const {
  const unsigned bits = 2u * kMaxFrameBytes * kBitsPerByte * 182u;
  return silenceLimit + static_cast<int>((bits + baud_ * 10u - 1) / (baud_ * 10u));
}

Status SerialTransport::Receive(Frame& reply, bool run, int silenceLimit) {
  SerialPort& port = *port_;
  LinkObserver& observer = link_.observer();
  if (traffic_) observer.TrafficHeading(LinkObserver::Direction::kReceive);
  int expected = 3, position = 0, received = 0, silence = 0;
  unsigned sum = 0;
  Status result = err::kNoResponse;
  int wakeFd = run ? observer.WakeDescriptor() : -1;
  const int limit = link_.BufferSize;
  const std::uint32_t start = Ticks();
  const std::uint32_t limitTicks = static_cast<std::uint32_t>(LimitTicks(silenceLimit));
  bool stopAsked = false;
  std::uint32_t stopAskedAt = 0;
  std::chrono::steady_clock::time_point frameStart;

  // Ctrl-C, or a hang-up of the terminal.  A running target is asked to
  // stop and has a moment to send its stop frame; true when the wait ends
  // now.  A hang-up's input stays readable for ever: stop watching it.
  auto giveUp = [&] {
    if (!run || TerminateFlag != 0) return true;
    if (!stopAsked) {
      SendStop();
      stopAsked = true;
      stopAskedAt = Ticks();
      wakeFd = -1;
      return false;
    }
    return Ticks() - stopAskedAt > static_cast<std::uint32_t>(kStopWaitTicks);
  };

  for (;;) {
    if (!run && Ticks() - start > limitTicks) return err::kNoResponse;
    const int c = port.SerialGetByte(kWaitTicks, wakeFd);
    if (c == kSerialLineError) return err::kCommError;
    if (c == kSerialWoken) {
      SendKeys();
      if (BreakFlag && giveUp()) return err::kAborted;
      continue;
    }
    if (c == kSerialTimeout) {
      silence += kWaitTicks;
      result = err::kNoResponse;
      if (run && !stopAsked) SendKeys();
      observer.Waiting();
      if (run && BreakFlag && giveUp()) return err::kAborted;
      if (silence <= silenceLimit) continue;
      if (!run) return result;
      // The target runs on: forget any partial frame and show the time.
      expected = 3;
      position = 0;
      sum = 0;
      silence = 0;
      runTicks_ = Ticks() - runStart_;
      observer.RunGoesOn(runTicks_);
      continue;
    }

    silence = 0;
    ++received;
    // While a run's bytes are the program's output, Ctrl-C counts at once;
    // once a frame has begun, the stop frame is on its way.
    const bool output = position == 0 && c < kFirstFunctionCode;
    if (BreakFlag && (run ? output : received > kBreakCheckBytes) && giveUp())
      return err::kAborted;
    if (traffic_) observer.TrafficByte(static_cast<std::uint8_t>(c));
    if (position == 1 && c > limit) {
      // Longer than the target may send: this was no frame.  Start again
      // with this byte as a possible first one.
      expected = 3;
      position = 0;
      sum = 0;
    }
    if (position == 0 && c < kFirstFunctionCode) {
      observer.ConsoleByte(static_cast<std::uint8_t>(c));
      continue;
    }
    if (position == 0) frameStart = std::chrono::steady_clock::now();
    StoreFrameByte(reply, position, static_cast<std::uint8_t>(c));
    sum += static_cast<unsigned>(c);
    if (position == 1) expected = c + 3;
    if (++position != expected) continue;
    if ((sum & 0xFF) != 0) return err::kBadResponse;
    LearnDelivery(expected, std::chrono::steady_clock::now() - frameStart);
    // The echo of the stop request on a shared line is no reply.
    if (reply.code != req::kStop) return err::kOk;
    expected = 3;
    position = 0;
    sum = 0;
  }
}

// Sent into a reply that may be arriving: nothing received is dropped.
void SerialTransport::SendStop() {
  Frame stop;
  stop.code = req::kStop;
  std::uint8_t bytes[kMaxFrameBytes];
  const int count = EncodeFrame(stop, bytes);
  port_->SerialSetRts(true);
  port_->SerialPut(bytes, count);
  port_->SerialSetRts(false);
  if (!traffic_) return;
  link_.observer().TrafficHeading(LinkObserver::Direction::kStop);
  ShowBytes(bytes, count);
}

// After a failed attempt the reply it missed may still come, late, and the
// next attempt would take it for its own.  Replies come in request order
// and carry their function code: once the reply to a GET_STATUS is in,
// nothing older can follow.  It may wait through one late reply first.
void SerialTransport::Resync() {
  Frame status;
  status.code = req::kGetStatus;
  Send(status);
  Frame reply;
  while (Receive(reply, false, 2 * kSilenceLimit) == err::kOk &&
         reply.code != req::kGetStatus) {
  }
}

// A target answers each request once, so when another frame follows a
// reply at once, the first was a copy of an earlier reply (of this request
// or another) and the last one is the answer.
//
// A copy sent back to back with the answer reaches us as the frames' own
// bytes do.  On a line that hands frames over whole, the answer came with
// the copy, so what is waiting now is all there is.  Byte by byte, two
// bytes' time is all the two can leave between them; the floor leaves a
// fast line time for a wake-up.  A USB adapter hands over packets: what
// comes in the packet after the reply's last one is as late for a
// millisecond's wait as for this one.
void SerialTransport::TakeLaterCopies(Frame& reply) {
  constexpr long kFloorMicroseconds = 200;
  const long twoBytes = static_cast<long>((2ull * kBitsPerByte * 1000000 + baud_ - 1) / baud_);
  const std::chrono::microseconds wait(framesArriveWhole_ ? 0 : std::max(twoBytes, kFloorMicroseconds));
  while (port_->SerialInputWaiting(wait)) {
    Frame later;
    if (Receive(later, false, kSilenceLimit) != err::kOk) return;
    reply = later;
  }
}

// A frame of a few bytes may have waited whole for a late reader; a longer
// one that came in far less than its time on the line was handed over at
// once.  The margin takes a line paced faster than the rate it was opened
// at (a pty's peer) for what it is.
void SerialTransport::LearnDelivery(int bytes, std::chrono::steady_clock::duration span) {
  constexpr int kTellingBytes = 8;
  if (bytes < kTellingBytes) return;
  const std::chrono::nanoseconds onTheLine(static_cast<long long>(bytes - 1) * kBitsPerByte *
                                           1000000000ll / baud_);
  framesArriveWhole_ = span < onTheLine / 8;
}

void SerialTransport::ShowBytes(const std::uint8_t* bytes, int count) {
  if (!traffic_) return;
  for (int i = 0; i < count; ++i) link_.observer().TrafficByte(bytes[i]);
}

// Keys typed while the target runs go to it; only ASCII can be sent.
void SerialTransport::SendKeys() {
  while (int key = link_.observer().TypedKey())
    if (key < 0x80) port_->SerialPutByte(static_cast<std::uint8_t>(key));
}

bool SerialTransport::TakeStopFrame() {
  Frame frame;
  while (Receive(frame, false, 2 * kWaitTicks) == err::kOk)
    if (frame.code == req::kRun) return true;
  return false;
}

void SerialTransport::DiscardInput(int times, int ticks) {
  for (int i = 0; i < times; ++i) port_->SerialGetByte(ticks);
}

}  // namespace quarx
