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
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/test_debugger.h"
#include "exit_paths/qxemu_process.h"
#include "link/link.h"
#include "z80/registers.h"

namespace quarx::testing {
namespace {

namespace fs = std::filesystem;

struct Image {
  const char* name;
  std::vector<std::string> options;  // what qxemu needs to run it
  std::uint16_t origin;              // where the image starts
  bool rom;                          // whether the board has ROM at 0000h
  bool banked = false;               // 16K pages of 512K through the window at 8000h
};

const Image kImages[] = {
    {"AciaRom", {"--board", "rc2014", "--serial", "acia", "--rom", MONITOR_IMAGES "/monitor-acia-rom.bin"},
     0x0000, true},
    {"AciaRam",
     {"--board", "cpm", "--serial", "acia", "--ram", MONITOR_IMAGES "/monitor-acia-ram.bin@0xF800"},
     0xF800, false},
    {"SioRom", {"--board", "rc2014", "--serial", "sio", "--rom", MONITOR_IMAGES "/monitor-sio-rom.bin"},
     0x0000, true},
    {"SioRam", {"--board", "cpm", "--serial", "sio", "--ram", MONITOR_IMAGES "/monitor-sio-ram.bin@0xF800"},
     0xF800, false},
    {"Uart16550Rom",
     {"--board", "rc2014", "--serial", "16550", "--rom", MONITOR_IMAGES "/monitor-16550-rom.bin"}, 0x0000,
     true},
    {"Uart16550Ram",
     {"--board", "cpm", "--serial", "16550", "--ram", MONITOR_IMAGES "/monitor-16550-ram.bin@0xF800"},
     0xF800, false},
    {"Acia512k",
     {"--board", "rc2014-512k", "--serial", "acia", "--rom", MONITOR_IMAGES "/monitor-acia-512k.bin"},
     0x0000, true, true},
    {"Sio512k",
     {"--board", "rc2014-512k", "--serial", "sio", "--rom", MONITOR_IMAGES "/monitor-sio-512k.bin"},
     0x0000, true, true},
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
    std::vector<std::string> options = GetParam().options;
    options.insert(options.end(), {"--bin", std::string(MONITOR_PROGRAMS ".bin") + "@0x9000"});
    board = std::make_unique<QxemuProcess>(QXEMU_BINARY, dir, options);
    ASSERT_TRUE(board->Ready());
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    ASSERT_GE(d().link().LinkOpen(1, 115200), 0);
    ASSERT_EQ(ConnectTarget(d()), err::kOk);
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
    bool windowed = GetParam().banked && offset >= 0x8000 && offset <= 0xBFFF;
    return {static_cast<std::uint8_t>(windowed ? 33 : 0), offset};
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
  std::string name = GetParam().options[3] + (GetParam().banked ? "-512k" : GetParam().rom ? "-rom" : "-ram");
  EXPECT_NE(DataText().find("Target is Quarx monitor " + name + " 1.0"), std::string::npos) << DataText();
  EXPECT_EQ(d().regs().StopState, 0);  // RESET: nothing has run yet
}

// The banked board's window shows the page asked for, for reads and writes
// alike, and the program's own page again afterwards.
TEST_P(MonitorBoard, PagesThroughTheWindow) {
  if (!GetParam().banked) GTEST_SKIP() << "this board has no banked window";
  Link& link = d().link();
  EXPECT_EQ(link.MappedLow, 0x8000);
  EXPECT_EQ(link.MappedHigh, 0xBFFF);
  EXPECT_EQ(d().regs().block[reg::kPG], 33);  // RAM page 21h in the window
  ASSERT_EQ(Run("Fill 22:8100 10 AA"), err::kOk);
  ASSERT_EQ(Run("Fill 25:8100 10 BB"), err::kOk);
  std::uint8_t page22[16], page25[16], rom[2], program[16];
  ASSERT_EQ(link.ReadTargetMemory(page22, 16, {0x22, 0x8100}), err::kOk);
  ASSERT_EQ(link.ReadTargetMemory(page25, 16, {0x25, 0x8100}), err::kOk);
  ASSERT_EQ(link.ReadTargetMemory(rom, 2, {0x00, 0x8000}), err::kOk);  // ROM page 0: the monitor
  ASSERT_EQ(link.ReadTargetMemory(program, 16, {33, 0x8100}), err::kOk);
  EXPECT_EQ(std::vector<std::uint8_t>(page22, page22 + 16), std::vector<std::uint8_t>(16, 0xAA));
  EXPECT_EQ(std::vector<std::uint8_t>(page25, page25 + 16), std::vector<std::uint8_t>(16, 0xBB));
  EXPECT_EQ(rom[0], 0xF3);  // DI at reset
  EXPECT_EQ(std::vector<std::uint8_t>(program, program + 16), std::vector<std::uint8_t>(16, 0x00));
  // A run sees the page PG names: the program at 9000h lives in page 21h.
  ASSERT_EQ(Run("R PC " + Hex(At("count"))), err::kOk);
  ASSERT_EQ(Run("Break " + Hex(At("count_done"))), err::kOk);
  ASSERT_EQ(Run("Go"), err::kOk);
  EXPECT_EQ(Word(reg::kPC), At("count_done"));
  EXPECT_EQ(d().regs().block[reg::kAF + 1], 5);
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
  EXPECT_EQ(Run("Break 100"), -7);
  EXPECT_EQ(d().ErrorText, "Byte write of F7 failed at 00:0100");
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
  // it is sent until the run has ended.
  std::atomic<bool> stopped = false;
  std::thread stopper([&] {
    for (int i = 0; i < 200 && !stopped; ++i) {
      board->Signal(SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  Status status = Run("Go");
  stopped = true;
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

INSTANTIATE_TEST_SUITE_P(Images, MonitorBoard, ::testing::ValuesIn(kImages),
                         [](const ::testing::TestParamInfo<Image>& info) { return info.param.name; });

}  // namespace
}  // namespace quarx::testing
