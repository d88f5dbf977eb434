// Whole sessions of the real debugger binary in a real terminal: from a
// shell and back, the command line editor, Ctrl-C at the prompt, the target
// it identifies (the simulation or an emulated board on a pty), a command
// file named at start and the configuration file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

#include "tmux_session.h"
#ifdef QXEMU_BINARY
#include "exit_paths/qxemu_process.h"
#endif

namespace quarx::e2e {
namespace {

#ifdef QXEMU_BINARY
constexpr bool kHaveBoard = true;
#else
constexpr bool kHaveBoard = false;
#endif

const std::string kBanner = "Quarx: remote debugger version 2.5.  Z80/Z180 subversion 2.5";
const std::string kKeyBar = "F1=help F2=dump F3=disasm F4=view F5=go F6=break F7=step F8=next F10=menu";

std::string Trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::string Shown(const std::vector<std::string>& screen) {
  std::string text;
  for (const std::string& row : screen) text += Trimmed(row) + "\n";
  return text;
}

// The data window: the rows between the rule below the viewer and the
// prompt row, trimmed.
std::vector<std::string> DataRows(const std::vector<std::string>& screen) {
  std::vector<std::string> rows;
  if (screen.size() < 3) return rows;
  const std::size_t prompt = screen.size() - 2;
  std::size_t first = prompt;
  while (first > 0 && screen[first - 1].rfind("\u2500", 0) != 0) --first;
  for (std::size_t i = first; i < prompt; ++i) rows.push_back(Trimmed(screen[i]));
  return rows;
}

// Until the screen, its rows trimmed and joined by line ends, holds text.
bool WaitForText(TmuxSession& tmux, const std::string& text) {
  return tmux.WaitUntil([&](const auto& screen) { return Shown(screen).find(text) != std::string::npos; });
}

// Until the data window shows these lines one after another.
bool WaitForData(TmuxSession& tmux, const std::vector<std::string>& lines) {
  return tmux.WaitUntil([&](const auto& screen) {
    const std::vector<std::string> rows = DataRows(screen);
    return std::search(rows.begin(), rows.end(), lines.begin(), lines.end()) != rows.end();
  });
}

// The register window's values by the names in its header row.
std::map<std::string, std::string> Registers(const std::vector<std::string>& screen) {
  std::map<std::string, std::string> values;
  if (screen.size() < 3) return values;
  std::istringstream names(screen[1]), fields(screen[2]);
  for (std::string name, field; names >> name && fields >> field;) values[name] = field;
  return values;
}

bool WaitForRegister(TmuxSession& tmux, const std::string& name, const std::string& value) {
  return tmux.WaitUntil([&](const auto& screen) { return Registers(screen)[name] == value; });
}

void Enter(TmuxSession& tmux, const std::string& line) {
  tmux.Type(line);
  tmux.SendKeys({"Enter"});
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test starts the debugger in a directory of its own, where its
// command files and configuration file are.
class SessionE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::path(::testing::TempDir()) /
          ("quarx-session-e2e-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
#ifdef QXEMU_BINARY
    board.reset();
#endif
    std::filesystem::remove_all(dir);
  }

  std::string Quarx(const std::string& options, const std::string& environment = "") const {
    return "sh -c 'cd " + dir.string() + " && exec env " + environment + " " + QUARX_BINARY + " " +
           options + "'";
  }
  // The debugger on COM1, linked to an emulated board started for it, whose
  // program is LD A,42h at 0100.
  std::string QuarxWithBoard() {
#ifdef QXEMU_BINARY
    std::ofstream(dir / "prog.bin", std::ios::binary).write("\x3E\x42", 2);
    board = std::make_unique<quarx::testing::QxemuProcess>(
        QXEMU_BINARY, dir,
        std::vector<std::string>{"--name", "Bench board 7", "--buffer", "64", "--window",
                                 "0x8000,0xBFFF,4", "--breakpoint", "EF", "--bin",
                                 (dir / "prog.bin").string() + "@0x100", "--pc", "0x1234", "--sp",
                                 "0xFF00"});
    return Quarx("COM1=57600", "QUARX_COM1=" + board->link());
#else
    return "false";
#endif
  }
  static void Quit(TmuxSession& tmux) {
    Enter(tmux, "Quit");
    EXPECT_EQ(tmux.Wait(), 0);
  }

  std::filesystem::path dir;
#ifdef QXEMU_BINARY
  std::unique_ptr<quarx::testing::QxemuProcess> board;
#endif
};

// Started from a shell, the debugger takes the whole terminal; after Quit
// the shell's screen is back as it was, with the terminal's modes restored
// and the debugger's exit status 0.
TEST_F(SessionE2E, FromTheShellAndBack) {
  TmuxSession tmux("sh -c 'cd " + dir.string() + " && PS1=\"qxsh$ \" exec sh'");
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("qxsh$"));
  // What the shell prints differs from what was typed, so waiting for it
  // waits for the command to have run.
  Enter(tmux, "stty -g > tty.before; echo shell-$((6*7))");
  ASSERT_TRUE(tmux.WaitFor("shell-42"));
  Enter(tmux, std::string(QUARX_BINARY) + " COM0=0");
  ASSERT_TRUE(tmux.WaitFor("F1=help"));

  const std::vector<std::string> screen = tmux.Screen();
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(Trimmed(screen[0]), " File  View  Memory  Symbols  Break  Run  Processor  Options");
  EXPECT_EQ(Trimmed(screen[1]),
            " A   BC   DE   HL   IX   IY   PC   SP     FL     AF'  BC'  DE'  HL' I IFF");
  EXPECT_EQ(Trimmed(screen[2]),
            " 00 0000 0000 0000 0000 0000 0000 0000 ........ 0000 0000 0000 0000 00 0");
  EXPECT_NE(screen[3].find("\u2500(RESET)\u2500"), std::string::npos);
  EXPECT_EQ(Trimmed(screen[23]), ">");
  EXPECT_EQ(Trimmed(screen[24]), kKeyBar);
  EXPECT_EQ(Shown(screen).find("shell-42"), std::string::npos) << Shown(screen);

  // A line edited with the cursor keys runs as it reads when Enter comes.
  tmux.Type("Echo hellp wxrld");
  tmux.SendKeys({"Left", "Left", "Left", "BSpace"});  // the x
  tmux.Type("o");
  tmux.SendKeys({"Home", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right",
                 "Right", "DC"});  // the p
  tmux.Type("o");
  tmux.SendKeys({"End"});
  tmux.Type("!");
  ASSERT_TRUE(tmux.WaitFor(">Echo hello world!"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(WaitForData(tmux, {"hello world!"})) << Shown(tmux.Screen());
  // Up brings back the last line to edit, twice the one before.
  tmux.SendKeys({"Up", "BSpace"});
  tmux.Type("?");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(WaitForData(tmux, {"hello world!", "hello world?"})) << Shown(tmux.Screen());
  tmux.SendKeys({"Up", "Up", "Home", "DC", "DC", "DC", "DC", "DC"});
  tmux.Type("Echo again: ");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(WaitForData(tmux, {"hello world!", "hello world?", "again: hello world!"}))
      << Shown(tmux.Screen());

  Enter(tmux, "Quit");
  // The shell's screen is back; the banner printed before the screen came
  // up stays whole, the shell's prompt on the line below it.
  ASSERT_TRUE(WaitForText(tmux, "shell-42\nqxsh$ " + std::string(QUARX_BINARY) + " COM0=0\n\n" +
                                    kBanner + "\nqxsh$\n"))
      << Shown(tmux.Screen());
  EXPECT_EQ(Shown(tmux.Screen()).find("F1=help"), std::string::npos) << Shown(tmux.Screen());
  Enter(tmux, "s=$?; [ \"$(stty -g)\" = \"$(cat tty.before)\" ] && echo same-terminal-status-$s");
  EXPECT_TRUE(tmux.WaitFor("same-terminal-status-0")) << Shown(tmux.Screen());
  Enter(tmux, "echo after-$((2+3))");
  EXPECT_TRUE(tmux.WaitFor("after-5")) << Shown(tmux.Screen());
  Enter(tmux, "exit");
  EXPECT_EQ(tmux.Wait(), 0);
}

// Ctrl-C only asks long operations to stop: at the prompt, with or without
// a line begun, the program goes on, the line keeps what was typed, and
// the next commands are answered.
TEST_F(SessionE2E, CtrlCAtThePromptLeavesTheProgramRunning) {
  TmuxSession tmux(Quarx("COM0=0"));
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  tmux.SendKeys({"C-c"});
  tmux.SendKeys({"C-c"});
  Enter(tmux, "Echo still here");
  ASSERT_TRUE(WaitForData(tmux, {"still here"})) << Shown(tmux.Screen());
  tmux.Type("Echo half");
  tmux.SendKeys({"C-c"});
  Enter(tmux, " and the rest");
  ASSERT_TRUE(WaitForData(tmux, {"still here", "half and the rest"})) << Shown(tmux.Screen());
  Enter(tmux, "Fill 100 10 3E");
  Enter(tmux, "Dump 100 10");
  EXPECT_TRUE(WaitForData(
      tmux, {"0100  3E 3E 3E 3E 3E 3E 3E 3E 3E 3E 3E 3E 3E 3E 3E 3E       >>>>>>>>>>>>>>>>"}))
      << Shown(tmux.Screen());
  Quit(tmux);
}

// What Version prints of the target: the simulation, or an emulated board
// with settings of its own, so every line must have come from it.
TEST_F(SessionE2E, VersionIdentifiesTheTarget) {
  struct Case {
    bool board;
    std::vector<std::string> identification;
  } cases[] = {
      {false,
       {"Target is Fake (memory simulation only)", "  Processor type 0, buffer size 128. bytes",
        "  Breakpoint length 1, value FF (00 00 00)", "  Memory Mapped from 0000 to 0000"}},
      {true,
       {"Target is Bench board 7", "  Processor type 0, buffer size 64. bytes",
        "  Breakpoint length 1, value EF (00 00 00)", "  Memory Mapped from 8000 to BFFF"}},
  };
  for (const Case& c : cases) {
    if (c.board && !kHaveBoard) continue;
    TmuxSession tmux(c.board ? QuarxWithBoard() : Quarx("COM0=0"));
    if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(tmux.WaitFor("F1=help"));
    Enter(tmux, "Echo asked again");
    Enter(tmux, "Version");
    std::vector<std::string> expected{"asked again", kBanner, ""};
    expected.insert(expected.end(), c.identification.begin(), c.identification.end());
    EXPECT_TRUE(WaitForData(tmux, expected)) << Shown(tmux.Screen());
    Quit(tmux);
  }
}

// The register window shows the board's registers; R changes the PC on
// the board, as a Step from there shows.
TEST_F(SessionE2E, RegistersComeFromTheBoardAndGoBack) {
  if (!kHaveBoard) GTEST_SKIP() << "qxemu is not built";
  TmuxSession tmux(QuarxWithBoard());
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  std::map<std::string, std::string> shown = Registers(tmux.Screen());
  EXPECT_EQ(shown["PC"], "1234") << Shown(tmux.Screen());
  EXPECT_EQ(shown["SP"], "FF00");
  EXPECT_EQ(shown["A"], "00");
  EXPECT_EQ(shown["PG"], "00");
  EXPECT_NE(tmux.Screen()[3].find("(RESET)"), std::string::npos);

  Enter(tmux, "R PC 100");
  ASSERT_TRUE(WaitForRegister(tmux, "PC", "0100")) << Shown(tmux.Screen());
  EXPECT_EQ(Registers(tmux.Screen())["SP"], "FF00");
  Enter(tmux, "Step");
  ASSERT_TRUE(WaitForRegister(tmux, "PC", "0102")) << Shown(tmux.Screen());
  shown = Registers(tmux.Screen());
  EXPECT_EQ(shown["A"], "42");
  EXPECT_EQ(shown["SP"], "FF00");
  EXPECT_NE(tmux.Screen()[3].find("(breakpoint)"), std::string::npos) << Shown(tmux.Screen());
  Quit(tmux);
}

// Ctrl-C while the program loops: qxemu takes the stop request and the
// screen shows where the program was.  A board whose monitor does not take
// it runs on: the status line says so, and a command that needs the
// monitor asks for it to be stopped instead of sending into the program.
TEST_F(SessionE2E, CtrlCDuringGoStopsTheBoardAndShowsWhere) {
  if (!kHaveBoard) GTEST_SKIP() << "qxemu is not built";
#ifdef QXEMU_BINARY
  std::ofstream(dir / "loop.bin", std::ios::binary).write("\x3E\x42\x18\xFE", 4);  // JR $ at 0102
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "stop request taken" : "stop request not known");
    std::vector<std::string> options{"--bin", (dir / "loop.bin").string() + "@0x100", "--pc",
                                     "0x100", "--sp", "0xFF00"};
    if (!answers) options.push_back("--no-host-stop");
    board = std::make_unique<quarx::testing::QxemuProcess>(QXEMU_BINARY, dir, options);
    TmuxSession tmux(Quarx("COM1=57600", "QUARX_COM1=" + board->link()));
    if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(tmux.WaitFor("F1=help"));
    Enter(tmux, "Go");
    ASSERT_TRUE(WaitForText(tmux, "(RUNNING)")) << Shown(tmux.Screen());
    ASSERT_TRUE(board->WaitForCount("runs"));
    tmux.SendKeys({"C-c"});
    if (answers) {
      EXPECT_TRUE(WaitForRegister(tmux, "PC", "0102")) << Shown(tmux.Screen());
      EXPECT_TRUE(WaitForText(tmux, "(stopped by host)")) << Shown(tmux.Screen());
      EXPECT_EQ(Registers(tmux.Screen())["A"], "42");
      Enter(tmux, "Dump 100 4");
      EXPECT_TRUE(WaitForText(tmux, "0100  3E 42 18 FE")) << Shown(tmux.Screen());
    } else {
      ASSERT_TRUE(WaitForText(tmux, "(still running)")) << Shown(tmux.Screen());
      tmux.SendKeys({"Enter"});  // the error box
      const long exchanges = board->Take().Count("exchanges");
      Enter(tmux, "Dump 100 4");
      EXPECT_TRUE(WaitForText(tmux, "Target still running: stop it with its NMI or reset button, "
                                    "then press Enter"))
          << Shown(tmux.Screen());
      board->Signal(SIGUSR1);
      ASSERT_TRUE(board->WaitForCount("stop.02"));
      tmux.SendKeys({"Enter"});
      EXPECT_TRUE(WaitForText(tmux, "0100  3E 42 18 FE")) << Shown(tmux.Screen());
      EXPECT_TRUE(WaitForText(tmux, "(NMI)")) << Shown(tmux.Screen());
      EXPECT_GT(board->Take().Count("exchanges"), exchanges);
    }
    Quit(tmux);
    board.reset();
  }
#endif
}

// Start-up stops before the screen comes up, with a message after the
// banner and status 1: a port that cannot be opened, a command file that
// is not there, a bad line in the configuration file (which then rings the
// bell), and a port the configuration file chose.
TEST_F(SessionE2E, StartUpRefusalsSayWhyAndFail) {
  const std::string absent = (dir / "absent").string();
  const std::string noDevice =
      "\nFatal error: Can't init comm port: " + absent + ": No such file or directory\n";
  struct Case {
    const char* configuration;  // QUARX.CFG, or none
    const char* options;
    std::string message;  // all that follows the banner
  } cases[] = {
      {nullptr, "COM5=9600",
       "\nFatal error: Can't init comm port: COM5 is no port (COM0 is the built-in simulation, "
       "COM1 to COM4 serial ports)\n"},
      {nullptr, "COM0=0 @Missing.cmd", "\nCan't open command file Missing.cmd"},
      {"Rem a comment\nDump 100\n", "COM0=0", "\nUnknown command from QUARX.CFG: >Dump 100<\a"},
      {"COM7\n", "COM0=0", "\nUnknown command from QUARX.CFG: >COM7<\a"},
      {"COM2 48x0\n", "COM0=0",
       "\nError Illegal digit in command from QUARX.CFG: >COM2 48x0<\a"},
      {"COM1 9600\n", "LINES=25", noDevice},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir / "QUARX.CFG");
    if (c.configuration != nullptr) std::ofstream(dir / "QUARX.CFG") << c.configuration;
    int status = 0;
    const std::string output =
        RunCaptured("cd " + dir.string() + " && QUARX_COM1=" + absent + " " +
                        QUARX_BINARY + " " + c.options + " </dev/null",
                    &status);
    EXPECT_EQ(output, "\n" + kBanner + c.message) << c.options;
    EXPECT_EQ(status, 1) << c.options;
  }
}

// The same seen in the terminal: the message stays on the screen and the
// status is 1.
TEST_F(SessionE2E, PortThatCannotOpenEndsStartUp) {
  TmuxSession tmux(Quarx("COM5=9600"));
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  EXPECT_EQ(tmux.Wait(), 1);
  const std::string shown = Shown(tmux.Screen());
  EXPECT_NE(shown.find(kBanner + "\nFatal error: Can't init comm port: COM5 is no port"),
            std::string::npos)
      << shown;
}

#ifdef QXEMU_BINARY
// The viewer's rows, trimmed.
std::vector<std::string> ViewerRows(const std::vector<std::string>& screen) {
  std::vector<std::string> rows;
  for (std::size_t r = 4; r < screen.size() && screen[r].rfind("\u2500", 0) != 0; ++r)
    rows.push_back(Trimmed(screen[r]));
  return rows;
}

// Until some viewer row holds every one of the texts.
bool WaitForViewerRow(TmuxSession& tmux, const std::vector<std::string>& texts) {
  return tmux.WaitUntil([&](const auto& screen) {
    for (const std::string& row : ViewerRows(screen)) {
      bool all = true;
      for (const std::string& text : texts) all = all && row.find(text) != std::string::npos;
      if (all) return true;
    }
    return false;
  });
}

// The first screen is drawn before the command file named at start plays;
// once it has, and after every later change of the names or the source
// lines, the viewer and the watches show them.
TEST_F(SessionE2E, ViewerAndWatchesShowTheNamesOfCommandFilesAndCommands) {
  // CALL 012D / LD (0140),A / HALT, and its source.
  std::ofstream(dir / "prog.bin", std::ios::binary).write("\xCD\x2D\x01\x32\x40\x01\x76", 7);
  std::ofstream(dir / "prog.asm") << "start:  call puts\n        ld (count),a\n        halt\n";
  std::ofstream(dir / "prog.cmd") << "Watch 140 1 u\nDEF puts 12D\nDEF count 140\n";
  std::ofstream(dir / "lines.cmd") << "FILE prog.asm\nLINE 1 0100\nLINE 2 0103\nLINE 3 0106\n";
  board = std::make_unique<quarx::testing::QxemuProcess>(
      QXEMU_BINARY, dir,
      std::vector<std::string>{"--bin", (dir / "prog.bin").string() + "@0x100", "--pc", "0x100"});
  TmuxSession tmux(Quarx("COM1=57600 @prog.cmd", "QUARX_COM1=" + board->link()));
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(WaitForViewerRow(tmux, {"CALL", "puts"})) << Shown(tmux.Screen());
  EXPECT_TRUE(WaitForViewerRow(tmux, {"LD", "(count),A"})) << Shown(tmux.Screen());
  EXPECT_TRUE(WaitForData(tmux, {" 1) count = 0."})) << Shown(tmux.Screen());

  Enter(tmux, "ClearSymbols");
  EXPECT_TRUE(WaitForViewerRow(tmux, {"CALL", "012D"})) << Shown(tmux.Screen());
  EXPECT_TRUE(WaitForViewerRow(tmux, {"LD", "(0140),A"})) << Shown(tmux.Screen());
  EXPECT_TRUE(WaitForData(tmux, {" 1) 0140 = 0."})) << Shown(tmux.Screen());

  Enter(tmux, "DEF puts 12D");
  EXPECT_TRUE(WaitForViewerRow(tmux, {"CALL", "puts"})) << Shown(tmux.Screen());

  // Lines played from a file turn the code view into the source.
  Enter(tmux, "Play lines.cmd");
  EXPECT_TRUE(WaitForViewerRow(tmux, {"   0100 start:  call puts"})) << Shown(tmux.Screen());
  EXPECT_TRUE(WaitForViewerRow(tmux, {"   0103         ld (count),a"})) << Shown(tmux.Screen());
  Quit(tmux);
}
#endif

// A file named with "@" plays as the screen comes up, its output in the
// data window; then the prompt takes typed lines again.  Its name keeps
// its letter case.
TEST_F(SessionE2E, CommandFileNamedAtStartIsPlayed) {
  std::ofstream(dir / "Start.CMD") << "Fill 100 10 5A\nEcho first from the file\nDump 100 10\n"
                                      "Echo last from the file\n";
  TmuxSession tmux(Quarx("COM0=0 @Start.CMD"));
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(WaitForData(
      tmux, {"first from the file", "",
             "0100  5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A       ZZZZZZZZZZZZZZZZ",
             "last from the file"}))
      << Shown(tmux.Screen());
  Enter(tmux, "Echo typed after it");
  EXPECT_TRUE(WaitForData(tmux, {"last from the file", "typed after it"})) << Shown(tmux.Screen());
  Quit(tmux);
}

TEST_F(SessionE2E, CommandFileEndingInQuitEndsTheProgram) {
  std::ofstream(dir / "once.cmd") << "Fill 100 10 5A\nCapture out.txt\nDump 100 10\nQuit\n";
  TmuxSession tmux(Quarx("COM0=0 @once.cmd"));
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  EXPECT_EQ(tmux.Wait(), 0);
  // As on the screen, with three spaces instead of the jump to column 60.
  EXPECT_EQ(ReadFile(dir / "out.txt"),
            "\n\n0100  5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A    ZZZZZZZZZZZZZZZZ");
}

// Settings of QUARX.CFG hold unless an option on the command line says
// otherwise: the screen's height shows which one won.
TEST_F(SessionE2E, CommandLineOverridesTheConfigurationFile) {
  std::ofstream(dir / "QUARX.CFG") << "Lines 43\nCOM1 9600\n";
  struct Case {
    const char* options;
    std::size_t keyBarRow;
  } cases[] = {{"COM0=0", 42}, {"COM0=0 LINES=50", 49}};
  for (const Case& c : cases) {
    TmuxSession tmux(Quarx(c.options), 50);
    if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(tmux.WaitFor("F1=help")) << c.options;
    const std::vector<std::string> screen = tmux.Screen();
    ASSERT_EQ(screen.size(), 50u);
    EXPECT_EQ(Trimmed(screen[c.keyBarRow]), kKeyBar) << c.options << "\n" << Shown(screen);
    EXPECT_EQ(Trimmed(screen[c.keyBarRow - 1]), ">") << c.options;
    EXPECT_TRUE(WaitForData(tmux, {"Target is Fake (memory simulation only)"})) << c.options;
    Quit(tmux);
  }
}

// A dump keeps both its lines when the progress of the commands after it
// shows, on a line of its own.
TEST_F(SessionE2E, ProgressLinesGoBelowTheDump) {
  TmuxSession tmux(Quarx("COM0=0"));
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  std::string hex;
  for (int i = 0; i < 16; ++i) hex += "11 ";
  const std::string dots(16, '.');
  const std::string first = "0300  " + hex + "      " + dots;
  const std::string second = "0310  " + hex + "      " + dots;
  for (const char* line : {"Fill 300 20 11", "Dump 300 20", "Checksum 300 20"}) Enter(tmux, line);
  EXPECT_TRUE(WaitForData(
      tmux, {first, second, "Reading data from address 0300", "Checksum value 0220"}))
      << Shown(tmux.Screen());
  for (const char* line : {"Dump 300 20", "Fill 300 20 11"}) Enter(tmux, line);
  EXPECT_TRUE(WaitForData(tmux, {"Checksum value 0220", "", first, second,
                                 "Writing data to address 0300"}))
      << Shown(tmux.Screen());
  Quit(tmux);
}

#ifdef QXEMU_BINARY
// The labels of the console program, as the assembler listed them.
std::map<std::string, std::string> HelloLabels() {
  std::ifstream in(std::string(HELLO_PROGRAM) + ".lbl");
  std::map<std::string, std::string> labels;
  for (std::string name, equ, value; in >> name >> equ >> value;)
    labels[name.substr(0, name.size() - 1)] = value.substr(1);
  return labels;
}
#endif

// The program prints five lines and "Bye" on a board while a watch shows
// in the data window: the watch takes a row above the output, which
// starts on a line of its own after the breakpoint's message, and stays
// when the watch goes.
TEST_F(SessionE2E, ProgramOutputStaysBesideAWatch) {
  if (!kHaveBoard) GTEST_SKIP() << "qxemu is not part of this build";
#ifdef QXEMU_BINARY
  board = std::make_unique<quarx::testing::QxemuProcess>(
      QXEMU_BINARY, dir,
      std::vector<std::string>{"--bin", std::string(HELLO_PROGRAM) + ".bin@0", "--pc", "0x100",
                               "--sp", "0xFF00"});
  ASSERT_TRUE(board->Ready());
  TmuxSession tmux(Quarx("COM1=57600", "QUARX_COM1=" + board->link()));
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  std::map<std::string, std::string> labels = HelloLabels();
  ASSERT_EQ(labels.count("count") + labels.count("done"), 2u);
  Enter(tmux, "DEF count " + labels["count"]);
  Enter(tmux, "DEF done " + labels["done"]);
  Enter(tmux, "Watch count 1 u");
  ASSERT_TRUE(WaitForData(tmux, {" 1) count = 0."})) << Shown(tmux.Screen());
  Enter(tmux, "B done");
  Enter(tmux, "Go");
  const std::vector<std::string> output = {"Inserted breakpoint #1", "Hello 1", "Hello 2",
                                           "Hello 3", "Hello 4", "Hello 5", "Bye"};
  ASSERT_TRUE(WaitForData(tmux, output)) << Shown(tmux.Screen());
  EXPECT_TRUE(WaitForData(tmux, {" 1) count = 5."})) << Shown(tmux.Screen());
  EXPECT_EQ(DataRows(tmux.Screen())[0], " 1) count = 5.");
  Enter(tmux, "Watch -");
  EXPECT_TRUE(tmux.WaitUntil([&](const auto& screen) {
    return Shown(screen).find("count =") == std::string::npos;
  })) << Shown(tmux.Screen());
  EXPECT_TRUE(WaitForData(tmux, output)) << Shown(tmux.Screen());
  Quit(tmux);
#endif
}

}  // namespace
}  // namespace quarx::e2e
