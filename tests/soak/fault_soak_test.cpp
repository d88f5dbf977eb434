// The fault soak: a qxemu board that garbles every 7th reply, drops every
// 13th and sends console noise before every 5th, reached through the real
// serial driver on its pty.  The debugger writes 64 KB with Load, Fill and
// Edit and reads them back with Checksum, Save and Dump (into the capture);
// it steps programs 1000 instructions and runs one to 100 breakpoints.
// Every byte it reports must be the board's, every register the program's,
// every fault must show as its retry line, the noise as console output, and
// the counts of both sides must agree.
//
// Every dropped reply costs about a second of silence, so the work is cut
// into sessions of a few minutes that ctest runs side by side: the memory,
// four quarters of the stepping, and the breakpoints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "target/link.h"
#include "target/requests.h"
#include "engine/breakpoints.h"
#include "soak/read_back.h"
#include "support/boards.h"
#include "soak/soak_accounts.h"
#include "soak/soak_image.h"
#include "soak/soak_program.h"
#include "soak/soak_session.h"
#include "target/register_table.h"
#include "engine/registers.h"

namespace quarx::testing {
namespace {

constexpr unsigned kSeed = 0x50AC;
constexpr FaultPeriods kFaults{7, 13, 5};
constexpr std::uint16_t kProgramStart = 0x6000, kStack = 0x7000;
// On the monitor firmware's RC2014 board, in the RAM above its 32K ROM;
// its 128-byte frames take more exchanges (and so more faults and seconds
// of silence) a command, so it does less in the time of the other sessions.
constexpr std::uint16_t kFirmwareStart = 0x9000, kFirmwareStack = 0xA000;
constexpr int kFirmwareSteps = 150, kFirmwareBreakpoints = 25;
constexpr int kLoopInstructions = 150;
constexpr int kStepsPerQuarter = 250, kBreakpoints = 100;
constexpr std::uint16_t kStopAtBreakpoint = 1;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FaultSoak : public ::testing::Test {
 protected:
  // The largest frame the protocol has: the fewest exchanges for memory.
  explicit FaultSoak(unsigned seed = kSeed, std::uint16_t start = kProgramStart, std::uint16_t stack = kStack,
                     std::vector<std::string> options = {"--buffer", "255"})
      : random_(seed),
        program_(MakeSoakProgram(random_, start, stack, kLoopInstructions)),
        options_(std::move(options)) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = std::filesystem::temp_directory_path() /
           ("quarx-soak-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::create_directories(dir_);
  }
  ~FaultSoak() override {
    session_.reset();
    if (!HasFailure()) std::filesystem::remove_all(dir_);
    else std::printf("soak files kept in %s\n", dir_.c_str());
  }
  void SetUp() override {
    session_ = std::make_unique<SoakSession>(dir_, kFaults, options_);
    ASSERT_EQ(session_->Connect(), err::kOk);
    const std::vector<std::uint8_t> memory = session_->board().Take().memory;
    ASSERT_GE(memory.size(), boardStart_.size());
    std::copy(memory.begin(), memory.begin() + boardStart_.size(), boardStart_.begin());
  }

  Debugger& d() { return session_->d(); }
  // A command that no fault may make fail: every request it makes is tried
  // three times, and the board never faults three exchanges in a row (of
  // three consecutive numbers at most one is a multiple of 7 and one of 13).
  void Must(const std::string& line) {
    const Outcome o = session_->Command(line);
    ASSERT_EQ(o.status, err::kOk) << line << ": " << ErrorMessage(o.status);
  }
  // A command whose breakpoint exchanges are tried once, so that a fault
  // on one fails it: given again until it works.
  void Until(const std::string& line) {
    for (int tries = 0; session_->Command(line).status != err::kOk; ++tries) {
      ASSERT_LT(tries, 10) << line;
      LookAround();
    }
  }
  // After a failed command the registers are read a few times at random,
  // as a user looks before trying again.  The board's faults come at fixed
  // periods, and a command that fails after as many exchanges as a period
  // would otherwise meet its fault at the same point every time it is given.
  void LookAround() {
    for (int n = std::uniform_int_distribution<int>(0, 6)(random_); n > 0; --n) Must("Register");
  }
  void ExpectBoardHolds(const Memory& expected, const char* when) {
    std::vector<std::uint8_t> board = session_->board().Take().memory;
    ASSERT_GE(board.size(), 0x10000u) << when;
    for (unsigned a = 0; a < 0x10000; ++a) {
      if (std::any_of(ignored_.begin(), ignored_.end(),
                      [a](const auto& range) { return a >= range.first && a < range.second; }))
        continue;
      ASSERT_EQ(board[a], expected[a]) << when << ": board byte at " << HexNumber(a);
    }
  }

  void WriteImage(const SoakImage& image);
  void ReadImageBack(const SoakImage& image);
  void StepProgram(int steps);
  void InsertBreakpoints(int count = kBreakpoints);
  void GoToBreakpoints();
  void CheckRegisters(const std::string& when);
  Outcome RunCommand(const std::string& line);
  void CheckRunShown(const Outcome& o);
  void RunModelToBreakpoint();
  void CheckAccounts();

  std::mt19937 random_;
  SoakProgram program_;
  std::filesystem::path dir_;
  std::unique_ptr<SoakSession> session_;
  ModelRegisters model_;
  Memory modelMemory_{};
  std::set<std::uint16_t> breakpoints_;
  std::vector<std::string> options_;  // the board's
  Memory boardStart_{};                // what the board held when the session began
  // Memory the board may change on its own and the model does not follow.
  std::vector<std::pair<unsigned, unsigned>> ignored_;
};

// Load gets the image's Load pieces and the program's start; Fill and Edit
// one command a piece.
void FaultSoak::WriteImage(const SoakImage& image) {
  const std::filesystem::path hex = dir_ / "image.hex";
  std::ofstream(hex) << IntelHexFile(image, program_.start);
  Must("Load " + hex.string());
  for (const WritePiece& piece : image.pieces) {
    const std::string at = HexNumber(piece.address);
    if (piece.kind == WritePiece::kFill)
      Must("Fill " + at + " " + HexNumber(piece.length) + " " + HexNumber(image.bytes[piece.address]));
    if (piece.kind != WritePiece::kEdit) continue;
    std::string line = "Edit " + at;
    for (int i = 0; i < piece.length; ++i) line += " " + HexNumber(image.bytes[piece.address + i]);
    Must(line);
  }
  modelMemory_ = boardStart_;
  for (const WritePiece& piece : image.pieces)
    std::copy_n(image.bytes.begin() + piece.address, piece.length, modelMemory_.begin() + piece.address);
  model_.pc = program_.start;
  ExpectBoardHolds(modelMemory_, "written");
  CheckRegisters("after Load");
}

// Checksum covers all of memory in 1 KB blocks; the exact readers, which
// carry 32 (Save) and 16 (Dump) bytes a request, cover a half and 16 pages
// at random.
void FaultSoak::ReadImageBack(const SoakImage& image) {
  auto expectBytes = [&](const ReadBack& read, std::size_t count, const char* what) {
    EXPECT_TRUE(read.problems.empty()) << what << ": " << read.problems.front();
    EXPECT_EQ(read.bytes.size(), count) << what;
    for (const auto& [address, value] : read.bytes)
      ASSERT_EQ(value, image.bytes[address]) << what << " at " << HexNumber(address);
  };
  for (unsigned block = 0; block < 0x10000; block += 0x400) {
    Must("Checksum " + HexNumber(block) + " 400");
    unsigned sum = 0;
    for (unsigned a = block; a < block + 0x400; ++a) sum += image.bytes[a];
    char expected[32];
    std::snprintf(expected, sizeof expected, "Checksum value %04X", sum & 0xFFFF);
    std::string text = session_->WindowText(d().DataWindow);
    text.erase(text.find_last_not_of('\n') + 1);
    ASSERT_EQ(text.substr(text.rfind('\n') + 1), expected) << "block " << HexNumber(block);
  }

  ReadBack saved;
  for (const unsigned from : {0u, 0xC000u}) {
    const std::filesystem::path file = dir_ / ("saved" + HexNumber(from) + ".hex");
    Must("Save " + file.string() + " " + HexNumber(from) + " 4000");
    ReadSavedHex(ReadFile(file), saved);
  }
  expectBytes(saved, 0x8000, "saved files");

  std::vector<unsigned> pages(256);
  for (unsigned i = 0; i < 256; ++i) pages[i] = i << 8;
  std::shuffle(pages.begin(), pages.end(), random_);
  pages.resize(16);
  const std::size_t from = session_->CaptureText().size();
  for (const unsigned page : pages) Must("Dump " + HexNumber(page) + " 100");
  std::string capture = session_->CaptureText(from);
  RemoveAll(capture, kNoise);
  ReadBack dumped;
  ReadCaptureDump(capture, dumped);
  expectBytes(dumped, pages.size() * 0x100, "dump in the capture");
}

// The register block against the model, field by field.
void FaultSoak::CheckRegisters(const std::string& when) {
  struct Field {
    const char* name;
    int offset;
    std::uint16_t ModelRegisters::*value;
  };
  static constexpr Field kFields[] = {
      {"SP", reg::kSP, &ModelRegisters::sp},    {"IX", reg::kIX, &ModelRegisters::ix},
      {"IY", reg::kIY, &ModelRegisters::iy},    {"HL", reg::kHL, &ModelRegisters::hl},
      {"BC", reg::kBC, &ModelRegisters::bc},    {"DE", reg::kDE, &ModelRegisters::de},
      {"AF", reg::kAF, &ModelRegisters::af},    {"PC", reg::kPC, &ModelRegisters::pc},
      {"HL'", reg::kHL2, &ModelRegisters::hl2}, {"BC'", reg::kBC2, &ModelRegisters::bc2},
      {"DE'", reg::kDE2, &ModelRegisters::de2}, {"AF'", reg::kAF2, &ModelRegisters::af2},
  };
  const Registers& regs = d().regs();
  for (const Field& f : kFields)
    ASSERT_EQ(regs.Word(f.offset), model_.*f.value) << f.name << " " << when;
  ASSERT_EQ(regs.block[reg::kI], 0) << when;
  ASSERT_EQ(regs.block[reg::kIFF], 0) << when;
}

// Runs a Step or Go under a line of its own in the data window, so that
// what the run shows there can be told from what came before.
Outcome FaultSoak::RunCommand(const std::string& line) {
  Must("Echo >> " + line);
  return session_->Command(line);
}

// What a run shows in the data window: noise met meanwhile as the
// program's console output (the accounts count it in the capture), and a
// garbled stop frame as the registers being read again.
void FaultSoak::CheckRunShown(const Outcome& o) {
  std::string text = session_->WindowText(d().DataWindow);
  const std::size_t mark = text.rfind(">> " + o.line);
  ASSERT_NE(mark, std::string::npos) << o.line << " wrote more than the window holds";
  text.erase(0, mark);
  const bool noise = text.find(kNoise.substr(0, kNoise.size() - 2)) != std::string::npos;
  EXPECT_EQ(noise, o.noise > 0) << o.line;
  bool garbled = false;
  for (std::size_t i = o.firstAttempt; i < o.endAttempt; ++i)
    garbled = garbled || (session_->port().attempts[i] == req::kRun &&
                          FaultAt(kFaults, i + 1, true) == ReplyFault::kCorrupt);
  EXPECT_EQ(text.find("Re-reading target registers") != std::string::npos, garbled) << o.line;
}

// A Step that fails before its run leaves the registers as they were; one
// that fails after it (taking the step's bytes out) has run the instruction.
void FaultSoak::StepProgram(int steps) {
  for (int done = 0, commands = 0; done < steps; ++commands) {
    ASSERT_LT(commands, 3 * steps) << "Step keeps failing";
    const Outcome o = RunCommand("Step");
    const int runs = session_->AttemptsOf(o, req::kRun);
    ASSERT_LE(runs, 1);
    if (runs == 1) {
      ASSERT_TRUE(StepModel(model_, modelMemory_)) << "at " << HexNumber(model_.pc);
      ++done;
    }
    CheckRegisters("after step " + std::to_string(done));
    if (HasFatalFailure()) return;
    CheckRunShown(o);
  }
  ExpectBoardHolds(modelMemory_, "stepped");
}

void FaultSoak::InsertBreakpoints(int count) {
  std::vector<std::uint16_t> at = program_.loop;
  std::shuffle(at.begin(), at.end(), random_);
  at.resize(count);
  for (const std::uint16_t address : at) {
    Until("B " + HexNumber(address));
    breakpoints_.insert(address);
  }
  ASSERT_EQ(d().breakpoints().BreakpointCount, count);
  ExpectBoardHolds(modelMemory_, "breakpoints inserted");
}

// The board stops before an instruction whose address holds a breakpoint,
// so a run that starts on one (after Go stepped off the last) stops at once.
void FaultSoak::RunModelToBreakpoint() {
  for (int i = 0; i < 1000000; ++i) {
    if (breakpoints_.count(model_.pc)) return;
    ASSERT_TRUE(StepModel(model_, modelMemory_)) << "at " << HexNumber(model_.pc);
  }
  FAIL() << "the model never reached a breakpoint";
}

void FaultSoak::GoToBreakpoints() {
  const int count = static_cast<int>(breakpoints_.size());
  for (int reached = 0, commands = 0; reached < count; ++commands) {
    ASSERT_LT(commands, 10 * count) << "Go keeps failing";
    // From a breakpoint Go first steps off it with a run of its own.
    const bool stepsOff = breakpoints_.count(model_.pc) != 0;
    const Outcome o = RunCommand("Go");
    int runs = session_->AttemptsOf(o, req::kRun);
    ASSERT_LE(runs, stepsOff ? 2 : 1);
    if (stepsOff && runs > 0) {
      ASSERT_TRUE(StepModel(model_, modelMemory_));
      --runs;
    }
    if (runs == 1) {
      RunModelToBreakpoint();
      ++reached;
      ASSERT_EQ(d().regs().StopState, kStopAtBreakpoint);
    }
    CheckRegisters("after Go " + std::to_string(commands));
    if (HasFatalFailure()) return;
    CheckRunShown(o);
    if (o.status != err::kOk) LookAround();
  }
  Until("B -");
  ExpectBoardHolds(modelMemory_, "run to the breakpoints");
}

void FaultSoak::CheckAccounts() {
  Must("Capture");  // closes it
  std::string capture = session_->CaptureText();
  const long noise = RemoveAll(capture, kNoise);
  const QxemuProcess::Snapshot board = session_->board().Take();
  SoakTally tally;
  const std::vector<std::string> problems = SettleAccounts(
      kFaults, session_->port(), session_->outcomes(), board.counts, noise, tally);
  for (const std::string& p : problems) ADD_FAILURE() << p;
  std::printf("fault soak figures:\n");
  for (const auto& [name, value] : TallyFigures(tally)) {
    std::printf("  %-22s %ld\n", name.c_str(), value);
    RecordProperty(name, static_cast<int>(value));
  }
}

TEST_F(FaultSoak, WrittenMemoryReadsBackExactly) {
  const SoakImage image = MakeSoakImage(random_, program_);
  WriteImage(image);
  if (HasFatalFailure()) return;
  ReadImageBack(image);
  if (HasFatalFailure()) return;
  CheckAccounts();
}

// A quarter of the steps each, on a program of its own.
class SteppingSoak : public FaultSoak, public ::testing::WithParamInterface<unsigned> {
 protected:
  SteppingSoak() : FaultSoak(kSeed + GetParam()) {}
};

TEST_P(SteppingSoak, RegistersFollowTheProgram) {
  WriteImage(ProgramImage(program_));
  if (HasFatalFailure()) return;
  StepProgram(kStepsPerQuarter);
  if (HasFatalFailure()) return;
  CheckAccounts();
}

INSTANTIATE_TEST_SUITE_P(Quarters, SteppingSoak, ::testing::Range(1u, 5u));

TEST_F(FaultSoak, RunsToEveryBreakpointOfAFullTable) {
  WriteImage(ProgramImage(program_));
  if (HasFatalFailure()) return;
  InsertBreakpoints();
  if (HasFatalFailure()) return;
  GoToBreakpoints();
  if (HasFatalFailure()) return;
  CheckAccounts();
}

// A session against the monitor firmware's ROM image on the ACIA, in the
// time of the others: its frames carry 128 bytes, so a table of 100
// breakpoints would go in and out in four each (and fail as often), where
// 25 take one.  The monitor's workspace and the program's stack are left
// out of the memory compared: the monitor keeps its state in the one and
// uses 4 bytes below the program's SP at every stop and run in the other.
class FirmwareSoak : public FaultSoak {
 protected:
  FirmwareSoak() : FaultSoak(kSeed + 5, kFirmwareStart, kFirmwareStack, AciaRomBoard().options) {
    ignored_ = {{kFirmwareStack - 0x100u, kFirmwareStack}, {Board::kWorkspace, 0x10000u}};
  }
  static const Board& AciaRomBoard() {
    for (const Board& b : BoardTable())
      if (std::string(b.name) == "AciaRom") return b;
    throw std::logic_error("no AciaRom board");
  }
};

TEST_F(FirmwareSoak, StepsAndRunsToBreakpointsOnTheAciaRom) {
  ASSERT_EQ(d().link().BufferSize, 128);
  WriteImage(ProgramImage(program_));
  if (HasFatalFailure()) return;
  StepProgram(kFirmwareSteps);
  if (HasFatalFailure()) return;
  InsertBreakpoints(kFirmwareBreakpoints);
  if (HasFatalFailure()) return;
  GoToBreakpoints();
  if (HasFatalFailure()) return;
  CheckAccounts();
}

}  // namespace
}  // namespace quarx::testing
