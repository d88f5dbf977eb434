// The monitor's own binary on qxemu boards: the emulated Z80 runs the image
// the build made, behind the emulated ACIA, and the debugger talks to it
// through its real serial driver on the pty.  Each case runs on the ROM
// image of an RC2014-style board and on the RAM image of a 64K-RAM board.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands/commands.h"
#include "support/test_debugger.h"
#include "../support/status_text.h"
#include "exit_paths/qxemu_process.h"
#include "base/cancellation.h"
#include "target/link.h"
#include "engine/registers.h"

namespace quarx::testing {
namespace {

namespace fs = std::filesystem;

// The mapped window of a banked board: its offsets, the page the program
// sees there, and two other pages of RAM.
struct Window {
  std::uint16_t low = 0, high = 0;  // high 0: no window
  std::uint8_t program_page = 0, other_pages[2] = {0, 0};
};
constexpr Window kNoWindow{};
constexpr Window k512kWindow{0x8000, 0xBFFF, 0x21, {0x22, 0x25}};   // 16K pages
constexpr Window kZ180Window{0x8000, 0xEFFF, 0x80, {0x90, 0x95}};   // 4K frames of the MMU

struct Image {
  const char* name;
  const char* build;                 // its name says "Quarx monitor CPU BUILD 1.0"
  std::vector<std::string> options;  // what qxemu needs to run it
  std::uint16_t origin;              // where the image starts
  bool rom;                          // whether the board has ROM at 0000h
  Window window = kNoWindow;
  bool host_stop = false;  // takes the host's stop by its receive interrupt
  bool acia = false;       // its chip is an ACIA the test programs may drive
  const char* cpu = "Z80";
};

std::vector<std::string> Board(const char* board, const char* chip, const char* how, const std::string& image) {
  return {"--board", board, "--serial", chip, how, std::string(MONITOR_IMAGES "/") + image};
}

const Image kImages[] = {
    {"AciaRom", "acia-rom", Board("rc2014", "acia", "--rom", "monitor-acia-rom.bin"), 0x0000, true, kNoWindow,
     false, true},
    {"AciaRam", "acia-ram", Board("cpm", "acia", "--ram", "monitor-acia-ram.bin@0xF800"), 0xF800, false,
     kNoWindow, false, true},
    {"SioRom", "sio-rom", Board("rc2014", "sio", "--rom", "monitor-sio-rom.bin"), 0x0000, true},
    {"SioRam", "sio-ram", Board("cpm", "sio", "--ram", "monitor-sio-ram.bin@0xF800"), 0xF800, false},
    {"Uart16550Rom", "16550-rom", Board("rc2014", "16550", "--rom", "monitor-16550-rom.bin"), 0x0000, true},
    {"Uart16550Ram", "16550-ram", Board("cpm", "16550", "--ram", "monitor-16550-ram.bin@0xF800"), 0xF800,
     false},
    {"AciaIntRom", "acia-int-rom", Board("rc2014", "acia", "--rom", "monitor-acia-int-rom.bin"), 0x0000, true,
     kNoWindow, true, true},
    {"SioIntRam", "sio-int-ram", Board("cpm", "sio", "--ram", "monitor-sio-int-ram.bin@0xF800"), 0xF800, false,
     kNoWindow, true},
    {"Acia512k", "acia-512k", Board("rc2014-512k", "acia", "--rom", "monitor-acia-512k.bin"), 0x0000, true,
     k512kWindow, false, true},
    {"Sio512k", "sio-512k", Board("rc2014-512k", "sio", "--rom", "monitor-sio-512k.bin"), 0x0000, true,
     k512kWindow},
    {"AsciSc126", "asci-sc126", {"--board", "sc126", "--rom", MONITOR_IMAGES "/monitor-asci-sc126.bin"}, 0x0000,
     true, kZ180Window, false, false, "Z180"},
    // Behind a USB serial adapter that holds the board's bytes until the line
    // has been quiet for its 16 ms latency timer.
    {"AciaRomLatency", "acia-rom",
     {"--board", "rc2014", "--serial", "acia", "--rom", MONITOR_IMAGES "/monitor-acia-rom.bin", "--latency", "16"},
     0x0000, true, kNoWindow, false, true},
};

void PrintTo(const Image& image, std::ostream* out) { *out << image.name; }

std::map<std::string, std::uint16_t> Labels() {
  std::map<std::string, std::uint16_t> labels;
  std::ifstream in(MONITOR_PROGRAMS ".lbl");
  for (std::string name, equ, value; in >> name >> equ >> value;) {
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (!value.empty() && value[0] == '$') labels[name] = std::uint16_t(std::stoul(value.substr(1), nullptr, 16));
  }
  return labels;
}

class MonitorBoard : public ::testing::TestWithParam<Image> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("quarx-monitor-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    StartBoard({});
  }
  // The board with the test programs at 9000h: loaded by qxemu where the
  // board takes files, else through the monitor (the Z180's RAM is
  // reached only through the MMU the monitor sets up).
  void StartBoard(const std::vector<std::string>& extra) {
    std::vector<std::string> options = GetParam().options;
    const bool qxemu_loads = std::string(GetParam().cpu) == "Z80";
    if (qxemu_loads) options.insert(options.end(), {"--bin", std::string(MONITOR_PROGRAMS ".bin") + "@0x9000"});
    options.insert(options.end(), extra.begin(), extra.end());
    board = std::make_unique<QxemuProcess>(QXEMU_BINARY, dir, options);
    ASSERT_TRUE(board->Ready());
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    ASSERT_GE(d().link().LinkOpen(1, 115200), 0);
    ASSERT_EQ(ConnectTarget(d()), err::kOk);
    if (!qxemu_loads) {
      std::ifstream in(MONITOR_PROGRAMS ".bin", std::ios::binary);
      std::vector<std::uint8_t> program((std::istreambuf_iterator<char>(in)), {});
      ASSERT_EQ(d().link().WriteTargetMemory(program.data(), static_cast<unsigned>(program.size()), Addr(0x9000)),
                err::kOk);
    }
    ASSERT_EQ(Run("R SP 8F00"), err::kOk);
  }
  void TearDown() override {
    debugger.reset();
    board.reset();
    fs::remove_all(dir);
  }

  Debugger& d() { return debugger->d(); }
  Status Run(const std::string& line) { return debugger->Run(line.c_str()); }
  std::uint16_t At(const char* label) { return labels.at(label); }
  std::string Hex(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
  }
  std::uint16_t Word(int offset) { return d().regs().Word(offset); }
  // An address as the program sees it: on the banked board the window
  // shows the program's page 21h.
  TargetAddress Addr(std::uint16_t offset) {
    const Window& w = GetParam().window;
    bool windowed = w.high != 0 && offset >= w.low && offset <= w.high;
    return {static_cast<std::uint8_t>(windowed ? w.program_page : 0), offset};
  }
  std::vector<std::uint8_t> Read(std::uint16_t offset, unsigned count) {
    std::vector<std::uint8_t> bytes(count);
    EXPECT_EQ(d().link().ReadTargetMemory(bytes.data(), count, Addr(offset)), err::kOk);
    return bytes;
  }
  std::string DataText() {
    std::string text;
    for (int r = 0; r < d().DataWindow.height; ++r) text += debugger->WindowRow(d().DataWindow, r) + "\n";
    return text;
  }

  fs::path dir;
  std::map<std::string, std::uint16_t> labels = Labels();
  std::unique_ptr<TestDebugger> debugger = std::make_unique<TestDebugger>();
  std::unique_ptr<QxemuProcess> board;
};

TEST_P(MonitorBoard, ReportsItselfAndItsBreakpoint) {
  Link& link = d().link();
  EXPECT_EQ(link.BufferSize, 128);
  EXPECT_EQ(link.BreakpointLength, 1);
  EXPECT_EQ(link.BreakpointBytes[0], 0xF7);  // RST 30h
  ASSERT_EQ(Run("Version"), err::kOk);
  const std::string name = std::string(GetParam().cpu) + " " + GetParam().build;
  EXPECT_NE(DataText().find("Target is Quarx monitor " + name + " 1.0"), std::string::npos) << DataText();
  EXPECT_EQ(d().regs().StopState, 0);  // RESET: nothing has run yet
}

// The banked board's window shows the page asked for, for reads and writes
// alike, and the program's own page again afterwards.
TEST_P(MonitorBoard, PagesThroughTheWindow) {
  const Window& w = GetParam().window;
  if (w.high == 0) GTEST_SKIP() << "this board has no banked window";
  Link& link = d().link();
  EXPECT_EQ(link.MappedLow, w.low);
  EXPECT_EQ(link.MappedHigh, w.high);
  EXPECT_EQ(d().regs().block[reg::kPG], w.program_page);
  const std::uint8_t first = w.other_pages[0], second = w.other_pages[1];
  ASSERT_EQ(Run("Fill " + Hex(first) + ":8100 10 AA"), err::kOk);
  ASSERT_EQ(Run("Fill " + Hex(second) + ":8100 10 BB"), err::kOk);
  std::uint8_t one[16], two[16], rom[2], program[16];
  ASSERT_EQ(link.ReadTargetMemory(one, 16, {first, 0x8100}), err::kOk);
  ASSERT_EQ(link.ReadTargetMemory(two, 16, {second, 0x8100}), err::kOk);
  // Page 0 at the window's start is the flash's first bytes: the monitor.
  ASSERT_EQ(link.ReadTargetMemory(rom, 2, {0x00, w.low}), err::kOk);
  ASSERT_EQ(link.ReadTargetMemory(program, 16, {w.program_page, 0x8100}), err::kOk);
  EXPECT_EQ(std::vector<std::uint8_t>(one, one + 16), std::vector<std::uint8_t>(16, 0xAA));
  EXPECT_EQ(std::vector<std::uint8_t>(two, two + 16), std::vector<std::uint8_t>(16, 0xBB));
  EXPECT_EQ(rom[0], Read(0x0000, 1)[0]);
  EXPECT_EQ(std::vector<std::uint8_t>(program, program + 16), std::vector<std::uint8_t>(16, 0x00));
  // A breakpoint in another page than the program's is planted there, not
  // in the program's page.
  ASSERT_EQ(Run("Break " + Hex(first) + ":8104"), err::kOk);
  EXPECT_EQ(Read(0x8104, 1)[0], 0x00);
  ASSERT_EQ(Run("Break -"), err::kOk);
  // A run sees the page PG names: the program at 9000h lives there.
  ASSERT_EQ(Run("R PC " + Hex(At("count"))), err::kOk);
  ASSERT_EQ(Run("Break " + Hex(At("count_done"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(Word(reg::kPC), At("count_done"));
  EXPECT_EQ(d().regs().block[reg::kAF + 1], 5);
  EXPECT_EQ(d().regs().block[reg::kPG], w.program_page);
}

// A Z180 traps an undefined opcode to 0000h; the monitor stops there with
// state TRAP and PC at the opcode, and the program can go on after it.
TEST_P(MonitorBoard, AnUndefinedOpcodeStopsAsATrap) {
  if (std::string(GetParam().cpu) != "Z180") GTEST_SKIP() << "only a Z180 traps";
  ASSERT_EQ(Run("R PC " + Hex(At("trap"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(d().regs().StopState, 10);
  EXPECT_EQ(Word(reg::kPC), At("trap_at"));
  EXPECT_EQ(Word(reg::kSP), 0x8F00);
  EXPECT_EQ(d().regs().block[reg::kAF + 1], 0x42);
  ASSERT_EQ(Run("R PC " + Hex(At("trap_at") + 2)), err::kOk);
  ASSERT_EQ(Run("Break " + Hex(At("trap_done"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(Word(reg::kPC), At("trap_done"));
}

TEST_P(MonitorBoard, MemoryAndPortsEveryWay) {
  std::vector<std::uint8_t> out(300);
  for (int i = 0; i < 300; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 1);
  ASSERT_EQ(d().link().WriteTargetMemory(out.data(), 300, Addr(0x8100)), err::kOk);
  EXPECT_EQ(Read(0x8100, 300), out);
  ASSERT_EQ(Run("Fill 8300 80 A5"), err::kOk);
  EXPECT_EQ(Read(0x8300, 0x80), std::vector<std::uint8_t>(0x80, 0xA5));
  ASSERT_EQ(d().link().WritePort(0x1234, 0x5A), err::kOk);  // a plain latch on the board
  std::uint8_t value = 0;
  ASSERT_EQ(d().link().ReadPort(0x1234, &value), err::kOk);
  EXPECT_EQ(value, 0x5A);
}

// ROM does not take writes: WRITE_MEM answers its failure status and a
// breakpoint there is refused, leaving the byte as it was.
TEST_P(MonitorBoard, RomRefusesWritesAndBreakpoints) {
  if (!GetParam().rom) GTEST_SKIP() << "this board has no ROM";
  const std::vector<std::uint8_t> before = Read(0x0100, 4);
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(d().link().WriteTargetMemory(bytes, 4, {0, 0x0100}), err::kTargetWriteFailure);
  EXPECT_EQ(Read(0x0100, 4), before);
  EXPECT_EQ(ComposedError(Run("Break 100")), "Byte write of F7 failed at 00:0100");
  EXPECT_EQ(Read(0x0100, 4), before);
}

TEST_P(MonitorBoard, StepsAndRunsToABreakpoint) {
  ASSERT_EQ(Run("R PC " + Hex(At("count"))), err::kOk);
  ASSERT_EQ(Run("Step"), err::kOk);
  EXPECT_EQ(Word(reg::kPC), At("count") + 2);
  ASSERT_EQ(Run("Step"), err::kOk);
  EXPECT_EQ(Word(reg::kBC) >> 8, 5);
  ASSERT_EQ(Run("Break " + Hex(At("count_done"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(Word(reg::kPC), At("count_done"));
  EXPECT_EQ(d().regs().StopState, 1);
  EXPECT_EQ(d().regs().block[reg::kAF + 1], 5);  // A counted to 5
  EXPECT_EQ(Word(reg::kSP), 0x8F00);             // the program's own stack, as it was
  // The breakpoint byte is gone again once the run has stopped.
  EXPECT_EQ(Read(At("count_done"), 1)[0], 0x00);
}

// Every register, the interrupt state included, survives a stop and a run.
TEST_P(MonitorBoard, EveryRegisterComesBackAcrossStopAndRun) {
  ASSERT_EQ(Run("R PC " + Hex(At("all"))), err::kOk);
  ASSERT_EQ(Run("Break " + Hex(At("all_stop"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  ASSERT_EQ(Word(reg::kPC), At("all_stop"));
  const std::map<int, std::uint16_t> expected = {
      {reg::kSP, 0x8F00},  {reg::kBC, 0xB0C0},  {reg::kDE, 0xD0E0},  {reg::kHL, 0xA0B0},
      {reg::kBC2, 0x1B1C}, {reg::kDE2, 0x1D1E}, {reg::kHL2, 0x1A1B}, {reg::kIX, 0xCCDD},
      {reg::kIY, 0xEEFF}};
  for (auto [offset, value] : expected) EXPECT_EQ(Word(offset), value) << "block offset " << offset;
  EXPECT_EQ(d().regs().block[reg::kAF + 1], 0x66);
  EXPECT_EQ(d().regs().block[reg::kAF] & 0x01, 0x01);  // carry
  EXPECT_EQ(d().regs().block[reg::kAF2 + 1], 0x77);
  EXPECT_EQ(d().regs().block[reg::kI], 0x12);
  EXPECT_EQ(d().regs().block[reg::kIFF] & 0x01, 0x01);  // interrupts were on

  // Changed registers go back into the program: step from the stop with
  // new values and see them arrive.
  ASSERT_EQ(Run("R HL 4321"), err::kOk);
  ASSERT_EQ(Run("R IY 1357"), err::kOk);
  ASSERT_EQ(Run("Step"), err::kOk);  // the NOP
  EXPECT_EQ(Word(reg::kHL), 0x4321);
  EXPECT_EQ(Word(reg::kIY), 0x1357);
  EXPECT_EQ(d().regs().block[reg::kIFF] & 0x01, 0x01);
  ASSERT_EQ(Run("Step"), err::kOk);  // the DI
  EXPECT_EQ(d().regs().block[reg::kIFF] & 0x01, 0x00);
}

TEST_P(MonitorBoard, AnotherRstStopsWithItsOwnState) {
  ASSERT_EQ(Run("R PC " + Hex(At("rst8"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(d().regs().StopState, 3);  // RST 8
  EXPECT_EQ(Word(reg::kPC), At("rst8_at"));
  EXPECT_EQ(Word(reg::kSP), 0x8F00);
}

TEST_P(MonitorBoard, NmiStopsARunningProgramWhereItIs) {
  ASSERT_EQ(Run("R PC " + Hex(At("spin"))), err::kOk);
  // An NMI that reaches the monitor before the program runs is ignored, so
  // it is sent until the board has sent the stop frame of one.
  std::thread stopper([&] {
    const bool stopped = WaitUntil([&] {
      board->Signal(SIGUSR1);
      return board->Take().Count("stop.02") != 0;
    });
    if (!stopped) {
      ADD_FAILURE() << "no NMI stopped the program";
      BreakFlag = 1;  // so that the Go ends
    }
  });
  Status status = Run("Go");
  stopper.join();
  ASSERT_EQ(status, err::kOk);
  EXPECT_EQ(d().regs().StopState, 2);
  const std::uint16_t pc = Word(reg::kPC);
  EXPECT_TRUE(pc == At("spin") || pc == At("spin") + 1) << pc;
}

TEST_P(MonitorBoard, ProgramOutputThroughTheConsoleRoutine) {
  const std::uint16_t table = GetParam().origin + 0x40;
  const std::uint8_t target[2] = {static_cast<std::uint8_t>(table), static_cast<std::uint8_t>(table >> 8)};
  ASSERT_EQ(d().link().WriteTargetMemory(target, 2, Addr(static_cast<std::uint16_t>(At("con_out") + 1))),
            err::kOk);
  ASSERT_EQ(Run("R PC " + Hex(At("hello"))), err::kOk);
  ASSERT_EQ(Run("Break " + Hex(At("hello_done"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(Word(reg::kPC), At("hello_done"));
  EXPECT_NE(DataText().find("OK"), std::string::npos) << DataText();
}

// A program with its own interrupt handler runs between breakpoints as it
// would alone: keys typed while it runs reach the chip, raise its receive
// interrupt, and what the handler sends back shows in the data window.
TEST_P(MonitorBoard, ProgramInterruptsAndKeysPassThrough) {
  if (!GetParam().acia) GTEST_SKIP() << "the program drives an ACIA";
  if (GetParam().host_stop)
    GTEST_SKIP() << "with the host's stop the monitor takes the receive interrupt; keys reach the "
                    "program through its console routines";
  ASSERT_EQ(Run("R PC " + Hex(At("echo_int"))), err::kOk);
  ASSERT_EQ(Run("Break " + Hex(At("echo_done"))), err::kOk);
  debugger->console().PushKeys("abc");
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(Word(reg::kPC), At("echo_done"));
  EXPECT_EQ(Read(At("keys"), 1)[0], 3);
  EXPECT_NE(DataText().find("bcd"), std::string::npos) << DataText();
  EXPECT_EQ(d().regs().block[reg::kIFF] & 0x01, 0x01);
  // And again: the handler is still in place after the stop.
  ASSERT_EQ(Run("R PC " + Hex(At("echo_int"))), err::kOk);
  debugger->console().PushKeys("xyz");
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_NE(DataText().find("yz{"), std::string::npos) << DataText();
}

// qxemu plants its faults into the monitor's replies as it sees them pass:
// every garbled or lost reply is asked for again, nothing wrong is used,
// and its counts are those of the built-in monitor.
TEST_P(MonitorBoard, RepliesMeetTheirFaultsOnTheLine) {
  debugger.reset();
  board.reset();
  debugger = std::make_unique<TestDebugger>();
  StartBoard({"--fault-corrupt", "3", "--fault-drop", "7", "--fault-console", "4"});
  std::vector<std::uint8_t> out(500);
  for (int i = 0; i < 500; ++i) out[i] = static_cast<std::uint8_t>(i * 13 + 5);
  ASSERT_EQ(d().link().WriteTargetMemory(out.data(), 500, Addr(0x8200)), err::kOk);
  EXPECT_EQ(Read(0x8200, 500), out);
  auto report = board->Take();
  EXPECT_GT(report.Count("fault.corrupt"), 0);
  EXPECT_GT(report.Count("fault.drop"), 0);
  EXPECT_GT(report.Count("fault.console"), 0);
  EXPECT_EQ(report.Count("exchanges"), report.Count("request.GET_STATUS") + report.Count("request.READ_MEM") +
                                           report.Count("request.WRITE_MEM") + report.Count("request.READ_REGS") +
                                           report.Count("request.WRITE_REGS"));
  EXPECT_NE(DataText().find("qxemu: noise"), std::string::npos);
  if (::testing::Test::HasFailure()) {
    std::ifstream in(dir / "qxemu.summary");
    std::cerr << in.rdbuf();
  }
}

// Ctrl-C in the debugger sends the stop request; an image that takes it by
// its receive interrupt stops a program running with interrupts on, where
// it was, with interrupts still on for the next run.
TEST_P(MonitorBoard, TheHostsStopHaltsAProgramRunningWithInterrupts) {
  if (!GetParam().host_stop) GTEST_SKIP() << "this image takes no stop from the host";
  ASSERT_EQ(Run("R PC " + Hex(At("spin_int"))), err::kOk);
  std::thread ctrlC([&] {
    if (!board->WaitForCount("runs")) ADD_FAILURE() << "the board never ran the program";
    BreakFlag = 1;
  });
  Status status = Run("Go");
  ctrlC.join();
  BreakFlag = 0;
  EXPECT_EQ(status, err::kOk);
  EXPECT_EQ(d().regs().StopState, 0x0C);
  const std::uint16_t pc = Word(reg::kPC);
  EXPECT_TRUE(pc == At("spin_int_loop") || pc == At("spin_int_loop") + 1) << pc;
  EXPECT_EQ(d().regs().block[reg::kIFF] & 0x01, 0x01);
  EXPECT_FALSE(d().link().TargetRunning());
  // It runs on from there and stops again.
  std::thread again([&] {
    if (!board->WaitForCount("runs", 2)) ADD_FAILURE() << "the board never ran the program";
    BreakFlag = 1;
  });
  status = Run("Go");
  again.join();
  BreakFlag = 0;
  EXPECT_EQ(status, err::kOk);
  EXPECT_EQ(d().regs().StopState, 0x0C);
}

INSTANTIATE_TEST_SUITE_P(Images, MonitorBoard, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<Image>& info) { return info.param.name; });

}  // namespace
}  // namespace quarx::testing
