// The link against a scripted serial device: exact request bytes, and the
// framing and failure cases a real board cannot produce on demand.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "base/cancellation.h"
#include "../../support/status_text.h"
#include "target/requests.h"
#include "commands/dispatcher.h"
#include "engine/run_control.h"
#include "engine/registers.h"
#include "../../support/recording_front_end.h"
#include "link_fixture.h"
#include "tui/keys.h"

namespace quarx::test {
namespace {

// Answers every READ_MEM with count bytes of value (offset low byte).
void AnswerReads(ScriptedPort& port) {
  port.respond = [&port](const Bytes& r) {
    Bytes data;
    for (int i = 0; i < r[5]; ++i) data.push_back(static_cast<std::uint8_t>(r[3] + i));
    port.Queue(WireFrame(req::kReadMem, data));
  };
}

// The link on its own: no screen, a recording observer.
class LinkProtocol : public ::testing::Test {
 protected:
  LinkProtocol() {
    auto owned = std::make_unique<ScriptedPort>();
    port = owned.get();
    link_.UseTransport(std::make_unique<SerialTransport>(link_, std::move(owned)), false);
    link_.Observe(&observer);
  }
  void SetUp() override { BreakFlag = 0; }
  void TearDown() override { BreakFlag = 0; }
  Link& link() { return link_; }
  void AnswerReads() { test::AnswerReads(*port); }

  quarx::testing::RecordingFrontEnd observer;
  Link link_;
  ScriptedPort* port = nullptr;
};

// The link in the full-screen program: what its windows show of it.
class LinkOnScreen : public ::testing::Test, public LinkTest {
 protected:
  void SetUp() override {
    BreakFlag = 0;
    port = &UseScriptedPort();
  }
  void TearDown() override { BreakFlag = 0; }
  Link& link() { return d->link(); }
  void AnswerReads() { test::AnswerReads(*port); }
  ScriptedPort* port = nullptr;
};

TEST_F(LinkProtocol, ReadOf300BytesGoesAs128And128And44AndWrapsAtTheTop) {
  AnswerReads();
  std::uint8_t buffer[300];
  ASSERT_EQ(link().ReadTargetMemory(buffer, 300, {0, 0xFF80}), err::kOk);
  ASSERT_EQ(port->requests.size(), 3u);
  EXPECT_EQ(port->requests[0], WireFrame(req::kReadMem, {0, 0x80, 0xFF, 128}));
  EXPECT_EQ(port->requests[1], WireFrame(req::kReadMem, {0, 0x00, 0x00, 128}));
  EXPECT_EQ(port->requests[2], WireFrame(req::kReadMem, {0, 0x80, 0x00, 44}));
  EXPECT_EQ(buffer[0], 0x80);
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
  EXPECT_EQ(port->events, (std::vector<std::string>{"flush", "rts+", "put", "rts-"}));
}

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
  port->respond = [this](const Bytes&) { port->Queue(WireFrame(req::kWriteMem, {1})); };
  std::uint8_t data[4] = {};
  EXPECT_EQ(link().WriteTargetMemory(data, 4, {0, 0}), err::kTargetWriteFailure);
}

// Replies that go wrong, each answering one READ_REGS.
struct FramingCase {
  const char* name;
  std::vector<int> reply;  // what arrives after each request
  Status status;
  int requests;  // how many times the request went out
};

class Framing : public LinkProtocol, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(Framing, Outcome) {
  const FramingCase& c = GetParam();
  port->respond = [&](const Bytes&) { port->Queue(c.reply); };
  RegisterBlock block{};
  EXPECT_EQ(link().ReadRegisters(block), c.status);
  // Attempts; a GET_STATUS goes between a failed one and the next.
  int attempts = 0;
  for (const Bytes& r : port->requests) attempts += r[0] == req::kReadRegs;
  EXPECT_EQ(attempts, c.requests);
  EXPECT_EQ(static_cast<int>(port->requests.size()), 2 * c.requests - 1);
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int> Script(const Bytes& b) { return std::vector<int>(b.begin(), b.end()); }
Bytes BadChecksum() {
  Bytes f = WireFrame(req::kReadRegs, {1, 2, 3});
  ++f.back();
  return f;
}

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

TEST_F(LinkOnScreen, RetriesPrintTheRetryCountThenFail) {
  port->respond = [this](const Bytes&) { port->Queue(BadChecksum()); };
  // Catch each retry line as it is written, before the next overwrites it.
  std::vector<std::string> lines;
  auto real = port->respond;
  port->respond = [&](const Bytes& r) {
    if (r[0] == req::kReadRegs) lines.push_back(Text(d->CommandWindow));
    real(r);
  };
  RegisterBlock block{};
  EXPECT_EQ(link().ReadRegisters(block), err::kBadResponse);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("Retry count 3:  Bad response from target"), std::string::npos);
  EXPECT_NE(lines[2].find("Retry count 2:  Bad response from target"), std::string::npos);
}

TEST_F(LinkOnScreen, ConsoleTextBeforeAReplyIsShownInTheDataWindow) {
  port->respond = [this](const Bytes&) {
    port->Queue(Join({'h', 'e', 'l', 'l', 'o', '\r', '\n', 'x', 7}, WireFrame(req::kReadRegs, {})));
  };
  RegisterBlock block{};
  ASSERT_EQ(link().ReadRegisters(block), err::kOk);
  const std::string text = Text(d->DataWindow);
  EXPECT_NE(text.find("hello\nx\n"), std::string::npos) << text;
  EXPECT_EQ(console_->BellCount(), 1);
}

TEST_F(LinkProtocol, CtrlCIsSeenOnceMoreThan300BytesArrived) {
  BreakFlag = 1;
  port->respond = [this](const Bytes&) {
    port->Queue(Bytes(301, 'a'));
    port->Queue(WireFrame(req::kReadRegs, {}));
  };
  RegisterBlock block{};
  EXPECT_EQ(link().ReadRegisters(block), err::kAborted);
  EXPECT_TRUE(link().Abandoned());  // the command ends "Operation aborted"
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
    EXPECT_EQ(ComposedError(link().ExchangeBreakpointBytes(3, records)), c.text);
    EXPECT_EQ(records[0].bytes[0], 0xCD);  // nothing of the group taken over
  }
}

TEST_F(LinkProtocol, UnusableTargetSettingsFailWithoutSending) {
  std::uint8_t data[8] = {};
  BreakpointRecord record{{0, 0x100}, {0xFF}, 1};
  link().BufferSize = 3;
  EXPECT_EQ(link().WriteTargetMemory(data, 1, {0, 0}), err::kTargetWriteFailure);
  EXPECT_EQ(link().ExchangeBreakpointBytes(1, &record), err::kTargetWriteFailure);
  link().BufferSize = 0;
  EXPECT_EQ(link().ReadTargetMemory(data, 1, {0, 0}), err::kBadResponse);
  link().BufferSize = 128;
  for (int length : {0, 5}) {
    link().BreakpointLength = length;
    EXPECT_EQ(link().ExchangeBreakpointBytes(1, &record), err::kTargetWriteFailure);
  }
  EXPECT_TRUE(port->requests.empty());
}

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
  port->requests.clear();
  EXPECT_EQ(link().WritePort(0x10, 1), err::kNoResponse);
  EXPECT_EQ(port->requests.size(), 1u);
}

TEST_F(LinkOnScreen, ClosedLinkFailsEverythingAndSendsNothing) {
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

TEST_F(LinkOnScreen, RunShowsRunningSendsKeysAndTakesTheStopFrame) {
  console_->PushKeys("g");
  console_->PushKey(0x13B);  // F1: not ASCII, dropped
  port->respond = [this](const Bytes& r) {
    if (r[0] != req::kRun) return;
    for (int i = 0; i < 3; ++i) port->incoming.push_back(kSerialTimeout);
    Bytes block(28, 0);
    block[0] = 1;
    block[16] = 0x34;
    port->Queue(WireFrame(req::kRun, block));
  };
  std::string status;
  auto real = port->respond;
  port->respond = [&](const Bytes& r) {
    if (status.empty()) status = Text(d->StatusWindow);
    real(r);
  };
  RegisterBlock block{};
  ASSERT_EQ(link().RunTarget(block), err::kOk);
  EXPECT_NE(status.find("(RUNNING)"), std::string::npos);
  EXPECT_EQ(block[16], 0x34);
  ASSERT_EQ(port->requests.size(), 2u);
  EXPECT_EQ(port->requests[1], Bytes{'g'});
}

TEST_F(LinkOnScreen, CtrlCDuringRunAbortsAfterTheSilence) {
  port->respond = [](const Bytes&) { BreakFlag = 1; };
  RegisterBlock block{};
  EXPECT_EQ(link().RunTarget(block), err::kAborted);
  EXPECT_EQ(d->LeftOver(), err::kAborted);
  EXPECT_EQ(Text(d->DataWindow).find("Re-reading"), std::string::npos);
}

TEST_F(LinkOnScreen, FailedRunRereadsTheRegisters) {
  port->respond = [this](const Bytes& r) {
    if (r[0] == req::kRun) port->Queue(std::vector<int>{kSerialLineError});
  };
  RegisterBlock block{};
  EXPECT_EQ(link().RunTarget(block), err::kNoResponse);
  EXPECT_NE(Text(d->DataWindow).find("Re-reading target registers"), std::string::npos);
  EXPECT_EQ(port->requests.back()[0], req::kReadRegs);
  EXPECT_NE(Text(d->StatusWindow).find("(Unknown)"), std::string::npos);
}

TEST_F(LinkOnScreen, ShowCommDisplaysTheTrafficAndWaitsForAKey) {
  d->settings.ShowComm = 1;
  console_->PushKeys(" ");
  std::string shown;
  port->respond = [&](const Bytes&) { port->Queue(WireFrame(req::kReadRegs, {})); };
  RegisterBlock block{};
  // Look at the screen while the window waits: the key push-back runs last.
  ASSERT_EQ(link().ReadRegisters(block), err::kOk);
  EXPECT_TRUE(console_->ScriptEmpty());  // the key was taken
  // The window is closed again and the screen under it restored.
  EXPECT_EQ(Row(1).find("Communications"), std::string::npos);
}


// Rows of the screen between first and last, as drawn now.
std::vector<std::string> Rows(LinkTest& t, int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(t.Row(r));
  return rows;
}

TEST_F(LinkOnScreen, CommunicationsWindowShowsBothFramesInHexAndTakesOneKey) {
  d->settings.ShowComm = 1;
  console_->PushKeys("xy");
  const std::vector<std::string> before = Rows(*this, 1, 12);
  TextWindow inside;  // the window's interior: rows 2-11, columns 10-69
  inside.top = 2;
  inside.left = 10;
  inside.height = 10;
  inside.width = 60;
  std::string shown, top, bottom;
  Cell send{}, press{};
  console_->onReadKey = [&] {
    if (!shown.empty()) return;
    shown = Text(inside);
    top = Row(1).substr(9, 62);
    bottom = Row(12).substr(9, 62);
    send = d->ui().ScreenGetCell(3, 10);
    press = d->ui().ScreenGetCell(7, 10);
  };
  port->respond = [this](const Bytes&) { port->Queue(WireFrame(req::kWriteMem, {0})); };
  std::uint8_t data[40];
  for (int i = 0; i < 40; ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i);
  ASSERT_EQ(link().WriteTargetMemory(data, 40, {0, 0x1234}), err::kOk);

  // A byte that would start beyond column 55 starts a new line instead.
  EXPECT_EQ(shown,
            "\n"
            "Send  FD 2B 00 34 12 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB\n"
            "  AC AD AE AF B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE\n"
            "  BF C0 C1 C2 C3 C4 C5 C6 C7 86\n"
            "Receive FD 01 00 02\n"
            "Press any key to continue\n"
            "\n\n\n\n");
  const std::string rule22(22, '\xCD');
  EXPECT_EQ(top, "\xC9" + rule22 + " Communications " + rule22 + "\xBB");
  EXPECT_EQ(bottom, "\xC8" + std::string(60, '\xCD') + "\xBC");
  EXPECT_EQ(send.attr, d->settings.MenuColor);
  EXPECT_EQ(press.attr, d->settings.MenuSelect);

  // One key closes the window; the next is left for the program, and the
  // screen under the window comes back.
  console_->onReadKey = nullptr;
  EXPECT_EQ(console_->ReadKey(), 'y');
  EXPECT_EQ(port->requests.size(), 1u);
  EXPECT_EQ(Rows(*this, 1, 12), before);
}

// The command window's lines that hold a retry count.
std::vector<std::string> RetryLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find("Retry count") != std::string::npos) lines.push_back(line);
  return lines;
}

TEST_F(LinkOnScreen, EveryFailedAttemptShowsTheAttemptsLeftThenTheErrorIsReturned) {
  struct Case {
    std::vector<int> reply;
    Status status;
    const char* message;
  };
  // The last count is only seen while the traffic window waits for its key:
  // without the window the bars are redrawn over it at once.
  d->settings.ShowComm = 1;
  for (const Case& c : {Case{Script(BadChecksum()), err::kBadResponse, "Bad response from target"},
                        Case{{}, err::kNoResponse, "No response from target"},
                        Case{{req::kReadRegs, 3, 1}, err::kNoResponse, "No response from target"},
                        Case{{kSerialLineError}, err::kCommError, "Communications error"}}) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> seen;  // before each attempt, then at the key wait
    auto look = [&] { seen.push_back(Text(d->CommandWindow)); };
    port->requests.clear();
    port->respond = [&](const Bytes& r) {
      if (r[0] == req::kReadRegs) look();
      port->Queue(c.reply);
    };
    console_->onReadKey = look;
    console_->PushKeys(" ");
    RegisterBlock block{};
    EXPECT_EQ(link().ReadRegisters(block), c.status);
    // Each attempt after a failed one waits for the reply to a GET_STATUS.
    std::vector<std::uint8_t> codes;
    for (const Bytes& r : port->requests) codes.push_back(r[0]);
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{req::kReadRegs, req::kGetStatus, req::kReadRegs,
                                                req::kGetStatus, req::kReadRegs}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(RetryLines(seen[0]).empty());
    for (int left = 3; left >= 1; --left) {
      const std::string line = "Retry count " + std::to_string(left) + ":  " + c.message;
      EXPECT_EQ(RetryLines(seen[4 - left]), std::vector<std::string>{line});
    }
    EXPECT_TRUE(RetryLines(Text(d->CommandWindow)).empty());  // the bars are back
  }
}

// The first READ_MEM is answered only after its time-out, so its reply
// arrives ahead of the answer to whatever is sent next: that must not be
// taken for the retry's answer.
TEST_F(LinkProtocol, AReplyAfterItsTimeOutIsNotTakenForTheRetry) {
  const Bytes late = WireFrame(req::kReadMem, Bytes(4, 0xEE));
  int sent = 0;
  port->respond = [&](const Bytes& r) {
    if (++sent == 1) return;  // silence
    if (sent == 2) port->Queue(late);
    if (r[0] == req::kGetStatus) port->Queue(WireFrame(req::kGetStatus, {0, 128, 0, 0, 0, 0, 0, 1, 0xFF}));
    if (r[0] == req::kReadMem) port->Queue(WireFrame(req::kReadMem, {1, 2, 3, 4}));
  };
  std::uint8_t bytes[4] = {};
  ASSERT_EQ(link().ReadTargetMemory(bytes, 4, {0, 0x100}), err::kOk);
  EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{1, 2, 3, 4}));
}

// Console text without end resets the silence count with every byte; the
// exchange still ends, each attempt and each wait between them at its
// limit, long before the text would.
TEST_F(LinkProtocol, EndlessConsoleTextCannotHoldAnExchange) {
  int given = 0;
  port->whenEmpty = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ++given < 60000 ? int{'x'} : kSerialTimeout;
  };
  RegisterBlock block{};
  EXPECT_EQ(link().ReadRegisters(block), err::kNoResponse);
  EXPECT_LT(given, 20000);
}

// Ctrl-C during a run sends the stop request.  A target that answers it
// sends its stop frame and the run ends as any other; one that runs on is
// left running, and no request is sent into its program until the user
// says it was stopped; the first answer then ends the running state.
TEST_F(LinkOnScreen, CtrlCAsksTheTargetToStopAndARunningTargetGetsNoRequests) {
  const Bytes stop = WireFrame(req::kStop, {});
  Bytes block(28, 0);
  block[0] = 0x0C;
  bool answersStop = true;
  port->respond = [&](const Bytes& r) {
    if (r == stop && answersStop) port->Queue(WireFrame(req::kRun, block));
    if (r[0] == req::kReadRegs) port->Queue(WireFrame(req::kReadRegs, block));
  };
  RegisterBlock registers{};
  BreakFlag = 1;
  EXPECT_EQ(link().RunTarget(registers), err::kOk);
  EXPECT_EQ(port->requests.back(), stop);
  EXPECT_EQ(registers[0], 0x0C);
  EXPECT_FALSE(link().TargetRunning());

  answersStop = false;
  EXPECT_EQ(link().RunTarget(registers), err::kAborted);
  BreakFlag = 0;
  EXPECT_TRUE(link().TargetRunning());
  EXPECT_EQ(Row(d->StatusWindow.top).substr(20, 16), "(still running)\xC4");

  const std::size_t sent = port->requests.size();
  console_->PushKey(key::kEsc);
  EXPECT_EQ(ComposedError(link().ReadRegisters(registers)), "Target still running: stop it with its NMI or reset button");
  EXPECT_EQ(port->requests.size(), sent);
  EXPECT_TRUE(link().TargetRunning());

  // Enter, but the target does not answer: it may not be stopped at all.
  auto respond = port->respond;
  port->respond = nullptr;
  console_->PushKey(key::kEnter);
  EXPECT_EQ(link().ReadRegisters(registers), err::kNoResponse);
  EXPECT_TRUE(link().TargetRunning());

  port->respond = respond;
  console_->PushKey(key::kEnter);
  EXPECT_EQ(link().ReadRegisters(registers), err::kOk);
  EXPECT_FALSE(link().TargetRunning());
}

// A Step whose stop frame is lost to a line error: the registers read
// again show whether the target stopped at one of the step's records.
// Then the step is done, and the line says the frame was lost; a stop
// state 1 anywhere else is no stop of this step.
TEST_F(LinkOnScreen, AStepWhoseStopFrameIsLostEndsByTheRegistersReadAgain) {
  for (std::uint16_t stoppedAt : {0x0101, 0x0100}) {
    SCOPED_TRACE(stoppedAt);
    Bytes block(28, 0);
    block[0] = 1;
    block[16] = static_cast<std::uint8_t>(stoppedAt);
    block[17] = static_cast<std::uint8_t>(stoppedAt >> 8);
    port->respond = [&](const Bytes& r) {
      if (r[0] == req::kReadMem) port->Queue(WireFrame(req::kReadMem, Bytes(r[5], 0)));
      if (r[0] == req::kSetBytes) port->Queue(WireFrame(req::kSetBytes, Bytes(r[1] / 4, 0)));
      if (r[0] == req::kRun) port->Queue(std::vector<int>{kSerialLineError});
      if (r[0] == req::kReadRegs) port->Queue(WireFrame(req::kReadRegs, block));
    };
    d->regs().block = {};
    d->regs().block[17] = 0x01;  // PC 0100, a NOP
    d->regs().Refresh();
    const Status status = ExecuteCommand(*d, "Step");
    const std::string text = Text(d->DataWindow);
    const std::size_t line = text.rfind("Re-reading");
    ASSERT_NE(line, std::string::npos) << text;
    const std::string note =
        "Re-reading target registers: the stop frame was lost, the step ended at 0101";
    const bool noted = text.compare(line, note.size(), note) == 0;
    if (stoppedAt == 0x0101) {
      EXPECT_EQ(status, err::kOk);
      EXPECT_TRUE(noted) << text;
    } else {
      EXPECT_EQ(status, err::kNoResponse);
      EXPECT_FALSE(noted) << text;
    }
    EXPECT_EQ(d->regs().CurrentPC.offset, stoppedAt);
    EXPECT_EQ(d->run().StepBytesLeft(), 0);
  }
}

TEST_F(LinkOnScreen, ALongRunShowsItsTimeWhileRunningAndInTheDataWindowAfter) {
  Bytes block(28, 0);
  block[16] = 0x34;
  Bytes start;
  int silentWaits = 0;
  port->respond = [&](const Bytes& r) {
    if (r[0] != req::kRun) return;
    port->Queue(start);
    for (int i = 0; i < silentWaits; ++i) port->incoming.push_back(kSerialTimeout);
    port->Queue(WireFrame(req::kRun, block));
  };
  std::string during;
  Cell key{}, after{};
  console_->onReadKey = [&] {
    std::string text = Text(d->CommandWindow);
    const std::size_t at = text.find("Ctrl-C");
    if (at == std::string::npos) return;
    during = text;
    const int column = static_cast<int>(at - text.find('\n') - 1);
    key = d->ui().ScreenGetCell(d->CommandWindow.top + 1, column);
    after = d->ui().ScreenGetCell(d->CommandWindow.top + 1, column + 7);
  };

  // Within the silence limit the counter never shows.
  silentWaits = 6;
  RegisterBlock registers{};
  EXPECT_EQ(link().RunTarget(registers), err::kOk);
  EXPECT_EQ(during, "");
  EXPECT_EQ(Text(d->DataWindow).find("Elapsed"), std::string::npos);

  // Seven silent waits pass the limit; the eighth shows the counter.  The
  // start of a frame cut off by the silence is not taken for the start of
  // the stop frame.
  port->realSilence = true;
  start = {req::kRun, 28, 1, 2, 3};
  silentWaits = 8;
  ASSERT_EQ(link().RunTarget(registers), err::kOk);
  EXPECT_EQ(registers[16], 0x34);
  const std::string counter = "Elapsed run time:     [1-9] seconds\n";  // %5lu
  EXPECT_TRUE(std::regex_match(
      during, std::regex(counter +
                         "Received ASCII will be displayed\\. Keyhits sent to target\\. "
                         "Ctrl-C to abort\n")))
      << during;
  EXPECT_EQ(key.attr, d->CommandWindow.highlightColour);
  EXPECT_EQ(after.attr, d->CommandWindow.normalColour);
  EXPECT_TRUE(std::regex_search(Text(d->DataWindow), std::regex(counter))) << Text(d->DataWindow);
  EXPECT_EQ(Text(d->CommandWindow).find("Elapsed"), std::string::npos);  // the bars are back
}

// Console output of the target program ahead of a reply, as the data
// window shows it (rows from the top, trailing blanks cut).
struct ConsoleCase {
  const char* name;
  std::string output;
  std::vector<std::string> rows;
  int cursorRow, cursorColumn;
  int bells;
};

class ConsoleOutput : public LinkOnScreen, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ConsoleOutput, AsATerminalShowsIt) {
  const ConsoleCase& c = GetParam();
  TextWindow& w = d->DataWindow;
  ASSERT_EQ(w.width, 79);
  port->respond = [&](const Bytes&) {
    port->Queue(Bytes(c.output.begin(), c.output.end()));
    port->Queue(WireFrame(req::kReadRegs, {}));
  };
  RegisterBlock block{};
  ASSERT_EQ(link().ReadRegisters(block), err::kOk);
  std::vector<std::string> rows;
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    std::string line = Row(w.top + static_cast<int>(r)).substr(w.left, w.width);
    rows.push_back(line.erase(line.find_last_not_of(' ') + 1));
  }
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(console_->BellCount(), c.bells);
  EXPECT_EQ(d->ui().CursorRow(), w.top + c.cursorRow);
  EXPECT_EQ(d->ui().CursorColumn(), w.left + c.cursorColumn);
}

const std::string kFullRow(79, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleOutput,
    ::testing::Values(
        ConsoleCase{"wraps_at_the_width", kFullRow + "bc", {kFullRow, "bc"}, 1, 2, 0},
        ConsoleCase{"full_row_moves_on", kFullRow, {kFullRow, ""}, 1, 0, 0},
        ConsoleCase{"cr_returns_to_column_0", "abcd\rXY", {"XYcd"}, 0, 2, 0},
        ConsoleCase{"lf_starts_a_row", "ab\r\ncd", {"ab", "cd"}, 1, 2, 0},
        ConsoleCase{"bel_beeps", "a\ab\a", {"ab"}, 0, 2, 2},
        ConsoleCase{"nul_is_ignored", std::string("a\0\0b", 4), {"ab"}, 0, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarx::test
