// The link through the real serial driver on a pty against qxemu.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "commands/dispatcher.h"
#include "../../support/status_text.h"
#include "base/cancellation.h"
#include "link_fixture.h"
#include "qxemu_board.h"
#include "../../support/boards.h"
#include "engine/registers.h"

namespace quarx::test {
namespace {

class Qxemu : public ::testing::Test, public LinkTest {
 protected:
  void Start(std::vector<std::string> options = {}) {
    BreakFlag = 0;
    board = std::make_unique<QxemuBoard>(std::move(options));
    ASSERT_TRUE(board->Ready());
    setenv("QUARX_COM1", board->link().c_str(), 1);
    ASSERT_EQ(d->link().LinkOpen(1, 57600), kLinkPlainUart);
  }
  void TearDown() override {
    d->link().LinkClose();
    unsetenv("QUARX_COM1");
    BreakFlag = 0;
  }
  Link& link() { return d->link(); }
  std::unique_ptr<QxemuBoard> board;
};

// On every board of the table: qxemu plants its faults in the firmware's
// replies as in its built-in monitor's.
class QxemuOnBoards : public Qxemu, public ::testing::WithParamInterface<quarx::testing::Board> {
 protected:
  void Start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options = GetParam().options;
    options.insert(options.end(), extra.begin(), extra.end());
    Qxemu::Start(std::move(options));
  }
};

TEST_F(Qxemu, VersionIdentifiesTheBoardOnAn8N2Line) {
  Start({"--name", "bench board", "--buffer", "200"});
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  const std::string text = Text(d->DataWindow);
  EXPECT_NE(text.find("Target is bench board"), std::string::npos) << text;
  EXPECT_NE(text.find("buffer size 200. bytes"), std::string::npos);
  EXPECT_EQ(board->Take().summary["line"], "57600 8N2");
}

// Rates past 16 bits are common on boards today: the COM command's rate
// is the line's, not its low 16 bits (57600 for 115200).
TEST_F(Qxemu, TheComCommandSetsTheLineToTheRateItNames) {
  Start();
  ASSERT_EQ(ExecuteCommand(*d, "COM1 115200"), err::kOk);
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  EXPECT_EQ(board->Take().summary["line"], "115200 8N2");
}

TEST_F(Qxemu, ReadOf300BytesTakesThreeExchangesAndWraps) {
  Start();
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  std::uint8_t out[300], in[300] = {};
  for (int i = 0; i < 300; ++i) out[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_EQ(link().WriteTargetMemory(out, 300, {0, 0xFF00}), err::kOk);
  ASSERT_EQ(link().ReadTargetMemory(in, 300, {0, 0xFF00}), err::kOk);
  EXPECT_EQ(0, memcmp(in, out, 300));
  EXPECT_EQ(board->Take().Count("request.READ_MEM"), 3);
  EXPECT_EQ(board->Take().Count("request.WRITE_MEM"), 3);  // 125, 125, 50
  std::uint8_t low = 0;
  ASSERT_EQ(link().ReadTargetMemory(&low, 1, {0, 0x0000}), err::kOk);
  EXPECT_EQ(low, out[256]);
}

// A board that answers every request late, after the time-out and the
// retry, or that sends a copy of the reply before first: a reply is never
// taken for the answer to a later request, so what is read is what the
// board holds, or the read fails.
TEST_F(Qxemu, LateAndStaleRepliesAreNeverTakenForALaterRequest) {
  TemporaryDirectory dir;
  std::vector<std::uint8_t> image(1024);
  for (int i = 0; i < 1024; ++i) image[i] = static_cast<std::uint8_t>(i + i / 128 * 0x35);
  const std::string file = (dir.path / "image.bin").string();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  for (const char* fault : {"--fault-late", "--fault-stale"}) {
    SCOPED_TRACE(fault);
    Start({"--bin", file + "@0x100", fault, "1"});
    std::vector<std::uint8_t> in(1024);
    const Status status = link().ReadTargetMemory(in.data(), 1024, {0, 0x100});
    EXPECT_TRUE(status != err::kOk || in == image) << "wrong bytes read without an error";
    if (std::string(fault) == "--fault-stale") {
      EXPECT_EQ(status, err::kOk);
    }
    link().LinkClose();
  }
}

// Paced, the copy's bytes and the answer's come one by one at the line's
// rate: the answer still follows within two bytes' time, where on an
// unpaced pty it came in the copy's own delivery.  A slow line, so that a
// busy machine's late wake-up of the board between two of its bytes stays
// well inside two bytes' time; short reads, so that it takes little time.
TEST_F(Qxemu, AStaleCopyOnAPacedLineGivesWayToTheAnswer) {
  TemporaryDirectory dir;
  std::vector<std::uint8_t> image(48);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 5 + 1);
  const std::string file = (dir.path / "image.bin").string();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  Start({"--bin", file + "@0x4000", "--baud", "1200", "--fault-stale", "1"});
  link().LinkClose();
  ASSERT_EQ(link().LinkOpen(1, 1200), kLinkPlainUart);
  for (int block = 0; block < 3; ++block) {
    SCOPED_TRACE(block);
    std::vector<std::uint8_t> in(16);
    ASSERT_EQ(link().ReadTargetMemory(in.data(), 16, {0, std::uint16_t(0x4000 + 16 * block)}), err::kOk);
    EXPECT_EQ(in, std::vector<std::uint8_t>(image.begin() + 16 * block, image.begin() + 16 * block + 16));
  }
  EXPECT_EQ(board->Take().Count("fault.stale"), 2);
}

TEST_F(Qxemu, WriteRegistersRefusedOnTypeMismatchSendsNothing) {
  Start();
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  link().ProcessorType = 1;
  EXPECT_EQ(link().WriteRegisters(d->regs().block), err::kTargetTypeMismatch);
  EXPECT_EQ(board->Take().Count("request.WRITE_REGS"), 0);
}

TEST_F(Qxemu, RegistersRoundTripAndShow) {
  Start({"--pc", "0x1234", "--sp", "0xFF00"});
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  ASSERT_EQ(link().ReadRegisters(d->regs().block), err::kOk);
  EXPECT_EQ(d->regs().Word(reg::kPC), 0x1234);
  ASSERT_EQ(d->regs().SetRegisterValue(LookupRegisterName("HL", 2), 0xBEEF), err::kOk);
  RegisterBlock again{};
  ASSERT_EQ(link().ReadRegisters(again), err::kOk);
  EXPECT_EQ(again[reg::kHL], 0xEF);
  EXPECT_EQ(again[reg::kHL + 1], 0xBE);
  EXPECT_NE(Row(d->RegisterWindow.top + 1).find("1234 FF00"), std::string::npos);
}

TEST_F(Qxemu, SetBytesInGroupsOf32AndAShortReplyNamesTheAddress) {
  Start({"--rom", "0x2000,0x2FFF"});
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  std::vector<BreakpointRecord> records(40);
  for (int i = 0; i < 40; ++i) records[i] = {{0, static_cast<std::uint16_t>(0x100 + i)}, {0xFF}, i};
  ASSERT_EQ(link().ExchangeBreakpointBytes(40, records.data()), err::kOk);
  EXPECT_EQ(board->Take().Count("request.SET_BYTES"), 2);
  EXPECT_EQ(records[5].bytes[0], 0x00);  // memory held 0 there
  std::uint8_t planted = 0;
  ASSERT_EQ(link().ReadTargetMemory(&planted, 1, {0, 0x105}), err::kOk);
  EXPECT_EQ(planted, 0xFF);
  ASSERT_EQ(link().ExchangeBreakpointBytes(40, records.data()), err::kOk);  // undo
  ASSERT_EQ(link().ReadTargetMemory(&planted, 1, {0, 0x105}), err::kOk);
  EXPECT_EQ(planted, 0x00);

  BreakpointRecord three[3] = {{{0, 0x1000}, {0xFF}, 1}, {{0, 0x1001}, {0xFF}, 2},
                               {{0, 0x2000}, {0xFF}, 3}};
  EXPECT_EQ(ComposedError(link().ExchangeBreakpointBytes(3, three)), "Byte write of FF failed at 00:2000");
}

TEST_P(QxemuOnBoards, CorruptRepliesAreTriedThreeTimes) {
  Start({"--fault-corrupt", "1"});
  RegisterBlock block{};
  EXPECT_EQ(link().ReadRegisters(block), err::kBadResponse);
  EXPECT_EQ(board->Take().Count("request.READ_REGS"), 3);
  // And the two GET_STATUS sent between them, whose replies are garbled too.
  EXPECT_EQ(board->Take().Count("fault.corrupt"), 5);
}

TEST_P(QxemuOnBoards, ConsoleTextBeforeAReplyIsShown) {
  Start({"--fault-console", "1", "--fault-text", "hi there\r\n"});
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  EXPECT_NE(Text(d->DataWindow).find("hi there"), std::string::npos) << Text(d->DataWindow);
}

TEST_P(QxemuOnBoards, SilenceIsNoResponseAfterAboutASecond) {
  Start({"--fault-drop", "1"});
  std::uint8_t value = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link().ReadPort(0x20, &value), err::kNoResponse);  // tried once
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(seconds, 0.9);
  EXPECT_LT(seconds, 3.0);
}

// LD A,'Q' / OUT (10h),A / RST 38 (the breakpoint) at 0x100; JR $ at 0x200.
const std::uint8_t kPrintThenStop[] = {0x3E, 'Q', 0xD3, 0x10, 0xFF};
const std::uint8_t kLoop[] = {0x18, 0xFE};

TEST_F(Qxemu, RunShowsConsoleOutputAndStopsAtTheBreakpoint) {
  Start();
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  ASSERT_EQ(link().WriteTargetMemory(kPrintThenStop, sizeof kPrintThenStop, {0, 0x100}), err::kOk);
  Registers& regs = d->regs();
  ASSERT_EQ(link().ReadRegisters(regs.block), err::kOk);
  ASSERT_EQ(regs.SetPC({0, 0x100}), err::kOk);
  ASSERT_EQ(link().RunTarget(regs.block), err::kOk);
  regs.Changed();
  EXPECT_EQ(regs.StopState, 1);
  EXPECT_EQ(regs.CurrentPC.offset, 0x104);
  EXPECT_NE(Text(d->DataWindow).find("Q"), std::string::npos);
  EXPECT_NE(Row(d->StatusWindow.top).find("(breakpoint)"), std::string::npos);
}

// On a board whose monitor does not take the stop request (the built-in
// one told so, the firmware's plain images), the wait is given up and the
// target is known to run on.
TEST_P(QxemuOnBoards, CtrlCDuringRunAborts) {
  Start(GetParam().BuiltIn() ? std::vector<std::string>{"--no-host-stop"} : std::vector<std::string>{});
  ASSERT_EQ(ExecuteCommand(*d, "Version"), err::kOk);
  const std::uint16_t at = static_cast<std::uint16_t>(GetParam().ProgramOrigin() + 0x200);
  ASSERT_EQ(link().WriteTargetMemory(kLoop, sizeof kLoop, {0, at}), err::kOk);
  Registers& regs = d->regs();
  ASSERT_EQ(link().ReadRegisters(regs.block), err::kOk);
  ASSERT_EQ(regs.SetPC({0, at}), err::kOk);
  link().hooks.InstallBreakHooks();
  // Ctrl-C once the board runs the program: the wait for its stop has
  // begun, or is about to and finds the press waiting for it.
  std::thread press([this] {
    if (!board->WaitForCount("runs")) ADD_FAILURE() << "the board never ran the program";
    kill(getpid(), SIGINT);
  });
  const Status status = link().RunTarget(regs.block);
  press.join();
  link().hooks.RemoveBreakHooks();
  EXPECT_EQ(status, err::kAborted);
  EXPECT_EQ(d->LeftOver(), err::kAborted);
  EXPECT_TRUE(link().TargetRunning());
}

INSTANTIATE_TEST_SUITE_P(Boards, QxemuOnBoards, quarx::testing::AllBoards(), quarx::testing::BoardName);

}  // namespace
}  // namespace quarx::test
