// qxemu --cpu z180: the built-in monitor with a Z180 behind it.  Programs
// assembled by binutils for the Z180 run until their breakpoint or a TRAP;
// the monitor reaches memory through the MMU and ports through the
// internal I/O, and ASCI0 is the console.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "qxemu_peer.h"

namespace {

using qxemu_test::Bytes;
using qxemu_test::QxemuPeer;
using qxemu_test::Reply;

constexpr std::uint8_t kRun = 0xFA, kGetStatus = 0xFF, kPortOut = 0xF7, kPortIn = 0xF8;
constexpr std::size_t kStopState = 0, kSP = 2, kHL = 8, kBC = 10, kDE = 12, kAF = 14, kPC = 16;
constexpr std::uint8_t kStopBreakpoint = 1, kStopTrap = 10, kStopHalt = 0x0B;

std::uint16_t Word(const Bytes& b, std::size_t at) { return std::uint16_t(b.at(at) | b.at(at + 1) << 8); }

// "ADDRESS TYPE NAME" lines of the symbol table.
std::map<std::string, std::uint16_t> Labels() {
  std::map<std::string, std::uint16_t> labels;
  std::ifstream in(Z180_PROGRAMS ".sym");
  for (std::string address, type, name; in >> address >> type >> name;)
    labels[name] = std::uint16_t(std::stoul(address, nullptr, 16));
  return labels;
}

QxemuPeer Z180Board(std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--cpu", "z180", "--bin", Z180_PROGRAMS ".bin@0x100", "--sp", "0x8000"};
  args.insert(args.end(), extra.begin(), extra.end());
  return QxemuPeer(args);
}

Reply RunFrom(QxemuPeer& peer, std::uint16_t entry) {
  peer.SetPc(entry);
  return peer.Exchange(kRun);
}

TEST(Z180Session, NamesItsCpu) {
  QxemuPeer peer = Z180Board();
  Reply status = peer.Exchange(kGetStatus);
  std::string text(status.data.begin() + 9, status.data.end() - 1);
  EXPECT_EQ(status.data.at(0), 0) << "the processor type of the Z80/Z180 edition";
  EXPECT_EQ(text, "qxemu Z180 board");
}

TEST(Z180Session, MltAndTstRunAsTheZ180Runs) {
  auto labels = Labels();
  QxemuPeer peer = Z180Board();
  Reply stop = RunFrom(peer, labels.at("arith"));
  ASSERT_EQ(stop.data.size(), 28u);
  EXPECT_EQ(stop.data[kStopState], kStopBreakpoint);
  EXPECT_EQ(Word(stop.data, kPC), labels.at("arith_stop"));
  EXPECT_EQ(Word(stop.data, kBC), 0x03A8);
  EXPECT_EQ(Word(stop.data, kDE), 0x0800);
  EXPECT_EQ(Word(stop.data, kHL), 0x0006);
  EXPECT_EQ(stop.data[kAF] & 0x40, 0) << "TST L: 0Fh & 06h is not zero";
}

TEST(Z180Session, AnUndefinedOpcodeStopsAsATrapAtItself) {
  auto labels = Labels();
  QxemuPeer peer = Z180Board();
  Reply stop = RunFrom(peer, labels.at("trap"));
  EXPECT_EQ(stop.data[kStopState], kStopTrap);
  EXPECT_EQ(Word(stop.data, kPC), labels.at("trap_at"));
  EXPECT_EQ(Word(stop.data, kSP), 0x8000) << "the monitor took the stacked PC back";
  // ITC (internal register 34h) shows TRAP, as the program's handler would.
  peer.Send(kPortIn, {0x34, 0x00});
  EXPECT_EQ(peer.Receive()->data, Bytes{0xB9});
}

TEST(Z180Session, SlpWithNothingToWakeItStopsAsHalted) {
  auto labels = Labels();
  QxemuPeer peer = Z180Board();
  Reply stop = RunFrom(peer, labels.at("sleep"));
  EXPECT_EQ(stop.data[kStopState], kStopHalt);
  EXPECT_EQ(Word(stop.data, kPC), labels.at("sleep_next"));
}

TEST(Z180Session, Asci0IsTheConsole) {
  auto labels = Labels();
  QxemuPeer peer = Z180Board();
  peer.SetPc(labels.at("echo"));
  peer.Send(kRun);
  peer.SendRaw({'k'});
  std::optional<Reply> stop = peer.Receive();
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->data[kStopState], kStopBreakpoint);
  EXPECT_EQ(Word(stop->data, kPC), labels.at("echo_stop"));
  EXPECT_EQ(peer.TakeConsole(), "k");
}

// READ_MEM and WRITE_MEM address memory as the CPU sees it: after the host
// sets CBAR and BBR through PORT_OUT, logical 4000h is physical 12000h.
TEST(Z180Session, MonitorAccessGoesThroughTheMmu) {
  auto labels = Labels();
  QxemuPeer peer = Z180Board();
  peer.WriteMem(0, 0x4000, {0x11});  // physical 04000h while the MMU is as at reset
  EXPECT_EQ(peer.Exchange(kPortOut, {0x3A, 0x00, 0x84}).data, Bytes{0});  // CBAR
  EXPECT_EQ(peer.Exchange(kPortOut, {0x39, 0x00, 0x0E}).data, Bytes{0});  // BBR
  EXPECT_EQ(peer.ReadMem(0, 0x4000, 1), Bytes{0x00});
  peer.WriteMem(0, 0x4000, {0x22});
  Reply stop = RunFrom(peer, labels.at("bank"));
  EXPECT_EQ(stop.data[kAF + 1], 0x22);
  EXPECT_EQ(peer.Exchange(kPortOut, {0x39, 0x00, 0x00}).data, Bytes{0});
  EXPECT_EQ(peer.ReadMem(0, 0x4000, 1), Bytes{0x11});
  peer.Stop(SIGTERM);
  // The dump: the 64K as the CPU sees them, then the 1 MB of physical memory.
  std::ifstream dump(peer.File("dump"), std::ios::binary);
  Bytes image((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
  ASSERT_EQ(image.size(), 0x10000u + 0x100000u);
  EXPECT_EQ(image[0x10000 + 0x12000], 0x22);
  EXPECT_EQ(image[0x10000 + 0x04000], 0x11);
}

// One Intel HEX record with its checksum.
std::string HexRecord(std::uint8_t type, std::uint16_t address, const Bytes& data) {
  Bytes bytes = {std::uint8_t(data.size()), std::uint8_t(address >> 8), std::uint8_t(address), type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  std::uint8_t sum = 0;
  for (std::uint8_t b : bytes) sum = std::uint8_t(sum + b);
  bytes.push_back(std::uint8_t(-sum));
  std::string text = ":";
  char hex[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    text += hex;
  }
  return text + "\n";
}

// A HEX file's upper address bits reach physical memory beyond 64K, where
// the bank area then shows them.
TEST(Z180Session, HexFilesLoadAtTheirPhysicalAddress) {
  std::string path = ::testing::TempDir() + "z180_high.hex";
  std::ofstream(path) << HexRecord(4, 0, {0x00, 0x01}) << HexRecord(0, 0x2000, {0xC3, 0x5A})
                      << HexRecord(1, 0, {});
  QxemuPeer peer = Z180Board({"--hex", path});
  EXPECT_EQ(peer.ReadMem(0, 0x2000, 2), (Bytes{0x00, 0x00}));
  peer.Exchange(kPortOut, {0x3A, 0x00, 0x84});  // CBAR: bank area 4000h-7FFFh
  peer.Exchange(kPortOut, {0x39, 0x00, 0x0E});  // BBR: 4000h is physical 12000h
  EXPECT_EQ(peer.ReadMem(0, 0x4000, 2), (Bytes{0xC3, 0x5A}));
}

}  // namespace
