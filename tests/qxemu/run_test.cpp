// RUN: programs assembled by z80asm run on the board until a stop event,
// with console bytes passed both ways while they run.
#include <signal.h>

#include <gtest/gtest.h>

#include "qxemu_peer.h"

namespace {

using qxemu_test::Bytes;
using qxemu_test::ProgramLabels;
using qxemu_test::ProgramPath;
using qxemu_test::QxemuPeer;
using qxemu_test::Reply;

constexpr std::uint8_t kRun = 0xFA, kWriteRegs = 0xFB;
constexpr std::size_t kStopState = 0, kPage = 1, kSP = 2, kAF = 14, kPC = 16;

std::uint16_t Word(const Bytes& b, std::size_t at) { return std::uint16_t(b.at(at) | b.at(at + 1) << 8); }

std::vector<std::string> WithPrograms(std::vector<std::string> args) {
  args.insert(args.begin(), {"--bin", ProgramPath(".bin") + "@0x100"});
  return args;
}

// PC to `entry`, then RUN; the stop frame.
Reply RunFrom(QxemuPeer& peer, std::uint16_t entry) {
  peer.SetPc(entry);
  return peer.Exchange(kRun);
}

// Sends SIGUSR1 until the stop frame comes; a signal before the run has
// begun stops nothing.
std::optional<Reply> StopBySignal(QxemuPeer& peer) {
  std::optional<Reply> stop;
  for (int i = 0; i < 50 && !stop; ++i) {
    peer.Signal(SIGUSR1);
    stop = peer.Receive(100);
  }
  return stop;
}

TEST(Run, ConsoleOutputComesBeforeTheStopAtTheBreakpoint) {
  auto labels = ProgramLabels();
  QxemuPeer peer(WithPrograms({}));
  Reply stop = RunFrom(peer, labels.at("hi"));
  EXPECT_EQ(peer.TakeConsole(), "HI");
  ASSERT_EQ(stop.data.size(), 28u);
  EXPECT_EQ(stop.data[kStopState], 1);
  EXPECT_EQ(Word(stop.data, kPC), labels.at("hi_stop"));
  EXPECT_EQ(stop.data[kAF + 1], 'I');
  // The stop is reported again by READ_REGS.
  EXPECT_EQ(peer.Registers(), stop.data);
}

TEST(Run, KeysSentWhileRunningReachTheProgram) {
  auto labels = ProgramLabels();
  QxemuPeer peer(WithPrograms({}));
  peer.SetPc(labels.at("echo"));
  peer.Send(kRun);
  EXPECT_FALSE(peer.Receive(200));  // waiting for a key
  peer.SendRaw({'x'});
  std::optional<Reply> stop = peer.Receive();
  ASSERT_TRUE(stop);
  EXPECT_EQ(peer.TakeConsole(), "x");
  EXPECT_EQ(stop->data[kStopState], 1);
  EXPECT_EQ(Word(stop->data, kPC), labels.at("echo_stop"));
}

TEST(Run, StopEventsAndWhereTheyLeavePc) {
  auto labels = ProgramLabels();
  struct Case {
    const char* entry;
    std::vector<std::string> args;
    std::uint8_t state;
    const char* pc;  // label of the PC reported
    std::uint8_t a;
    const char* next_stop;  // where a second RUN stops at the breakpoint, or nullptr
  };
  const Case cases[] = {
      {"halted", {}, 0x0B, "halt_next", 5, "halt_next"},
      {"dd_halt", {}, 0x0B, "dd_halt_next", 6, "dd_halt_next"},
      {"call_bp", {"--breakpoint", "CD3800"}, 1, "call_stop", 7, nullptr},
  };
  for (const Case& c : cases) {
    QxemuPeer peer(WithPrograms(c.args));
    Reply stop = RunFrom(peer, labels.at(c.entry));
    EXPECT_EQ(stop.data[kStopState], c.state) << c.entry;
    EXPECT_EQ(Word(stop.data, kPC), labels.at(c.pc)) << c.entry;
    EXPECT_EQ(stop.data[kAF + 1], c.a) << c.entry;
    EXPECT_EQ(Word(stop.data, kSP), 0) << c.entry;  // the breakpoint call did not push
    if (!c.next_stop) continue;
    // The CPU has left the halted state: Go runs on.
    Reply next = peer.Exchange(kRun);
    EXPECT_EQ(next.data[kStopState], 1) << c.entry;
    EXPECT_EQ(Word(next.data, kPC), labels.at(c.next_stop)) << c.entry;
    EXPECT_EQ(next.data[kAF + 1], c.a) << c.entry;
  }
}

TEST(Run, Sigusr1StopsARunningProgramAsAnNmi) {
  auto labels = ProgramLabels();
  QxemuPeer peer(WithPrograms({}));
  peer.SetPc(labels.at("spin"));
  peer.Send(kRun);
  std::optional<Reply> stop = StopBySignal(peer);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->data[kStopState], 2);
  EXPECT_EQ(Word(stop->data, kPC), labels.at("spin"));
}

TEST(Run, KeysBeyondTheQueueAreDroppedAndCounted) {
  auto labels = ProgramLabels();
  QxemuPeer peer(WithPrograms({}));
  peer.SetPc(labels.at("spin"));
  peer.Send(kRun);
  // Bytes that look like frames are keys too while the program runs.
  peer.SendRaw(Bytes(300, 0xFF));
  EXPECT_FALSE(peer.Receive(200));
  ASSERT_TRUE(StopBySignal(peer));
  peer.Stop(SIGTERM);
  peer.ExpectCounts({{"keys", "256"}, {"keys_dropped", "44"}, {"runs", "1"}, {"stop.02", "1"}});
}

TEST(Run, TheProgramSeesThePageThatPgSelects) {
  auto labels = ProgramLabels();
  QxemuPeer peer(WithPrograms({"--window", "0x8000,0x8FFF,4"}));
  Bytes block = peer.Registers();
  block[kPage] = 2;
  block[kPC] = std::uint8_t(labels.at("bank"));
  block[kPC + 1] = std::uint8_t(labels.at("bank") >> 8);
  peer.Exchange(kWriteRegs, block);
  Reply stop = peer.Exchange(kRun);
  EXPECT_EQ(stop.data[kPage], 2);
  EXPECT_EQ(peer.ReadMem(2, 0x8000, 1), (Bytes{0x5A}));
  EXPECT_EQ(peer.ReadMem(1, 0x8000, 1), (Bytes{0x00}));
}

}  // namespace
