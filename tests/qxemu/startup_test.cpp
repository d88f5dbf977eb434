// Start-up and exit of qxemu: program loading, the line check, the memory
// dump, the link's removal and command-line errors.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "../support/wait_until.h"
#include "qxemu_peer.h"

namespace {

using qxemu_test::Bytes;
using qxemu_test::PeerLine;
using qxemu_test::ProgramPath;
using qxemu_test::QxemuPeer;

// A file that cannot be opened gives an empty result, so callers check for emptiness or size
// before they trust a comparison.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// lstat looks at the link itself. With stat, a link left behind after its pty had gone would count
// as removed.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

TEST(Startup, HexAndBinaryLoadTheSameBytes) {
  Bytes program = FileBytes(ProgramPath(".bin"));
  ASSERT_FALSE(program.empty());
  for (std::vector<std::string> args : {std::vector<std::string>{"--hex", ProgramPath(".hex")},
                                        std::vector<std::string>{"--bin", ProgramPath(".bin") + "@256"}}) {
    QxemuPeer peer(args);
    // 256 in the --bin argument is the same address as 100h here. The count is one byte, so this
    // single read can cover a program of at most 255 bytes.
    EXPECT_EQ(peer.ReadMem(0, 0x100, std::uint8_t(program.size())), program) << args[0];
    EXPECT_EQ(peer.ReadMem(0, 0xFF, 1), (Bytes{0})) << args[0];
  }
}

TEST(Startup, HexStartRecordSetsPcUnlessPcIsGiven) {
  // The probe is here for its directory; prog.hex is one of the names its destructor deletes.
  QxemuPeer probe;
  std::string hex = probe.File("prog.hex");
  // The first record puts 3E 01 at 0200h, the second (type 05) gives the start address 0202h, and
  // the third ends the file.
  std::ofstream(hex) << ":020200003E01BD\r\n:0400000500000202F3\r\n:00000001FF\r\n";
  struct Case {
    std::vector<std::string> args;
    std::uint16_t pc;
  };
  for (const Case& c : {Case{{"--hex", hex}, 0x0202}, Case{{"--hex", hex, "--pc", "0x300"}, 0x0300}}) {
    QxemuPeer peer(c.args);
    Bytes regs = peer.Registers();
    // PC is low byte first: 00h 03h at bytes 16 and 17 is 0300h.
    EXPECT_EQ(regs[16] | regs[17] << 8, c.pc);
    EXPECT_EQ(peer.ReadMem(0, 0x200, 2), (Bytes{0x3E, 0x01}));
  }
}

// Runs qxemu to its end with `args`; its exit status and what it printed.
int RunToExit(std::vector<std::string> args, std::string& output) {
  std::string command = QXEMU_BINARY;
  // Single quotes keep the shell from splitting or expanding an argument, which holds as long as
  // no argument contains a quote itself.
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  char buffer[256];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, p)) output.append(buffer, n);
  // pclose waits for the process and returns its wait status; an end by a signal becomes -1, which
  // matches no expected status.
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Status 1 stands for a bad command line and 2 for a file that cannot be used. The cases other
// than the first give x as the link path, so that its absence is not the error found. The status
// reply is 10 bytes longer than the name: 20 letters give 30, over the buffer of 28, and 120 give
// 130, over 128.
TEST(Startup, BadCommandLinesAndFilesEndWithAMessage) {
  QxemuPeer probe;
  std::string bad_hex = probe.File("prog.hex");
  // The bytes before the checksum add up to 48h, so B8h would be the right one.
  std::ofstream(bad_hex) << ":020000001234FF\n";  // checksum wrong
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{}, 1, "no link path given"},
      {{"--buffer", "27", "x"}, 1, "bad value for --buffer: 27"},
      {{"--window", "0x9000,0x8000,2", "x"}, 1, "bad value for --window"},
      {{"--breakpoint", "CD38003800", "x"}, 1, "bad value for --breakpoint"},
      {{"--frobnicate", "x"}, 1, "unknown option --frobnicate"},
      {{"--baud", "49", "x"}, 1, "bad value for --baud: 49"},
      {{"--latency", "1001", "x"}, 1, "bad value for --latency: 1001"},
      {{"--buffer", "28", "--name", std::string(20, 'n'), "x"}, 1, "status reply would be 30 bytes, more than the 28"},
      {{"--name", std::string(120, 'n'), "x"}, 1, "would be 130 bytes, more than the 128"},
      {{"--hex", bad_hex, "x"}, 2, "prog.hex:1: checksum error"},
      {{"--bin", "/nonexistent@0", "x"}, 2, "/nonexistent: cannot open"},
      {{"--cpu", "z8000", "x"}, 1, "bad value for --cpu: z8000"},
      {{"--cpu", "z180", "--window", "0x8000,0xBFFF,4", "x"}, 1, "--window does not apply"},
      {{"--cpu", "z180", "--console-port", "0x20", "x"}, 1, "--console-port does not apply"},
      {{"--board", "rc2014", "--cpu", "z180", "--rom", "r.bin", "x"}, 1, "has a Z80: --cpu z180 does not apply"},
      {{"--board", "sc126", "--serial", "sio", "--rom", "r.bin", "x"}, 1, "--serial and --serial-port do not apply"},
      {{"--board", "sc126", "--rom", "r.bin", "--pc", "0x100", "x"}, 1, "--pc do not apply"},
      {{"--board", "sc126", "x"}, 1, "board sc126 needs --rom FILE"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunToExit(c.args, output), c.status) << c.message;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}

TEST(Startup, LineCheckFailsLoudlyOnAWrongLine) {
  struct Case {
    std::vector<std::string> args;
    PeerLine line;
    bool answered;
    std::string summary_line;
  };
  const Case cases[] = {
      {{"--expect-8n2", "--expect-baud", "57600"}, {true, 57600}, true, "57600 8N2"},
      {{"--expect-8n2"}, {false, 57600}, false, "57600 8N1"},
      {{"--expect-baud", "19200"}, {true, 9600}, false, "9600 8N2"},
  };
  for (const Case& c : cases) {
    QxemuPeer peer(c.args, c.line);
    peer.Send(0xFF);
    EXPECT_EQ(peer.Receive(500).has_value(), c.answered) << c.summary_line;
    // On a wrong line qxemu ends by itself with status 3, so Stop(0) sends no signal and only
    // collects the status.
    int status = c.answered ? peer.Stop(SIGTERM) : peer.Stop(0);
    EXPECT_EQ(status, c.answered ? 0 : 3) << c.summary_line;
    EXPECT_EQ(peer.Summary()["line"], c.summary_line);
  }
}

TEST(Startup, DumpOnSigusr2HoldsWhatTheDebuggerWrote) {
  // The window is 100h bytes with 2 pages, so the dump is 10000h + 200h bytes long.
  QxemuPeer peer({"--window", "0x8000,0x80FF,2"});
  peer.WriteMem(0, 0x1000, {1, 2, 3});
  peer.WriteMem(0, 0x8010, {0xA0});
  peer.WriteMem(1, 0x8010, {0xA1});
  peer.Signal(SIGUSR2);
  std::string dump = peer.File("dump");
  // Signal returns at once and qxemu writes the dump in its own time, so the test has to wait for
  // the file.
  ASSERT_TRUE(quarx::testing::WaitUntil([&] { return Exists(dump); }));
  Bytes image = FileBytes(dump);
  // The address space as the CPU sees it (PG = 0), then each page.
  ASSERT_EQ(image.size(), 0x10000u + 2 * 0x100);
  EXPECT_EQ(Bytes(image.begin() + 0x1000, image.begin() + 0x1003), (Bytes{1, 2, 3}));
  EXPECT_EQ(image[0x8010], 0xA0);
  // Page 0 starts at 10000h in the dump and page 1 at 10100h; address 8010h is 10h into each.
  EXPECT_EQ(image[0x10000 + 0x10], 0xA0);
  EXPECT_EQ(image[0x10000 + 0x100 + 0x10], 0xA1);
  // The summary is written with it.
  EXPECT_EQ(peer.Summary()["request.WRITE_MEM"], "3");
}

// Each signal ends its process, so each needs a new peer. Status 0 shows that qxemu caught the
// signal and exited normally; dying from SIGTERM would give 128 + 15 = 143.
TEST(Startup, LinkIsRemovedOnEveryEndingSignal) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    QxemuPeer peer;
    ASSERT_TRUE(Exists(peer.link()));
    EXPECT_EQ(peer.Stop(signal), 0);
    EXPECT_FALSE(Exists(peer.link())) << signal;
  }
}

}  // namespace
