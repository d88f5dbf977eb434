// The terminal console on a real terminal: a test program runs in a tmux
// session, keys and mouse reports are typed with send-keys, and the codes
// it writes down and the screen tmux shows are checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "../../support/wait_until.h"

namespace {

std::string Output(const std::string& command) {
  std::string text;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
    pclose(p);
  }
  return text;
}

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

class TmuxSession {
 public:
  TmuxSession(int columns, int rows, const std::string& term = "xterm-256color") {
    const std::string id = std::to_string(getpid()) + "-" + std::to_string(++count_);
    socket_ = "quarx-ui-" + id;
    file_ = (::testing::TempDir() + "/quarx-ui-keys-" + id + ".txt");
    std::remove(file_.c_str());
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " \"env LANG=C.UTF-8 TERM=" + term + " " KEY_ECHO " " + file_ + "\"");
  }
  ~TmuxSession() {
    Tmux("kill-server");
    std::remove(file_.c_str());
  }

  bool Tmux(const std::string& args) const {
    const std::string command = "tmux -L " + socket_ + " -f /dev/null " + args + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  std::string Capture(bool attributes) const {
    return Output("tmux -L " + socket_ + " capture-pane -p" + (attributes ? " -e" : "") +
                  " -t 0 2>/dev/null");
  }

  // Lines the program wrote, waiting until there are at least n.
  std::vector<std::string> Lines(std::size_t n) const {
    std::vector<std::string> lines;
    quarx::testing::WaitUntil([&] {
      lines.clear();
      std::ifstream in(file_);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      return lines.size() >= n;
    }, std::chrono::seconds(5));
    return lines;
  }

 private:
  static inline int count_ = 0;
  std::string socket_;
  std::string file_;
};

struct Case {
  const char* keys;  // send-keys arguments
  const char* code;  // what the program reports
};

// Every function key and Alt-digit the program gives a meaning to.
const Case kFunctionKeys[] = {
    {"F1", "13B"}, {"F2", "13C"}, {"F3", "13D"}, {"F4", "13E"}, {"F5", "13F"},
    {"F6", "140"}, {"F7", "141"}, {"F8", "142"}, {"F9", "143"}, {"F10", "144"},
    {"M-1", "178"}, {"M-2", "179"}, {"M-3", "17A"}, {"M-4", "17B"},
};

// Types each key and checks the code the program wrote for it; expected
// counts the lines written so far.
void ExpectCodes(const TmuxSession& s, std::span<const Case> cases, std::size_t& expected,
                 const std::string& term) {
  for (const Case& c : cases) {
    s.Tmux(std::string("send-keys ") + c.keys);
    const auto lines = s.Lines(++expected);
    ASSERT_EQ(lines.size(), expected) << "no code for " << c.keys << " with TERM=" << term;
    EXPECT_EQ(lines.back(), c.code) << c.keys << " with TERM=" << term;
  }
}

// Inside tmux the terminal type is tmux's own (or screen's, with older
// settings); the keys must decode the same under it as under xterm's.
TEST(TerminalConsoleTest, FunctionKeysUnderTmuxTerminalTypes) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  for (const char* term : {"tmux-256color", "screen"}) {
    if (std::system((std::string("infocmp ") + term + " >/dev/null 2>&1").c_str()) != 0) continue;
    TmuxSession s(80, 25, term);
    ASSERT_EQ(s.Lines(1).at(0), "ready 25") << term;
    std::size_t expected = 1;
    ASSERT_NO_FATAL_FAILURE(ExpectCodes(s, kFunctionKeys, expected, term));
  }
}

TEST(TerminalConsoleTest, KeysAndMouseFromTheTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession s(80, 25);
  ASSERT_EQ(s.Lines(1).at(0), "ready 25");
  const Case cases[] = {
      {"M-f", "121"},      {"M-F", "121"},      {"Up", "148"},       {"Down", "150"},
      {"Left", "14B"},     {"Right", "14D"},    {"C-Left", "173"},   {"C-Right", "174"},
      {"C-Up", "18D"},
      {"C-Down", "191"},   {"M-Up", "198"},     {"M-Left", "19B"},   {"M-Right", "19D"},
      {"M-Down", "1A0"},   {"C-Home", "177"},   {"C-End", "175"},    {"C-PPage", "184"},
      {"C-NPage", "176"},  {"BTab", "10F"},     {"IC", "152"},       {"DC", "153"},
      {"Home", "147"},     {"End", "14F"},      {"PPage", "149"},    {"NPage", "151"},
      {"Enter", "D"},      {"Tab", "9"},        {"BSpace", "8"},     {"a", "61"},
      {"-H c3 a9", "82"},  // UTF-8 e-acute, CP437 0x82
      {"-H e2 96 91", "B0"},  // light shade
      {"-H 1b 5b 4d 20 2a 25", "201 9 4"},  // X10 mouse press at column 9, row 4
      {"-H 1b 5b 4d 40 2b 25", "203 10 4"},  // drag one cell right
      {"-H 1b 5b 4d 23 2b 25", "202 10 4"},  // release
      {"-H 1b 5b 3c 30 3b 32 3b 33 4d", "201 1 2"},  // SGR press
      {"-H 1b 5b 3c 30 3b 32 3b 33 6d", "202 1 2"},  // SGR release
      {"C-s", "13"},       {"C-q", "11"},  // keys, not flow control
      {"Escape", "1B"},
  };
  std::size_t expected = 1;
  ASSERT_NO_FATAL_FAILURE(ExpectCodes(s, kFunctionKeys, expected, "xterm-256color"));
  ExpectCodes(s, cases, expected, "xterm-256color");
}

TEST(TerminalConsoleTest, GridIsShownWithBoxesAndColours) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession s(80, 25);
  ASSERT_EQ(s.Lines(1).at(0), "ready 25");
  const std::string screen = s.Capture(false);
  EXPECT_NE(screen.find(" ╔═════════════════ Keys ═════════════════╗\n"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(" ║Hot text √ ►◄ ░▒▓ ─│                    ║\n"), std::string::npos);
  EXPECT_NE(screen.find(" ╚════════════════════════════════════════╝\n"), std::string::npos);
  const std::string coloured = s.Capture(true);
  // Bright yellow on blue, bright white for the hot letters, and the
  // blinking bright red cell.
  EXPECT_NE(coloured.find("\x1b[93m\x1b[44m╔"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[97mHot\x1b[93m text"), std::string::npos);
  EXPECT_NE(coloured.find("\x1b[5m\x1b[91m\x1b[44mB"), std::string::npos);
}

TEST(TerminalConsoleTest, CtrlCRaisesTheInterruptSignal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession s(80, 25);
  ASSERT_EQ(s.Lines(1).at(0), "ready 25");
  s.Tmux("send-keys C-c");
  // The test program has no handler, so the signal ends it and the session.
  EXPECT_TRUE(quarx::testing::WaitUntil([&] { return !s.Tmux("has-session"); }, std::chrono::seconds(5)));
  EXPECT_EQ(s.Lines(1).size(), 1u);  // and it never came as a key
}

TEST(TerminalConsoleTest, ResizeIsReported) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession s(80, 25);
  ASSERT_EQ(s.Lines(1).at(0), "ready 25");
  s.Tmux("resize-window -x 100 -y 50");
  const auto lines = s.Lines(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "resize 50 100");
}

TEST(TerminalConsoleTest, SmallTerminalIsRefused) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession s(70, 20);
  const auto lines = s.Lines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "init The terminal has 70 columns and 20 rows; Quarx needs at least 80 columns and 25 "
            "rows");
}

}  // namespace
