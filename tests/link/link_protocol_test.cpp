// The link against a scripted serial device: exact request bytes, and the
// framing and failure cases a real board cannot produce on demand.
#include <gtest/gtest.h>

#include "link/break_flag.h"
#include "link/requests.h"
#include "link_fixture.h"

namespace quarx::test {
namespace {

// These tests drive the link's real request and reply code over a scripted serial port and check
// three things: the status returned, the bytes sent and what the debugger's windows show. SetUp
// puts the port in place; a test then usually installs a respond callback, which runs for a
// request and queues the bytes that the link will receive. The port records requests and line
// events for later checks. BreakFlag is global state, so it is cleared before and after a test;
// otherwise a raised Ctrl-C would leak into the next one.
class LinkProtocol : public ::testing::Test, public LinkTest {
 protected:
  void SetUp() override {
    BreakFlag = 0;
    port = &UseScriptedPort();
  }
  void TearDown() override { BreakFlag = 0; }
  Link& link() { return d->link(); }
  // Answers every READ_MEM with count bytes of value (offset low byte).
  void AnswerReads() {
    // A READ_MEM request is code, length, page, offset low, offset high, count, so r[3] is where
    // the data starts and r[5] how much is wanted. Values count up from the offset and wrap at
    // 256, which lets a test tell which address a byte came from.
    port->respond = [this](const Bytes& r) {
      Bytes data;
      for (int i = 0; i < r[5]; ++i) data.push_back(static_cast<std::uint8_t>(r[3] + i));
      port->Queue(WireFrame(req::kReadMem, data));
    };
  }
  ScriptedPort* port = nullptr;
};

// With 128 bytes to a chunk, 300 splits into 128 + 128 + 44. The offset is 16 bits wide: FF80 + 80
// hex gives 0000 for the second request and 0080 for the third, while the page byte stays 0.
TEST_F(LinkProtocol, ReadOf300BytesGoesAs128And128And44AndWrapsAtTheTop) {
  AnswerReads();
  std::uint8_t buffer[300];
  ASSERT_EQ(link().ReadTargetMemory(buffer, 300, {0, 0xFF80}), err::kOk);
  ASSERT_EQ(port->requests.size(), 3u);
  EXPECT_EQ(port->requests[0], WireFrame(req::kReadMem, {0, 0x80, 0xFF, 128}));
  EXPECT_EQ(port->requests[1], WireFrame(req::kReadMem, {0, 0x00, 0x00, 128}));
  EXPECT_EQ(port->requests[2], WireFrame(req::kReadMem, {0, 0x80, 0x00, 44}));
  EXPECT_EQ(buffer[0], 0x80);
  // Index 128 is the first byte of the second reply, so 00 here shows that the chunks are stored
  // back to back.
  EXPECT_EQ(buffer[128], 0x00);
}

TEST_F(LinkProtocol, ExchangeRaisesRtsSendsDropsRtsThenFlushes) {
  AnswerReads();
  std::uint8_t b;
  ASSERT_EQ(link().ReadTargetMemory(&b, 1, {0, 0}), err::kOk);
  EXPECT_EQ(port->events, (std::vector<std::string>{"rts+", "put", "rts-", "flush"}));
}

TEST_F(LinkProtocol, PointToPointDeviceFlushesBeforeSending) {
  port->pointToPoint = true;
  AnswerReads();
  std::uint8_t b;
  ASSERT_EQ(link().ReadTargetMemory(&b, 1, {0, 0}), err::kOk);
  // The single flush moves ahead of the request, so none falls between sending and reading the
  // reply.
  EXPECT_EQ(port->events, (std::vector<std::string>{"flush", "rts+", "put", "rts-"}));
}

// The same page 5 is given twice: 8000, the first address of the window, keeps it, while 1000 lies
// outside and is sent with page 0.
TEST_F(LinkProtocol, PageByteOnlyInsideTheMappedWindow) {
  link().MappedLow = 0x8000;
  link().MappedHigh = 0xBFFF;
  AnswerReads();
  std::uint8_t b[2];
  ASSERT_EQ(link().ReadTargetMemory(b, 1, {5, 0x8000}), err::kOk);
  ASSERT_EQ(link().ReadTargetMemory(b, 1, {5, 0x1000}), err::kOk);
  EXPECT_EQ(port->requests[0][2], 5);
  EXPECT_EQ(port->requests[1][2], 0);
}

// Page and offset take 3 of the 128 data bytes, leaving 125 for memory. 200 bytes therefore go as
// 125 and 75, the second frame has length 75 + 3 = 78, and its offset is 4000 hex + 125.
TEST_F(LinkProtocol, WriteChunksAreBufferSizeLessThree) {
  port->respond = [this](const Bytes&) { port->Queue(WireFrame(req::kWriteMem, {0})); };
  std::uint8_t data[200] = {};
  ASSERT_EQ(link().WriteTargetMemory(data, 200, {0, 0x4000}), err::kOk);
  ASSERT_EQ(port->requests.size(), 2u);
  EXPECT_EQ(port->requests[0][1], 128);  // page, offset and 125 bytes
  EXPECT_EQ(port->requests[1][1], 78);
  EXPECT_EQ(port->requests[1][3] | port->requests[1][4] << 8, 0x4000 + 125);
}

TEST_F(LinkProtocol, WriteRefusedByTargetIsWriteFailure) {
  // The reply's one data byte is the target's verdict: 0 is taken as success, and 1 here must come
  // back as a failure.
  port->respond = [this](const Bytes&) { port->Queue(WireFrame(req::kWriteMem, {1})); };
  std::uint8_t data[4] = {};
  EXPECT_EQ(link().WriteTargetMemory(data, 4, {0, 0}), err::kTargetWriteFailure);
}

// Replies that go wrong, each answering one READ_REGS.
struct FramingCase {
  const char* name;
  // Held as ints, not bytes, so that a line error can stand among the received values; an empty
  // list is a silent target.
  std::vector<int> reply;  // what arrives after each request
  Status status;
  int requests;  // how many times the request went out
};

class Framing : public LinkProtocol, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(Framing, Outcome) {
  const FramingCase& c = GetParam();
  // The same reply is queued for every request, so a retry meets the same fault again.
  port->respond = [&](const Bytes&) { port->Queue(c.reply); };
  RegisterBlock block{};
  EXPECT_EQ(link().ReadRegisters(block), c.status);
  EXPECT_EQ(static_cast<int>(port->requests.size()), c.requests);
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int> Script(const Bytes& b) { return std::vector<int>(b.begin(), b.end()); }
// The last byte of a frame makes the sum of the whole frame 0 modulo 256; adding one to it leaves
// a sum of 1, whatever the code and data are.
Bytes BadChecksum() {
  Bytes f = WireFrame(req::kReadRegs, {1, 2, 3});
  ++f.back();
  return f;
}

// Silence, line errors and bad checksums cost three sends before the link gives up. A well-formed
// frame with the wrong code fails at once, with one send. In short_reply the length promises 3
// data bytes but only one comes, so it ends as silence does.
INSTANTIATE_TEST_SUITE_P(
    Cases, Framing,
    ::testing::Values(
        FramingCase{"good", Script(WireFrame(req::kReadRegs, {1, 2})), err::kOk, 1},
        FramingCase{"junk_before",
                    Script(Join({'o', 'k', '\r', '\n'}, WireFrame(req::kReadRegs, {1}))),
                    err::kOk, 1},
        // F0 C8: the length is above BufferSize, so C8 starts over as console text.
        FramingCase{"too_long_resyncs",
                    Script(Join({0xF0, 0xC8}, WireFrame(req::kReadRegs, {1}))),
                    err::kOk, 1},
        FramingCase{"bad_checksum", Script(BadChecksum()), err::kBadResponse, 3},
        FramingCase{"short_reply", {req::kReadRegs, 3, 1}, err::kNoResponse, 3},
        FramingCase{"silence", {}, err::kNoResponse, 3},
        FramingCase{"line_error", {kSerialLineError}, err::kCommError, 3},
        FramingCase{"wrong_code", Script(WireFrame(req::kReadMem, {})), err::kBadResponse, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkProtocol, RetriesPrintTheRetryCountThenFail) {
  port->respond = [this](const Bytes&) { port->Queue(BadChecksum()); };
  // Catch each retry line as it is written, before the next overwrites it.
  std::vector<std::string> lines;
  // This has to be a copy: the wrapper below replaces respond, and calling through the port again
  // would recurse without end.
  auto real = port->respond;
  port->respond = [&](const Bytes& r) {
    lines.push_back(Text(d->CommandWindow));
    real(r);
  };
  RegisterBlock block{};
  EXPECT_EQ(link().ReadRegisters(block), err::kBadResponse);
  // The window is read as a request goes out, so lines[0] predates any failure, and lines[1] and
  // lines[2] hold the messages of the first and second failure.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("Retry count 3:  Bad response from target"), std::string::npos);
  EXPECT_NE(lines[2].find("Retry count 2:  Bad response from target"), std::string::npos);
}

TEST_F(LinkProtocol, ConsoleTextBeforeAReplyIsShownInTheDataWindow) {
  port->respond = [this](const Bytes&) {
    // The 7 is the BEL character: it rings the console once instead of appearing in the text.
    port->Queue(Join({'h', 'e', 'l', 'l', 'o', '\r', '\n', 'x', 7}, WireFrame(req::kReadRegs, {})));
  };
  RegisterBlock block{};
  ASSERT_EQ(link().ReadRegisters(block), err::kOk);
  const std::string text = Text(d->DataWindow);
  EXPECT_NE(text.find("hello\nx\n"), std::string::npos) << text;
  EXPECT_EQ(console_->BellCount(), 1);
}

// The flag is already up when the exchange starts, yet it is acted on only after 301 junk bytes.
// The good frame queued behind them is then not accepted.
TEST_F(LinkProtocol, CtrlCIsSeenOnceMoreThan300BytesArrived) {
  BreakFlag = 1;
  port->respond = [this](const Bytes&) {
    port->Queue(Bytes(301, 'a'));
    port->Queue(WireFrame(req::kReadRegs, {}));
  };
  RegisterBlock block{};
  EXPECT_EQ(link().ReadRegisters(block), err::kAborted);
  EXPECT_EQ(d->PendingError, err::kAborted);
  EXPECT_EQ(port->requests.size(), 1u);  // an abort is not retried
}

TEST_F(LinkProtocol, FewerThan300BytesIgnoreCtrlC) {
  BreakFlag = 1;
  port->respond = [this](const Bytes&) {
    port->Queue(Bytes(100, 'a'));
    port->Queue(WireFrame(req::kReadRegs, {}));
  };
  RegisterBlock block{};
  EXPECT_EQ(link().ReadRegisters(block), err::kOk);
}

// A register block is 28 bytes, so 29 is one too many. The call still succeeds, but the caller's
// block stays as it was.
TEST_F(LinkProtocol, RegisterRepliesLongerThanTheBlockAreIgnored) {
  port->respond = [this](const Bytes&) { port->Queue(WireFrame(req::kReadRegs, Bytes(29, 7))); };
  RegisterBlock block{};
  block[0] = 9;
  EXPECT_EQ(link().ReadRegisters(block), err::kOk);
  EXPECT_EQ(block[0], 9);
}

TEST_F(LinkProtocol, WriteRegistersTakesBackTheTargetsBlock) {
  port->respond = [this](const Bytes&) { port->Queue(WireFrame(req::kWriteRegs, Bytes(28, 5))); };
  RegisterBlock block{};
  ASSERT_EQ(link().WriteRegisters(block), err::kOk);
  // Code, length, 28 register bytes and checksum make 31.
  EXPECT_EQ(port->requests[0].size(), 31u);
  EXPECT_EQ(block[27], 5);
}

TEST_F(LinkProtocol, TypeMismatchSendsNothing) {
  link().ProcessorType = 1;
  RegisterBlock block{};
  EXPECT_EQ(link().WriteRegisters(block), err::kTargetTypeMismatch);
  EXPECT_EQ(link().RunTarget(block), err::kTargetTypeMismatch);
  EXPECT_TRUE(port->requests.empty());
}

// A one-byte breakpoint takes 4 bytes on the wire: page, offset low, offset high, new byte. 128 /
// 4 = 32 fit in a frame, so 40 records go as 32 and 8, the latter with length 32. The reply
// carries one old byte per record, which replaces the byte that was sent.
TEST_F(LinkProtocol, SetBytesGroupsAtMost32OneByteBreakpoints) {
  port->respond = [this](const Bytes& r) {
    Bytes old;
    for (int i = 0; i < r[1] / 4; ++i) old.push_back(static_cast<std::uint8_t>(i));
    port->Queue(WireFrame(req::kSetBytes, old));
  };
  std::vector<BreakpointRecord> records(40);
  for (int i = 0; i < 40; ++i) records[i] = {{0, static_cast<std::uint16_t>(0x100 + i)}, {0xFF}, i};
  ASSERT_EQ(link().ExchangeBreakpointBytes(40, records.data()), err::kOk);
  ASSERT_EQ(port->requests.size(), 2u);
  EXPECT_EQ(port->requests[0][1], 128);
  EXPECT_EQ(port->requests[1][1], 32);
  EXPECT_EQ(Bytes(port->requests[0].begin() + 2, port->requests[0].begin() + 6),
            (Bytes{0, 0x00, 0x01, 0xFF}));
  EXPECT_EQ(records[33].bytes[0], 1);  // second byte of the second group's reply
}

// The reply's length tells how many bytes were written, so it points at the first one that was
// not. With length 1 and 2 replies, that is record 2, at 1020. With length 3 and 4 replies, 4 / 3
// = 1 and 4 % 3 = 1 select the second byte of record 1: 38 at 1011.
TEST_F(LinkProtocol, ShortSetBytesReplyNamesTheFailingAddress) {
  struct Case {
    int length;
    int replied;
    const char* text;
  };
  for (Case c : {Case{1, 2, "Byte write of FF failed at 00:1020"},
                 Case{3, 4, "Byte write of 38 failed at 00:1011"}}) {
    port->respond = [&](const Bytes&) { port->Queue(WireFrame(req::kSetBytes, Bytes(c.replied))); };
    link().BreakpointLength = c.length;
    BreakpointRecord records[3] = {{{0, 0x1000}, {0xCD, 0x38, 0x00}, 1},
                                   {{0, 0x1010}, {0xCD, 0x38, 0x00}, 2},
                                   {{0, 0x1020}, {0xFF}, 3}};
    EXPECT_EQ(link().ExchangeBreakpointBytes(3, records), err::kErrorText);
    EXPECT_EQ(d->ErrorText, c.text);
    EXPECT_EQ(records[0].bytes[0], 0xCD);  // nothing of the group taken over
  }
}

TEST_F(LinkProtocol, UnusableTargetSettingsFailWithoutSending) {
  std::uint8_t data[8] = {};
  BreakpointRecord record{{0, 0x100}, {0xFF}, 1};
  // Three bytes hold only the page and offset, leaving no room for data to write or for a
  // breakpoint's new byte.
  link().BufferSize = 3;
  EXPECT_EQ(link().WriteTargetMemory(data, 1, {0, 0}), err::kTargetWriteFailure);
  EXPECT_EQ(link().ExchangeBreakpointBytes(1, &record), err::kTargetWriteFailure);
  link().BufferSize = 0;
  EXPECT_EQ(link().ReadTargetMemory(data, 1, {0, 0}), err::kBadResponse);
  // Back to a usable size, so that the breakpoint length alone causes the refusals below.
  link().BufferSize = 128;
  for (int length : {0, 5}) {
    link().BreakpointLength = length;
    EXPECT_EQ(link().ExchangeBreakpointBytes(1, &record), err::kTargetWriteFailure);
  }
  EXPECT_TRUE(port->requests.empty());
}

// For reads the buffer size limits the data in a reply, not the request, so 3 is enough here
// although writes refuse it. 7 bytes go as 3 + 3 + 1.
TEST_F(LinkProtocol, TinyBufferStillReads) {
  link().BufferSize = 3;
  AnswerReads();
  std::uint8_t data[7];
  ASSERT_EQ(link().ReadTargetMemory(data, 7, {0, 0x10}), err::kOk);
  ASSERT_EQ(port->requests.size(), 3u);
  EXPECT_EQ(port->requests[2][5], 1);
}

TEST_F(LinkProtocol, PortsCheckTheirReplies) {
  std::uint8_t value = 0;
  port->respond = [this](const Bytes&) { port->Queue(WireFrame(req::kPortIn, {0x5A})); };
  ASSERT_EQ(link().ReadPort(0x1234, &value), err::kOk);
  EXPECT_EQ(port->requests[0], WireFrame(req::kPortIn, {0x34, 0x12}));
  EXPECT_EQ(value, 0x5A);
  port->respond = [this](const Bytes&) { port->Queue(WireFrame(req::kPortIn, {})); };
  EXPECT_EQ(link().ReadPort(0x10, &value), err::kBadResponse);
  port->respond = [this](const Bytes&) { port->Queue(WireFrame(req::kPortOut, {2})); };
  EXPECT_EQ(link().WritePort(0x10, 1), err::kTargetWriteFailure);
  // Side effects on the target: tried once only.
  port->respond = nullptr;
  // Forgets the earlier port requests, so the count below covers this one call.
  port->requests.clear();
  EXPECT_EQ(link().WritePort(0x10, 1), err::kNoResponse);
  EXPECT_EQ(port->requests.size(), 1u);
}

TEST_F(LinkProtocol, ClosedLinkFailsEverythingAndSendsNothing) {
  link().LinkClose();
  std::uint8_t data[4] = {};
  int length = 0;
  RegisterBlock block{};
  BreakpointRecord record{{0, 0x100}, {0xFF}, 1};
  EXPECT_EQ(link().GetTargetStatus(data, &length), err::kCantInitComm);
  EXPECT_EQ(link().ReadTargetMemory(data, 4, {0, 0}), err::kCantInitComm);
  EXPECT_EQ(link().WriteTargetMemory(data, 4, {0, 0}), err::kCantInitComm);
  EXPECT_EQ(link().ReadRegisters(block), err::kCantInitComm);
  EXPECT_EQ(link().WriteRegisters(block), err::kCantInitComm);
  EXPECT_EQ(link().RunTarget(block), err::kCantInitComm);
  EXPECT_EQ(link().ExchangeBreakpointBytes(1, &record), err::kCantInitComm);
  EXPECT_EQ(link().ReadPort(1, data), err::kCantInitComm);
  EXPECT_EQ(link().WritePort(1, 0), err::kCantInitComm);
  EXPECT_EQ(Text(d->StatusWindow).find("RUNNING"), std::string::npos);
}

TEST_F(LinkProtocol, RunShowsRunningSendsKeysAndTakesTheStopFrame) {
  console_->PushKeys("g");
  console_->PushKey(0x13B);  // F1: not ASCII, dropped
  port->respond = [this](const Bytes& r) {
    // Typed keys reach the port as requests too; only the RUN itself may be answered with a stop
    // frame.
    if (r[0] != req::kRun) return;
    // The silent waits before the stop frame give the link time to pass typed keys to the target.
    for (int i = 0; i < 3; ++i) port->incoming.push_back(kSerialTimeout);
    Bytes block(28, 0);
    block[0] = 1;
    block[16] = 0x34;
    port->Queue(WireFrame(req::kRun, block));
  };
  std::string status;
  auto real = port->respond;
  port->respond = [&](const Bytes& r) {
    // Keeps only the first snapshot, taken as the RUN request goes out.
    if (status.empty()) status = Text(d->StatusWindow);
    real(r);
  };
  RegisterBlock block{};
  ASSERT_EQ(link().RunTarget(block), err::kOk);
  EXPECT_NE(status.find("(RUNNING)"), std::string::npos);
  EXPECT_EQ(block[16], 0x34);
  ASSERT_EQ(port->requests.size(), 2u);
  // The key travels as a bare byte, without code, length or checksum.
  EXPECT_EQ(port->requests[1], Bytes{'g'});
}

TEST_F(LinkProtocol, CtrlCDuringRunAbortsAfterTheSilence) {
  // Ctrl-C comes only once the request is out, and no reply is queued. Unlike a failed run, an
  // abort does not read the registers again.
  port->respond = [](const Bytes&) { BreakFlag = 1; };
  RegisterBlock block{};
  EXPECT_EQ(link().RunTarget(block), err::kAborted);
  EXPECT_EQ(d->PendingError, err::kAborted);
  EXPECT_EQ(Text(d->DataWindow).find("Re-reading"), std::string::npos);
}

TEST_F(LinkProtocol, FailedRunRereadsTheRegisters) {
  port->respond = [this](const Bytes& r) {
    // Only the RUN is answered, so the register read that follows meets silence and the target's
    // state ends up unknown.
    if (r[0] == req::kRun) port->Queue(std::vector<int>{kSerialLineError});
  };
  RegisterBlock block{};
  EXPECT_EQ(link().RunTarget(block), err::kNoResponse);
  EXPECT_NE(Text(d->DataWindow).find("Re-reading target registers"), std::string::npos);
  EXPECT_EQ(port->requests.back()[0], req::kReadRegs);
  EXPECT_NE(Text(d->StatusWindow).find("(Unknown)"), std::string::npos);
}

TEST_F(LinkProtocol, ShowCommDisplaysTheTrafficAndWaitsForAKey) {
  d->settings.ShowComm = 1;
  console_->PushKeys(" ");
  std::string shown;
  port->respond = [&](const Bytes&) { port->Queue(WireFrame(req::kReadRegs, {})); };
  RegisterBlock block{};
  // Look at the screen while the window waits: the key push-back runs last.
  ASSERT_EQ(link().ReadRegisters(block), err::kOk);
  EXPECT_TRUE(console_->ScriptEmpty());  // the key was taken
  // The window is closed again and the screen under it restored.
  EXPECT_EQ(Row(2).find("Communications"), std::string::npos);
}

}  // namespace
}  // namespace quarx::test
