// The sc126 board: a ROM of the test's own (sc126_echo.s) runs from reset,
// moves the internal I/O to C0h, maps RAM and echoes the host's bytes from
// ASCI0's receive interrupt, sleeping in between.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "qxemu_peer.h"

namespace {

using qxemu_test::Bytes;
using qxemu_test::QxemuPeer;

TEST(Sc126, RomEchoesOnAsci0AndKeepsTheBytesInRam) {
  QxemuPeer peer({"--board", "sc126", "--rom", SC126_ECHO_ROM});
  peer.SendRaw({'h', 'e', 'l', 'l', 'o'});
  std::string echoed;
  for (int i = 0; i < 100 && echoed.size() < 5; ++i) {
    peer.Receive(50);
    echoed += peer.TakeConsole();
  }
  EXPECT_EQ(echoed, "hello");
  EXPECT_EQ(peer.Stop(SIGTERM), 0);
  // The dump is the 64K as the CPU sees them: RAM at 8000h, flash below.
  std::ifstream dump(peer.File("dump"), std::ios::binary);
  Bytes image((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
  ASSERT_EQ(image.size(), 0x10000u);
  EXPECT_EQ(std::string(image.begin() + 0x8000, image.begin() + 0x8005), "hello");
  EXPECT_EQ(image[0x0100], 0x00) << "the ROM's write to flash changed nothing";
  EXPECT_EQ(image[0x0000], 0xF3) << "DI at reset";
}

}  // namespace
