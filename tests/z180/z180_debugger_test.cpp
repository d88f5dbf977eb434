// Stepping a Z180 program with the debugger: qxemu --cpu z180 behind the
// real serial driver on its pty.  After every Step and Next the registers
// must be those the sz80 simulator (-t Z180) holds after the same step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "support/test_debugger.h"
#include "exit_paths/qxemu_process.h"
#include "target/link.h"
#include "engine/registers.h"

namespace quarx::testing {
namespace {

namespace fs = std::filesystem;

struct OracleState {
  unsigned pc = 0, af = 0, bc = 0, de = 0, hl = 0;
};

std::string ValueAfter(const std::string& line, const std::string& key) {
  std::size_t at = line.find(key);
  if (at == std::string::npos) return "";
  std::istringstream in(line.substr(at + key.size()));
  std::string value;
  in >> value;
  return value;
}

unsigned Hex(const std::string& text) { return unsigned(std::stoul(text, nullptr, 16)); }

// The simulator's state after each of `commands` ("step" or "next"): each
// stop prints "Stop at 0xPC", then the flags and A, then BC, DE and HL.
std::vector<OracleState> RunOracle(const std::vector<std::string>& commands, const fs::path& dir) {
  std::string script = (dir / "oracle.cmd").string();
  {
    std::ofstream out(script);
    for (const std::string& c : commands) out << c << "\n";
    out << "quit\n";
  }
  std::string command = "timeout 60 sz80 -t Z180 " STEPPING_PROGRAM ".ihx < " + script + " 2>&1";
  std::vector<OracleState> states;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return states;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
  pclose(p);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Stop at ", 0) == 0) {
      states.push_back({});
      states.back().pc = Hex(ValueAfter(line, "Stop at "));
    } else if (!states.empty() && line.find("Flags= ") != std::string::npos) {
      states.back().af = Hex(ValueAfter(line, "A= ")) << 8 | Hex(ValueAfter(line, "Flags= "));
    } else if (!states.empty() && line.find("BC= ") != std::string::npos) {
      states.back().bc = Hex(ValueAfter(line, "BC= "));
      states.back().de = Hex(ValueAfter(line, "DE= "));
      states.back().hl = Hex(ValueAfter(line, "HL= "));
    }
  }
  return states;
}

class Z180Stepping : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("quarx-z180-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    board = std::make_unique<QxemuProcess>(
        QXEMU_BINARY, dir,
        std::vector<std::string>{"--cpu", "z180", "--bin", STEPPING_PROGRAM ".bin@0", "--pc", "0"});
    ASSERT_TRUE(board->Ready());
    ::setenv("QUARX_COM1", board->link().c_str(), 1);
    ASSERT_GE(d().link().LinkOpen(1, 57600), 0);
    ASSERT_EQ(ConnectTarget(d()), err::kOk);
  }
  void TearDown() override {
    debugger.reset();
    board.reset();
    fs::remove_all(dir);
  }

  Debugger& d() { return debugger->d(); }
  std::uint16_t Word(int offset) { return d().regs().Word(offset); }

  fs::path dir;
  std::unique_ptr<TestDebugger> debugger = std::make_unique<TestDebugger>();
  std::unique_ptr<QxemuProcess> board;
};

TEST_F(Z180Stepping, StepAndNextLeaveTheSimulatorsRegisters) {
  // Seven steps to the CALL, Next over it, then steps to the HALT.
  std::vector<std::string> commands(7, "step");
  commands.push_back("next");
  commands.insert(commands.end(), 6, "step");
  const std::vector<OracleState> oracle = RunOracle(commands, dir);
  ASSERT_EQ(oracle.size(), commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const bool next = commands[i] == "next";
    ASSERT_EQ(debugger->Run(next ? "Next" : "Step"), err::kOk) << i;
    const OracleState& o = oracle[i];
    EXPECT_EQ(Word(reg::kPC), o.pc) << "after " << commands[i] << " " << i;
    EXPECT_EQ(Word(reg::kAF), o.af) << "after " << commands[i] << " " << i;
    EXPECT_EQ(Word(reg::kBC), o.bc) << "after " << commands[i] << " " << i;
    EXPECT_EQ(Word(reg::kDE), o.de) << "after " << commands[i] << " " << i;
    EXPECT_EQ(Word(reg::kHL), o.hl) << "after " << commands[i] << " " << i;
  }
  // The results the program is about, as the simulator gave them too.
  EXPECT_EQ(Word(reg::kBC), 0x03A8);
  EXPECT_EQ(Word(reg::kDE), 0x0080);
  EXPECT_EQ(Word(reg::kHL), 0x006E);
}

TEST_F(Z180Stepping, AnUndefinedOpcodeStopsAsATrap) {
  constexpr std::uint16_t kUndefined = 0x81;  // after the NOP at 80h, see stepping.s
  ASSERT_EQ(debugger->Run("R PC 80"), err::kOk);
  ASSERT_EQ(debugger->Run("Go"), err::kOk);
  EXPECT_EQ(d().regs().StopState, 10);
  EXPECT_EQ(Word(reg::kPC), kUndefined);
  bool shown = false;
  for (int r = 0; r < 25; ++r) shown = shown || debugger->Row(r).find("(TRAP)") != std::string::npos;
  EXPECT_TRUE(shown) << "the stop reason on the screen";
}

}  // namespace
}  // namespace quarx::testing
