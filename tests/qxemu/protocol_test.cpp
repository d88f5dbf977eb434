// Requests answered by a stopped board: status, memory, registers, SET_BYTES,
// ports, the banked window and the handling of bad input.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>

#include "qxemu_peer.h"

namespace {

using qxemu_test::Bytes;
using qxemu_test::QxemuPeer;

constexpr std::uint8_t kGetStatus = 0xFF, kReadMem = 0xFE, kWriteMem = 0xFD, kReadRegs = 0xFC,
                       kWriteRegs = 0xFB, kSetBytes = 0xF9, kPortIn = 0xF8, kPortOut = 0xF7;

TEST(Protocol, StatusDescribesTheBoard) {
  struct Case {
    std::vector<std::string> args;
    Bytes expected;
  };
  auto with_name = [](Bytes head, const std::string& name) {
    head.insert(head.end(), name.begin(), name.end());
    head.push_back(0);
    return head;
  };
  const Case cases[] = {
      {{}, with_name({0, 128, 0, 0, 0, 0, 0, 1, 0xFF}, "qxemu Z80 board")},
      {{"--buffer", "64", "--window", "0x8000,0xBFFF,4", "--breakpoint", "CD3800", "--name", "bench"},
       with_name({0, 64, 0, 0x00, 0x80, 0xFF, 0xBF, 3, 0xCD, 0x38, 0x00}, "bench")},
  };
  for (const Case& c : cases) {
    QxemuPeer peer(c.args);
    EXPECT_EQ(peer.Exchange(kGetStatus).data, c.expected);
  }
}

TEST(Protocol, MemoryWritesReadBackAndWrapAtTheTop) {
  QxemuPeer peer;
  Bytes pattern;
  for (int i = 0; i < 125; ++i) pattern.push_back(std::uint8_t(i * 7 + 3));
  peer.WriteMem(0, 0x1234, pattern);
  EXPECT_EQ(peer.ReadMem(0, 0x1234, 125), pattern);
  // Four bytes from 0xFFFE land at FFFE, FFFF, 0000, 0001.
  peer.WriteMem(0, 0xFFFE, {1, 2, 3, 4});
  EXPECT_EQ(peer.ReadMem(0, 0xFFFF, 2), (Bytes{2, 3}));
  EXPECT_EQ(peer.ReadMem(0, 0x0000, 2), (Bytes{3, 4}));
  EXPECT_EQ(peer.ReadMem(0, 0xFFFE, 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(peer.ReadMem(0, 0x2000, 0), Bytes{});
  // Without a window the page byte does not matter.
  EXPECT_EQ(peer.ReadMem(0x12, 0x1234, 3), Bytes(pattern.begin(), pattern.begin() + 3));
}

// Bytes paced at the line's rate both ways, written out in runs as the clock
// allows, and a turnaround before every reply: whole frames still come back
// intact, one reply per request.
TEST(Protocol, PacedLineWithTurnaroundCarriesWholeFrames) {
  QxemuPeer peer({"--baud", "38400", "--latency", "3", "--buffer", "255"});
  Bytes pattern;
  for (int i = 0; i < 250; ++i) pattern.push_back(std::uint8_t(i * 13 + 5));
  for (std::uint16_t at : {0x0100, 0x8000, 0xFF80}) {
    peer.WriteMem(0, at, pattern);
    EXPECT_EQ(peer.ReadMem(0, at, 250), pattern);
  }
  Bytes status = peer.Exchange(kGetStatus).data;
  EXPECT_EQ(status.at(1), 255);
  peer.Stop(SIGTERM);
  // Each frame is its data and 3 bytes: writes of 3 + 250, reads of 4, the
  // status request of none; replies of 1, 250 and the status.
  const std::size_t host = 3 * (3 + 253) + 3 * (3 + 4) + 3;
  const std::size_t board = 3 * (3 + 1) + 3 * (3 + 250) + 3 + status.size();
  peer.ExpectCounts({{"exchanges", "7"}, {"bad_checksum", "0"}, {"noise_bytes", "0"}, {"resyncs", "0"},
                     {"host_bytes", std::to_string(host)}, {"board_bytes", std::to_string(board)}});
}

TEST(Protocol, RegistersRoundTripAndStartClean) {
  QxemuPeer peer({"--pc", "0x4321", "--sp", "0xFF00"});
  Bytes start = peer.Registers();
  ASSERT_EQ(start.size(), 28u);
  Bytes expected(28, 0);
  expected[2] = 0x00, expected[3] = 0xFF;    // SP
  expected[16] = 0x21, expected[17] = 0x43;  // PC
  EXPECT_EQ(start, expected);  // stop state 0 (reset), every other register 0

  Bytes block;
  for (int i = 0; i < 28; ++i) block.push_back(std::uint8_t(0x11 * i + 5));
  block[19] = 0xFF;  // IFF: only IFF1 and IFF2 are held
  Bytes held = block;
  held[19] = 0x03;
  EXPECT_EQ(peer.Exchange(kWriteRegs, block).data, held);
  EXPECT_EQ(peer.Registers(), held);
}

TEST(Protocol, SetBytesReturnsWhatWasThere) {
  QxemuPeer peer({"--rom", "0xF000,0xFFFF"});
  peer.WriteMem(0, 0x0200, {0x11, 0x22, 0x33});
  EXPECT_EQ(peer.Exchange(kSetBytes, {0, 0x00, 0x02, 0xFF, 0, 0x02, 0x02, 0xFF}).data, (Bytes{0x11, 0x33}));
  EXPECT_EQ(peer.ReadMem(0, 0x0200, 3), (Bytes{0xFF, 0x22, 0xFF}));
  // Putting the old bytes back returns the breakpoint bytes.
  EXPECT_EQ(peer.Exchange(kSetBytes, {0, 0x00, 0x02, 0x11, 0, 0x02, 0x02, 0x33}).data, (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(peer.ReadMem(0, 0x0200, 3), (Bytes{0x11, 0x22, 0x33}));
  // The reply stops short at the first byte that cannot be written.
  EXPECT_EQ(peer.Exchange(kSetBytes, {0, 0x10, 0x02, 0xFF, 0, 0x00, 0xF0, 0xFF, 0, 0x11, 0x02, 0xFF}).data,
            (Bytes{0x00}));
  EXPECT_EQ(peer.ReadMem(0, 0x0211, 1), (Bytes{0x00}));
}

TEST(Protocol, WritesIntoRomFailWithoutChangingAnything) {
  QxemuPeer peer({"--rom", "0x1000,0x1FFF"});
  EXPECT_EQ(peer.Exchange(kWriteMem, {0, 0xFE, 0x0F, 1, 2, 3}).data, (Bytes{1}));
  EXPECT_EQ(peer.ReadMem(0, 0x0FFE, 3), (Bytes{0, 0, 0}));
}

TEST(Protocol, PortsLatchTheLastValueOut) {
  QxemuPeer peer;
  EXPECT_EQ(peer.Exchange(kPortIn, {0x40, 0x00}).data, (Bytes{0xFF}));  // nothing written yet
  EXPECT_EQ(peer.Exchange(kPortOut, {0x40, 0x12, 0xA5}).data, (Bytes{0}));
  // Decoded on the low address byte, as a Z80 board does.
  EXPECT_EQ(peer.Exchange(kPortIn, {0x40, 0x99}).data, (Bytes{0xA5}));
  // The console status port: nothing waiting, ready to send.
  EXPECT_EQ(peer.Exchange(kPortIn, {0x11, 0x00}).data, (Bytes{0x02}));
  // A byte out to the console data port reaches the host before the reply.
  EXPECT_EQ(peer.Exchange(kPortOut, {0x10, 0x00, 'k'}).data, (Bytes{0}));
  EXPECT_EQ(peer.TakeConsole(), "k");
  // One the host would take for a frame start is dropped, and counted.
  EXPECT_EQ(peer.Exchange(kPortOut, {0x10, 0x00, 0xF5}).data, (Bytes{0}));
  EXPECT_EQ(peer.TakeConsole(), "");
  peer.Stop(SIGTERM);
  peer.ExpectCounts({{"console_dropped", "1"}, {"console_bytes", "1"}});
}

TEST(Protocol, PagesOfTheWindowAreSeparate) {
  QxemuPeer peer({"--window", "0x8000,0x8FFF,4"});
  for (std::uint8_t page = 0; page < 4; ++page) peer.WriteMem(page, 0x8FFE, {page, std::uint8_t(page + 0x10)});
  for (std::uint8_t page = 0; page < 4; ++page)
    EXPECT_EQ(peer.ReadMem(page, 0x8FFE, 2), (Bytes{page, std::uint8_t(page + 0x10)})) << int(page);
  // A read across the window's end takes the page only for the window part.
  peer.WriteMem(0, 0x9000, {0x77});
  EXPECT_EQ(peer.ReadMem(2, 0x8FFF, 2), (Bytes{0x12, 0x77}));
  EXPECT_EQ(peer.ReadMem(3, 0x9000, 1), (Bytes{0x77}));
  // Page numbers beyond those fitted repeat them.
  EXPECT_EQ(peer.ReadMem(5, 0x8FFE, 1), (Bytes{1}));
  // SET_BYTES addresses the given page.
  EXPECT_EQ(peer.Exchange(kSetBytes, {3, 0xFE, 0x8F, 0xFF}).data, (Bytes{3}));
  EXPECT_EQ(peer.ReadMem(2, 0x8FFE, 1), (Bytes{2}));
}

TEST(Protocol, BadInputIsIgnoredAndTheNextRequestAnswered) {
  QxemuPeer peer;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"console-range noise", {'h', 'e', 'l', 'l', 'o', 0x0D, 0x0A, 0x00, 0xEF}},
      {"bad checksum", {0xFF, 0x00, 0x02}},
      {"length above the buffer", {0xFD, 0xC8}},
      {"unknown code", qxemu::EncodeFrame(0xF0, Bytes{})},
      {"READ_MEM with three bytes", qxemu::EncodeFrame(kReadMem, Bytes{0, 0, 0})},
      {"READ_MEM above the buffer", qxemu::EncodeFrame(kReadMem, Bytes{0, 0, 0, 129})},
      {"WRITE_REGS too short", qxemu::EncodeFrame(kWriteRegs, Bytes(27, 0))},
      {"SET_BYTES not in groups of four", qxemu::EncodeFrame(kSetBytes, Bytes{0, 0, 0})},
      {"READ_REGS with data", qxemu::EncodeFrame(kReadRegs, Bytes{1})},
  };
  for (const Case& c : cases) {
    peer.SendRaw(c.bytes);
    EXPECT_FALSE(peer.Receive(150)) << c.what;
    EXPECT_EQ(peer.Exchange(kGetStatus).data.at(1), 128) << c.what;
  }
  // A frame cut short is dropped once the line has been quiet for a while.
  peer.SendRaw({0xFE, 0x04, 0x00});
  EXPECT_FALSE(peer.Receive(500));
  EXPECT_EQ(peer.Exchange(kGetStatus).data.at(1), 128);

  peer.Stop(SIGTERM);
  peer.ExpectCounts({{"bad_checksum", "1"},
                     {"too_long", "1"},
                     {"unanswered", "6"},
                     {"resyncs", "1"},
                     {"noise_bytes", "9"},
                     {"exchanges", "10"}});
}

TEST(Protocol, RandomBytesDoNotHangTheBoard) {
  QxemuPeer peer;
  // Bytes of every value; whatever they happen to form is answered or
  // dropped, and after a pause the board answers requests again.
  Bytes noise;
  std::uint32_t x = 12345;
  for (int i = 0; i < 4000; ++i) noise.push_back(std::uint8_t((x = x * 1103515245 + 12345) >> 16));
  peer.SendRaw(noise);
  while (peer.Receive(400)) {
  }
  EXPECT_EQ(peer.Exchange(kGetStatus).data.at(1), 128);
}

}  // namespace
