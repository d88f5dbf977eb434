// Instructions executed on the host against the same code run by qxemu's
// CPU natively: after every instruction of a routine in ROM both boards
// must hold the same registers, memory and port latches.
#include "engine/host_step.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board.h"
#include "cpu.h"

namespace quarx {
namespace {

constexpr std::uint16_t kStart = 0x1000;

// A label of the program, from the z80asm label file ("name:\tequ $XXXX").
std::uint16_t Label(const std::string& name) {
  std::ifstream file(ROM_WALK_PROGRAM ".lbl");
  for (std::string line; std::getline(file, line);)
    if (line.rfind(name + ":", 0) == 0)
      return static_cast<std::uint16_t>(std::stoul(line.substr(line.find('$') + 1), nullptr, 16));
  ADD_FAILURE() << "no label " << name;
  return 0;
}

std::vector<std::uint8_t> Program() {
  std::ifstream file(ROM_WALK_PROGRAM ".bin", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

qxemu::RangeConfig Rom() { return {0x0000, 0x1FFF, true}; }

// The bus as the monitor gives it: memory the CPU sees, refused writes
// dropped, ports.  Failures and cancels are set up by the tests.
class BoardBus : public HostBus {
 public:
  explicit BoardBus(qxemu::Board& board) : board_(board) {}
  Done Read(std::uint16_t address, std::uint8_t* out, unsigned count) override {
    ++reads;
    for (unsigned i = 0; i < count; ++i) {
      const auto at = static_cast<std::uint16_t>(address + i);
      if (at >= unreadableFrom) return Failure{"No response from target"};
      out[i] = board_.CpuRead(at);
    }
    return {};
  }
  Done Write(std::uint16_t address, std::uint8_t value) override {
    ++writes;
    board_.Write(board_.page(), address, value);
    return {};
  }
  Outcome<std::uint8_t> In(std::uint16_t port) override { return board_.PortIn(port); }
  Done Out(std::uint16_t port, std::uint8_t value) override {
    if (refusePorts) return Failure{"Communications error"};
    board_.PortOut(port, value);
    return {};
  }
  bool Cancelled() override { return --roundsLeft < 0; }

  unsigned unreadableFrom = 0x10000;
  bool refusePorts = false;
  int roundsLeft = 1 << 30;
  int reads = 0, writes = 0;

 private:
  qxemu::Board& board_;
};

struct HostStep : ::testing::Test {
  HostStep() : native(qxemu::WindowConfig{}, Rom(), {}), host(qxemu::WindowConfig{}, Rom(), {}) {
    const std::vector<std::uint8_t> program = Program();
    EXPECT_GT(program.size(), 0x1000u);
    for (std::size_t i = 0; i < program.size(); ++i) {
      native.Load(0, static_cast<std::uint16_t>(i), program[i]);
      host.Load(0, static_cast<std::uint16_t>(i), program[i]);
    }
    registers[reg::kPC] = kStart & 0xFF;
    registers[reg::kPC + 1] = kStart >> 8;
  }

  static std::uint16_t PC(const RegisterBlock& block) {
    return TargetWordFromBytes(&block[reg::kPC]);
  }

  qxemu::Board native, host;
  RegisterBlock registers{};
};

TEST_F(HostStep, EveryInstructionOfARomRoutineEndsAsOnTheCpu) {
  // A breakpoint instruction the program never holds: the run is ours.
  qxemu::Cpu cpu(native, {0xED, 0xED, 0xED, 0xED}, {kStart, 0});
  BoardBus bus(host);
  int instructions = 0;
  for (bool halted = false; !halted; ++instructions) {
    ASSERT_LT(instructions, 200);
    const std::uint16_t at = PC(registers);
    Outcome<HostStepEnd> end = ExecuteOnHost(registers, bus, Cpu::kZ80);
    ASSERT_TRUE(end) << std::hex << at << ": " << end.error();
    halted = *end == HostStepEnd::kHalted;
    // A block instruction takes the CPU one round per run.
    std::optional<std::uint8_t> stop;
    for (int rounds = 0; rounds < 100 && !stop && cpu.pc() == at; ++rounds) stop = cpu.Run(1);
    EXPECT_EQ(halted, stop == qxemu::stop::kHalt) << std::hex << at;
    EXPECT_EQ(registers[reg::kStopState], halted ? kStopHalted : 1);

    qxemu::RegisterBlock expected{};
    cpu.ReadRegisters(expected);
    for (int i = reg::kSP; i < RegisterBlockSize; ++i)
      ASSERT_EQ(registers[i], expected[i])
          << "byte " << i << " after the instruction at " << std::hex << at;
    for (unsigned a = 0; a < 0x10000; ++a)
      ASSERT_EQ(host.CpuRead(static_cast<std::uint16_t>(a)),
                native.CpuRead(static_cast<std::uint16_t>(a)))
          << std::hex << "memory " << a << " after " << at;
  }
  EXPECT_EQ(host.PortIn(0x40), 0xA5);
  EXPECT_EQ(host.CpuRead(Label("table")), 1);  // ROM refused every write
  EXPECT_GT(instructions, 40);
}

TEST_F(HostStep, FailuresLeaveTheRegistersAsTheyWere) {
  BoardBus bus(host);
  bus.unreadableFrom = 0x1000;
  const RegisterBlock before = registers;
  Outcome<HostStepEnd> end = ExecuteOnHost(registers, bus, Cpu::kZ80);
  ASSERT_FALSE(end);
  EXPECT_EQ(end.error(), "No response from target");
  EXPECT_EQ(registers, before);

  // OUT (40),A at a port the link cannot reach.
  host.Load(0, 0x1100, 0xD3);
  host.Load(0, 0x1101, 0x40);
  registers[reg::kPC] = 0x00;
  registers[reg::kPC + 1] = 0x11;
  BoardBus ports(host);
  ports.refusePorts = true;
  const RegisterBlock atOut = registers;
  end = ExecuteOnHost(registers, ports, Cpu::kZ80);
  ASSERT_FALSE(end);
  EXPECT_EQ(end.error(), "Communications error");
  EXPECT_EQ(registers, atOut);
}

TEST_F(HostStep, ARepeatingMoveRunsWholeOrStopsBetweenRounds) {
  BoardBus bus(host);
  // Up to the LDIR: LD SP, LD HL, LD DE, LD BC.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(ExecuteOnHost(registers, bus, Cpu::kZ80));
  const std::uint16_t ldir = PC(registers);
  bus.roundsLeft = 2;
  Outcome<HostStepEnd> end = ExecuteOnHost(registers, bus, Cpu::kZ80);
  ASSERT_TRUE(end);
  EXPECT_EQ(*end, HostStepEnd::kCancelled);
  EXPECT_EQ(PC(registers), ldir);
  EXPECT_EQ(TargetWordFromBytes(&registers[reg::kBC]), 5);  // three rounds of eight
  bus.roundsLeft = 1 << 30;
  bus.reads = 0;
  ASSERT_EQ(*ExecuteOnHost(registers, bus, Cpu::kZ80), HostStepEnd::kDone);
  EXPECT_EQ(TargetWordFromBytes(&registers[reg::kBC]), 0);
  EXPECT_EQ(host.CpuRead(0x8007), 8);
  // The instruction's bytes and the source came in a read per 16-byte line
  // they touch, however many rounds read them.
  const auto lines = [](unsigned from, unsigned count) {
    return static_cast<int>((from + count - 1) / 16 - from / 16 + 1);
  };
  EXPECT_EQ(bus.reads, lines(ldir, MaxInstructionBytes) + lines(Label("table") + 3, 5));
}

TEST_F(HostStep, TheZ180sOwnInstructionsAreRefusedClearly) {
  BoardBus bus(host);
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* error;  // nullptr: runs
  } cases[] = {
      {{0xED, 0x4C}, "the host cannot run MLT BC: it is the Z180's own instruction"},
      {{0xED, 0x76}, "the host cannot run SLP: it is the Z180's own instruction"},
      {{0xDD, 0x24}, "the host cannot run this opcode: the Z180 traps on it"},
      {{0x3C}, nullptr},  // INC A reads the same on both
  };
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      host.Load(0, static_cast<std::uint16_t>(0x1200 + i), c.bytes[i]);
    registers[reg::kPC] = 0x00;
    registers[reg::kPC + 1] = 0x12;
    Outcome<HostStepEnd> end = ExecuteOnHost(registers, bus, Cpu::kZ180);
    if (c.error == nullptr) {
      EXPECT_TRUE(end) << end.error();
    } else {
      ASSERT_FALSE(end);
      EXPECT_EQ(end.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace quarx
