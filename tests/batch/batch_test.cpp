// quarx --batch as a CI job runs it: the example's test on a qxemu board
// through the real serial driver, broken copies of it, a target that does
// not answer, --keep-going, standard input, and the lines that cannot run
// without a screen.  Each run is the real program, its standard output and
// standard error read apart and its exit status checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exit_paths/qxemu_process.h"
#include "program_run.h"

namespace quarx::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example's command file with some of its lines (numbered from 1)
// replaced.
std::string ExampleWith(const std::map<int, std::string>& replaced) {
  std::istringstream in(ReadFile(fs::path(BATCH_EXAMPLE_DIR) / "test.qxc"));
  std::string text, line;
  for (int number = 1; std::getline(in, line); ++number) {
    auto it = replaced.find(number);
    text += (it == replaced.end() ? line : it->second) + "\n";
  }
  return text;
}

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = fs::path(::testing::TempDir()) /
              ("quarx-batch-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(scratch);
  }
  void TearDown() override {
    board.reset();
    fs::remove_all(scratch);
  }

  void StartBoard() {
    board = std::make_unique<QxemuProcess>(QXEMU_BINARY, scratch, std::vector<std::string>{});
    ASSERT_TRUE(board->Ready());
  }
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = scratch / name;
    std::ofstream(path) << text;
    return path;
  }

  // quarx --batch with the options, on COM1 at the device (the board's link
  // when none is given), in the example's folder, where its programs are.
  ProgramResult Batch(std::vector<std::string> options, const std::string& input = "",
                      std::string device = "",
                      std::function<void(pid_t, const std::string&)> watch = nullptr) {
    if (device.empty() && board) device = board->link();
    ProgramRun run;
    run.args = {QUARX_BINARY, "--batch"};
    if (!device.empty()) {
      run.args.push_back("COM1=57600");
      run.environment.push_back("QUARX_COM1=" + device);
    }
    run.args.insert(run.args.end(), options.begin(), options.end());
    run.directory = directory;
    run.input = input;
    run.watch = std::move(watch);
    ProgramResult result = RunProgram(run);
    EXPECT_FALSE(result.timedOut) << "still running after " << run.limit.count() << " s";
    return result;
  }

  fs::path scratch;
  std::string directory = BATCH_EXAMPLE_DIR;  // where the runs run
  std::unique_ptr<QxemuProcess> board;
};

std::string Describe(const ProgramResult& r) {
  return "exit " + std::to_string(r.status) + "\n--- stdout\n" + r.out + "--- stderr\n" + r.err;
}

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST_F(BatchTest, TheExamplePassesOnABoard) {
  StartBoard();
  const ProgramResult r = Batch({"test.qxc"});
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(r.err, "") << Describe(r);
  // The debugger's messages, the program's console output and where the
  // run stopped, a line each, in the order they came.
  const std::vector<std::string> lines = {"Inserted breakpoint #1", "summed the table",
                                          "Stopped at 0125 (breakpoint #1) in sum.asm line 28", "sum.asm passed"};
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = ("\n" + r.out).find("\n" + line + "\n", at);
    ASSERT_NE(found, std::string::npos) << line << " (in order)\n" << Describe(r);
    at = found + line.size();
  }
}

// A wrong expectation fails its line, named by file and line number, and
// ends the run there.
TEST_F(BatchTest, ABrokenCopyFailsAtItsLine) {
  StartBoard();
  const fs::path broken = Write("broken.qxc", ExampleWith({{10, "Expect memory total 25 02"}}));
  const ProgramResult r = Batch({broken.string()});
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_EQ(r.err, broken.string() + ":10: Expect: memory at 0147 is 24 02, expected 25 02\n")
      << Describe(r);
  EXPECT_EQ(r.out.find("sum.asm passed"), std::string::npos) << Describe(r);
}

TEST_F(BatchTest, KeepGoingReportsEveryFailureAndStillFails) {
  StartBoard();
  const fs::path broken =
      Write("broken.qxc", ExampleWith({{8, "Expect HL 225"}, {10, "Expect memory total 25 02"}}));
  const ProgramResult r = Batch({"--keep-going", broken.string()});
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_EQ(r.err, broken.string() + ":8: Expect: HL is 0224, expected 0225\n" + broken.string() +
                       ":10: Expect: memory at 0147 is 24 02, expected 25 02\n")
      << Describe(r);
  EXPECT_TRUE(HasLine(r.out, "sum.asm passed")) << Describe(r);
}

// Without a file, or with "-", the lines come from standard input.
TEST_F(BatchTest, StandardInputIsPlayedWhenNoFileIsGiven) {
  StartBoard();
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
    const ProgramResult r = Batch(options, ExampleWith({}));
    EXPECT_EQ(r.status, 0) << Describe(r);
    EXPECT_TRUE(HasLine(r.out, "sum.asm passed")) << Describe(r);
  }
  const ProgramResult r = Batch({}, ExampleWith({{9, "Expect 'B 1"}}));
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_EQ(r.err, "<stdin>:9: Expect: 'B is 0000, expected 0001\n") << Describe(r);
}

// Ctrl-C while the program runs stops it and ends the run at that line.
TEST_F(BatchTest, CtrlCEndsTheRunAtTheLineUnderWay) {
  StartBoard();
  // A loop that writes A to the console for ever.
  const std::string lines = "Edit 200 3E 41 D3 10 18 FC\nRegister PC 200\nGo\nEcho after\n";
  bool sent = false;
  const ProgramResult r = Batch({}, lines, "", [&](pid_t program, const std::string& out) {
    if (!sent && out.find("AAAA") != std::string::npos) sent = ::kill(program, SIGINT) == 0;
  });
  ASSERT_TRUE(sent) << Describe(r);
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_EQ(r.err, "<stdin>:3: Operation aborted\n") << Describe(r);
  EXPECT_TRUE(HasLine(r.out, "Stopped at 0202 (stopped by host)") ||
              HasLine(r.out, "Stopped at 0204 (stopped by host)"))
      << Describe(r);
  EXPECT_FALSE(HasLine(r.out, "after")) << Describe(r);
}

// A board that dies while its program runs (an adapter pulled) fails the
// line at once.
TEST_F(BatchTest, ABoardThatGoesAwayFailsTheLineUnderWay) {
  StartBoard();
  const std::string lines = "Edit 200 3E 41 D3 10 18 FC\nRegister PC 200\nGo\nEcho after\n";
  bool killed = false;
  const ProgramResult r = Batch({}, lines, "", [&](pid_t, const std::string& out) {
    if (killed || out.find("AAAA") == std::string::npos) return;
    board->Stop(SIGKILL);
    killed = true;
  });
  ASSERT_TRUE(killed) << Describe(r);
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_EQ(r.err, "<stdin>:3: Communications error\n") << Describe(r);
  EXPECT_FALSE(HasLine(r.out, "after")) << Describe(r);
}

// A target that never answers, or a device that is not there, ends the
// run with the reason before any line plays.
TEST_F(BatchTest, ATargetThatDoesNotAnswerFailsClearly) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string silent = ::ptsname(master);
  const struct {
    std::string device, reason;
  } cases[] = {
      {silent, "No response from target"},
      {(scratch / "none").string(), "Can't init comm port"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Batch({"test.qxc"}, "", c.device);
    EXPECT_EQ(r.status, 1) << c.device << "\n" << Describe(r);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.device << "\n" << Describe(r);
    EXPECT_EQ(r.out.find("sum.asm passed"), std::string::npos) << Describe(r);
  }
  ::close(master);
}

// An error in a played file names that file and its line; the file that
// played it goes on under --keep-going.
TEST_F(BatchTest, AnErrorInANestedFileNamesThatFile) {
  const fs::path inner = Write("inner.qxc", "Rem checks\nExpect 1+1 3\nEcho inner done\n");
  const std::string outer = "@" + inner.string() + "\nEcho outer done\n";
  for (const bool keepGoing : {false, true}) {
    std::vector<std::string> options = {"COM0=0"};
    if (keepGoing) options.push_back("--keep-going");
    const ProgramResult r = Batch(options, outer);
    EXPECT_EQ(r.status, 1) << Describe(r);
    EXPECT_EQ(r.err, inner.string() + ":2: Expect: 1+1 is 0002, expected 0003\n") << Describe(r);
    EXPECT_EQ(HasLine(r.out, "inner done"), keepGoing) << Describe(r);
    EXPECT_EQ(HasLine(r.out, "outer done"), keepGoing) << Describe(r);
  }
}

// Lines that would open a dialog or show something on the screen fail and
// say why; Quit ends the run with what came before it.
TEST_F(BatchTest, DialogsAreRefusedAndQuitEndsTheRun) {
  for (const char* line : {"B", "DEF", "Load"}) {
    const ProgramResult r = Batch({"COM0=0"}, std::string("Echo first\n") + line + "\n");
    EXPECT_EQ(r.status, 1) << line << "\n" << Describe(r);
    EXPECT_EQ(r.err.rfind("<stdin>:2: ", 0), 0u) << Describe(r);
    EXPECT_NE(r.err.find("no dialog in batch mode"), std::string::npos) << Describe(r);
    EXPECT_TRUE(HasLine(r.out, "first")) << Describe(r);
  }
  const struct {
    const char* line;
    const char* error;
  } refused[] = {
      {"DOS", "<stdin>:2: DOS needs the screen: there is none in batch mode\n"},
      {"View test.qxc", "<stdin>:2: View needs the screen: there is none in batch mode\n"},
      {"Edit 100", "<stdin>:2: Edit has no dialog in batch mode: give the command its values\n"},
  };
  for (const auto& c : refused) {
    const ProgramResult r = Batch({"COM0=0"}, std::string("Echo first\n") + c.line + "\nIn 0\n");
    EXPECT_EQ(r.status, 1) << c.line << "\n" << Describe(r);
    EXPECT_EQ(r.err, c.error) << Describe(r);
  }
  // What only sets how the screen looks plays on.
  const ProgramResult looks =
      Batch({"COM0=0"}, "Mode 2\nMainColor 1F\nLines 50\nNoView\nEcho looks\n");
  EXPECT_EQ(looks.status, 0) << Describe(looks);
  EXPECT_TRUE(HasLine(looks.out, "looks")) << Describe(looks);
  const ProgramResult r = Batch({"COM0=0"}, "Echo before\nQuit\nEcho after\n");
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_TRUE(HasLine(r.out, "before")) << Describe(r);
  EXPECT_FALSE(HasLine(r.out, "after")) << Describe(r);
}

// Show 1 (or SHOW=1) shows every exchange, a line for the request and one
// for the reply.
TEST_F(BatchTest, TheTrafficShowsAsLines) {
  StartBoard();
  for (const auto& [options, lines] :
       {std::pair<std::vector<std::string>, std::string>{{}, "Show 1\nIn 12\n"},
        {{"SHOW=1"}, "In 12\n"}}) {
    const ProgramResult r = Batch(options, lines);
    EXPECT_EQ(r.status, 0) << Describe(r);
    for (const char* line : {"Send F8 02 12 00 F4", "Receive F8 01 FF 08", "Input from 0012 is FF"})
      EXPECT_TRUE(HasLine(r.out, line)) << line << "\n" << Describe(r);
  }
}

// Record takes the lines played after it, as on the screen.
TEST_F(BatchTest, RecordKeepsTheLinesPlayed) {
  const fs::path record = scratch / "record.qxc";
  const ProgramResult r =
      Batch({"COM0=0"}, "Record " + record.string() + "\nEcho one\nValue 1+1\nRecord\nEcho two\n");
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(ReadFile(record), "Echo one\nValue 1+1\nRecord\n");
}

// QUARX.CFG is read as on the screen (its colours have nothing to colour),
// and its errors are the run's.
TEST_F(BatchTest, TheSettingsFileIsTaken) {
  directory = scratch.string();
  Write("QUARX.CFG", "MainColor 1F\nDEF limit 5\n");
  ProgramResult r = Batch({"COM0=0"}, "Expect limit 5\nIn 0\n");
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(r.err, "") << Describe(r);
  Write("QUARX.CFG", "Bogus 1\n");
  r = Batch({"COM0=0"}, "Echo never\n");
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_EQ(r.err, "quarx: Unknown command from QUARX.CFG: >Bogus 1<\n") << Describe(r);
  EXPECT_FALSE(HasLine(r.out, "never")) << Describe(r);
}

// The watches show after each stop's line, with the values the board
// holds (Expect reads them back); a watch set shows its value once.
TEST_F(BatchTest, WatchesShowAfterEachStop) {
  StartBoard();
  // LD HL,0300 / INC (HL) / JR to the INC: count goes up by one a loop.
  const std::string lines =
      "DEF count 300\nEdit 300 0 0 41 0A\nEdit 200 21 00 03 34 18 FD\nRegister PC 200\n"
      "Watch count 2\nWatch 302 2 %c\nWatch count 1 %U r\n"
      "Step\nStep\nExpect memory count 1 0\nBreak 203\nGo\nGo\nGo\nExpect memory count 3 0\n"
      "Echo end\n";
  const ProgramResult r = Batch({}, lines);
  ASSERT_EQ(r.status, 0) << Describe(r);
  const std::string expected =
      "Watch #1 count: 00 00\nWatch #2 0302: A.\nWatch #3 count: 0.\n"
      "Stopped at 0203 (breakpoint)\n"
      "Watch #1 count: 00 00\nWatch #2 0302: A.\nWatch #3 count: 0.\n"
      "Stopped at 0204 (breakpoint)\n"
      "Watch #1 count: 01 00\nWatch #2 0302: A.\nWatch #3 count: 1.\n";
  EXPECT_NE(r.out.find(expected), std::string::npos) << Describe(r);
  for (const char* line : {"Watch #1 count: 02 00", "Watch #1 count: 03 00", "Watch #3 count: 3."})
    EXPECT_TRUE(HasLine(r.out, line)) << line << "\n" << Describe(r);
  EXPECT_TRUE(HasLine(r.out, "end")) << Describe(r);
}

// A change of the table shows only the watch it gained; a bare Watch shows
// them all, and an empty table nothing.
TEST_F(BatchTest, AChangedTableShowsTheNewWatchOnce) {
  const ProgramResult r = Batch({"COM0=0"},
                                "Edit 300 1 2 41\nWatch 300 2\nWatch 301 1\nWatch -#1\n"
                                "Watch 302 1 %c\nWatch\nWatch -\nWatch\nEcho end\n");
  ASSERT_EQ(r.status, 0) << Describe(r);
  const std::string expected =
      "Watch #1 0300: 01 02\nWatch #2 0301: 02\nWatch #1 0302: A\n"
      "Watch #1 0302: A\nWatch #2 0301: 02\nend\n";
  ASSERT_GE(r.out.size(), expected.size()) << Describe(r);
  EXPECT_EQ(r.out.substr(r.out.size() - expected.size()), expected) << Describe(r);
}

// The instructions of the assembler's listing (sum.lst): address, bytes
// in hex capitals, and the mnemonic in capitals.
struct ListedInstruction {
  unsigned address;
  std::string bytes, mnemonic;
};

std::vector<ListedInstruction> ListedInstructions(const fs::path& listing) {
  std::vector<ListedInstruction> listed;
  std::istringstream in(ReadFile(listing));
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab <= 5) continue;  // no bytes
    ListedInstruction instruction{static_cast<unsigned>(std::stoul(line.substr(0, 4), nullptr, 16)),
                                  "", ""};
    for (char c : line.substr(5, tab - 5))
      if (c != ' ') instruction.bytes += static_cast<char>(std::toupper(c));
    std::istringstream source(line.substr(tab));
    std::string word;
    source >> word;
    if (word.back() == ':') source >> word;
    for (char c : word) instruction.mnemonic += static_cast<char>(std::toupper(c));
    if (instruction.mnemonic != "DB" && instruction.mnemonic != "DW") listed.push_back(instruction);
  }
  return listed;
}

// Unasm writes the viewer's lines: label or address, the bytes, a "*" at a
// breakpoint, mnemonic and symbolic operands, as the assembler built them.
// Without an address it starts at the PC after a stop and goes on after
// the last line the next time; the lines go to the capture file too.
TEST_F(BatchTest, UnasmWritesTheDisassembly) {
  StartBoard();
  const fs::path capture = scratch / "unasm.txt";
  const ProgramResult r = Batch(
      {}, "@sum.cmd\nLoad sum.hex\nBreak done\nCapture " + capture.string() +
              "\nUnasm start 26\nCapture\nRegister PC start\nGo\nUnasm\nUnasm\nU\nEcho ----\n"
              "Unasm done 100\n");
  ASSERT_EQ(r.status, 0) << Describe(r);
  const std::vector<ListedInstruction> listed =
      ListedInstructions(fs::path(BATCH_EXAMPLE_DIR) / "sum.lst");
  ASSERT_EQ(listed.size(), 22u);
  std::istringstream out(r.out.substr(r.out.find("Inserted breakpoint #1\n")));
  std::string line;
  std::getline(out, line);
  for (const ListedInstruction& instruction : listed) {
    ASSERT_TRUE(std::getline(out, line)) << Describe(r);
    // Columns: label 0, bytes 15, mark 23, mnemonic 25.
    ASSERT_GE(line.size(), 26u) << line;
    EXPECT_EQ(line.substr(15, line.find(' ', 15) - 15), instruction.bytes) << line;
    EXPECT_EQ(line.substr(25, line.find(' ', 25) - 25), instruction.mnemonic) << line;
    if (line[0] == ' ') {
      char address[8];
      std::snprintf(address, sizeof address, "  %04X ", instruction.address);
      EXPECT_EQ(line.rfind(address, 0), 0u) << line;
    }
  }
  // A page of 16 rows covers the 0x26 bytes twice: 32 lines in all, and
  // every one in the capture file as well.
  for (const char* shown : {"start          3100FF    LD     SP,0FF00",
                            "  0103         212801    LD     HL,table",
                            "  0112         10F7      DJNZ   next",
                            "done           76      * HALT",
                            "  0126         18FD      JR     done"})
    EXPECT_TRUE(HasLine(r.out, shown)) << shown << "\n" << Describe(r);
  const std::string captured = ReadFile(capture);
  EXPECT_NE(captured.find("start\tLD\tSP,0FF00"), std::string::npos) << captured;
  EXPECT_NE(captured.find("0126\t\tJR\tdone"), std::string::npos) << captured;
  // After the stop at done: a page from the PC, then the next two pages,
  // the lines one Unasm from done with a count walks through.
  const std::size_t stop = r.out.find("Stopped at 0125 (breakpoint #1) in sum.asm line 28\n");
  const std::size_t walk = r.out.find("\n----\n");
  ASSERT_NE(stop, std::string::npos) << Describe(r);
  ASSERT_NE(walk, std::string::npos) << Describe(r);
  const auto rowsOf = [](const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> rows;
    std::string row;
    for (std::getline(in, row); std::getline(in, row) && row != "----";) rows.push_back(row);
    return rows;
  };
  const std::vector<std::string> paged = rowsOf(r.out.substr(stop, walk + 1 - stop));
  const std::vector<std::string> walked = rowsOf(r.out.substr(walk + 1));
  ASSERT_EQ(paged.size(), 48u) << Describe(r);
  EXPECT_EQ(paged[0], "done           76      * HALT");
  EXPECT_EQ(paged[1], "  0126         18FD      JR     done");
  ASSERT_GE(walked.size(), 48u) << Describe(r);
  EXPECT_EQ(walked.size() % 16, 0u) << Describe(r);
  EXPECT_EQ(paged, std::vector<std::string>(walked.begin(), walked.begin() + 48));
}

// Ctrl-C during a long listing ends it after the page under way.
TEST_F(BatchTest, CtrlCEndsALongUnasm) {
  StartBoard();
  bool sent = false;
  const ProgramResult r = Batch({}, "Unasm 0 FFFF\nEcho after\n", "",
                                [&](pid_t program, const std::string& out) {
                                  if (!sent && out.find("  0100 ") != std::string::npos)
                                    sent = ::kill(program, SIGINT) == 0;
                                });
  ASSERT_TRUE(sent) << Describe(r);
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_EQ(r.err, "<stdin>:1: Operation aborted\n") << Describe(r);
  EXPECT_EQ(r.out.find("  FFFF "), std::string::npos) << Describe(r);
  EXPECT_FALSE(HasLine(r.out, "after")) << Describe(r);
}

// A board that goes away during a listing fails the line with the link's
// error; the lines before stay.
TEST_F(BatchTest, UnasmOnABoardThatGoesAwayFails) {
  StartBoard();
  bool killed = false;
  const ProgramResult r = Batch({}, "Unasm 0 FFFF\nEcho after\n", "",
                                [&](pid_t, const std::string& out) {
                                  if (killed || out.find("  0100 ") == std::string::npos) return;
                                  board->Stop(SIGKILL);
                                  killed = true;
                                });
  ASSERT_TRUE(killed) << Describe(r);
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_EQ(r.err, "<stdin>:1: Communications error\n") << Describe(r);
  EXPECT_TRUE(HasLine(r.out, "  0000         00        NOP")) << Describe(r);
  EXPECT_FALSE(HasLine(r.out, "after")) << Describe(r);
}

// A bad address or count fails the line with the evaluator's error and
// writes no disassembly; the run goes on under --keep-going.
TEST_F(BatchTest, UnasmWithABadAddressFailsClearly) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"Unasm nosuch", "<stdin>:1: No such symbol\n"},
      {"U 100 nosuch", "<stdin>:1: No such symbol\n"},
      {"Disassemble 1+", "<stdin>:1: Operand missing\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Batch({"COM0=0", "--keep-going"}, std::string(c.line) + "\nEcho after\n");
    EXPECT_EQ(r.status, 1) << c.line << "\n" << Describe(r);
    EXPECT_EQ(r.err, c.error) << Describe(r);
    EXPECT_EQ(r.out.find("NOP"), std::string::npos) << Describe(r);
    EXPECT_TRUE(HasLine(r.out, "after")) << Describe(r);
  }
}

TEST_F(BatchTest, HelpAndVersionAnswerOnStandardOutput) {
  const struct {
    const char* option;
    const char* says;
  } cases[] = {
      {"--help", "usage: quarx --batch [--keep-going]"},
      {"--version", "Quarx: remote debugger version 2.5."},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Batch({c.option});
    EXPECT_EQ(r.status, 0) << Describe(r);
    EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << Describe(r);
    EXPECT_EQ(r.err, "") << Describe(r);
  }
}

TEST_F(BatchTest, BadCommandLinesAreRefused) {
  const struct {
    std::vector<std::string> options;
    std::string says;
  } cases[] = {
      {{"COM0=0", "one.qxc", "two.qxc"}, "usage: quarx --batch"},
      {{"COM0=0", "--keep-gong"}, "usage: quarx --batch"},
      {{"COM0=0", "TURBO=1"}, "unknown option TURBO=1"},
      {{"COM0=0", (scratch / "none.qxc").string()}, (scratch / "none.qxc").string()},
  };
  for (const auto& c : cases) {
    const ProgramResult r = Batch(c.options);
    EXPECT_EQ(r.status, 1) << Describe(r);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << Describe(r);
  }
}

}  // namespace
}  // namespace quarx::testing
