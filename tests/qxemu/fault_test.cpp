// Fault injection: each mode hits exactly the exchanges its period names, and
// the summary counts what was injected.
#include <gtest/gtest.h>

#include <functional>

#include "qxemu_peer.h"

namespace {

using qxemu_test::ProgramLabels;
using qxemu_test::ProgramPath;
using qxemu_test::QxemuPeer;
using qxemu_test::Reply;

constexpr std::uint8_t kReadRegs = 0xFC, kRun = 0xFA;

struct Seen {
  std::optional<Reply> reply;
  std::string console;
};

TEST(Faults, EachModeHitsEveryNthExchange) {
  struct Case {
    std::vector<std::string> args;
    const char* counter;
    int period;
    std::function<void(const Seen&, bool hit)> check;
  };
  const Case cases[] = {
      {{"--fault-corrupt", "3"}, "fault.corrupt", 3,
       [](const Seen& s, bool hit) {
         ASSERT_TRUE(s.reply);
         EXPECT_EQ(s.reply->checksum_ok, !hit);
       }},
      {{"--fault-drop", "2"}, "fault.drop", 2, [](const Seen& s, bool hit) { EXPECT_EQ(!s.reply, hit); }},
      {{"--fault-console", "2", "--fault-text", "#noise\r\n"}, "fault.console", 2,
       [](const Seen& s, bool hit) {
         ASSERT_TRUE(s.reply);
         EXPECT_EQ(s.console, hit ? "#noise\r\n" : "");
       }},
      // A pty carries no break, so only the count shows it; replies are intact.
      {{"--fault-break", "3"}, "fault.break", 3,
       [](const Seen& s, bool) {
         ASSERT_TRUE(s.reply);
         EXPECT_TRUE(s.reply->checksum_ok);
       }},
  };
  constexpr int kExchanges = 6;
  for (const Case& c : cases) {
    QxemuPeer peer(c.args);
    for (int n = 1; n <= kExchanges; ++n) {
      peer.Send(kReadRegs);
      Seen seen{peer.Receive(400), peer.TakeConsole()};
      SCOPED_TRACE(std::string(c.counter) + " exchange " + std::to_string(n));
      c.check(seen, n % c.period == 0);
    }
    peer.Stop(SIGTERM);
    peer.ExpectCounts({{"exchanges", std::to_string(kExchanges)}, {c.counter, std::to_string(kExchanges / c.period)}});
  }
}

TEST(Faults, CombinedPlanCountsAreReproducible) {
  // The plan of the soak test: a dropped reply cannot also be corrupted.
  QxemuPeer peer({"--fault-corrupt", "7", "--fault-drop", "13", "--fault-console", "5"});
  int missing = 0, corrupt = 0;
  for (int n = 1; n <= 100; ++n) {
    peer.Send(kReadRegs);
    std::optional<Reply> r = peer.Receive(300);
    missing += !r;
    corrupt += r && !r->checksum_ok;
  }
  EXPECT_EQ(missing, 7);
  EXPECT_EQ(corrupt, 13);  // 14 multiples of 7, less 91, which was dropped
  EXPECT_EQ(peer.TakeConsole().size(), 20 * std::string("qxemu: noise\r\n").size());
  peer.Stop(SIGTERM);
  peer.ExpectCounts(
      {{"fault.drop", "7"}, {"fault.corrupt", "13"}, {"fault.console", "20"}, {"request.READ_REGS", "100"}});
}

TEST(Faults, TheStopFrameIsNeverDropped) {
  // Exchanges: 1 READ_REGS and 2 WRITE_REGS to set PC, 3 RUN.
  auto labels = ProgramLabels();
  QxemuPeer peer({"--bin", ProgramPath(".bin") + "@0x100", "--fault-drop", "3"});
  peer.SetPc(labels.at("hi"));
  peer.Send(kRun);
  std::optional<Reply> stop = peer.Receive();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->data.at(0), 1);
  peer.Send(kReadRegs);  // exchange 4 is answered
  EXPECT_TRUE(peer.Receive());
}

}  // namespace
