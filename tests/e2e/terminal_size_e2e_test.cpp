// The real debugger binary in terminals of other sizes than 80x25: a wide
// terminal used to its last column, a resize, and a terminal made too
// small and then large enough again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace quarx::e2e {
namespace {

const std::string kRule = "\u2500";

// Columns a captured row takes: UTF-8 sequences are one column each.
std::size_t Width(const std::string& row) {
  std::size_t columns = 0;
  for (unsigned char c : row) columns += (c & 0xC0) != 0x80;
  return columns;
}

std::size_t ColumnOf(const std::string& row, const std::string& text) {
  const std::size_t at = row.find(text);
  return at == std::string::npos ? std::string::npos : Width(row.substr(0, at));
}

std::string Trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

void Enter(TmuxSession& tmux, const std::string& line) {
  tmux.Type(line);
  tmux.SendKeys({"Enter"});
}

// A text file of one line longer than any terminal here, removed at the end.
class LongLineFile {
 public:
  LongLineFile() : path_("/tmp/quarx-e2e-long-" + std::to_string(getpid()) + ".txt") {
    for (int i = 0; line_.size() < 250; ++i) line_ += std::to_string(i % 10);
    std::ofstream(path_) << line_ << "\n";
  }
  ~LongLineFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  const std::string& line() const { return line_; }

 private:
  std::string path_, line_;
};

// In a terminal of 80 or 120 columns: the rules run to the last column, a
// file's line is cut only at the scroll bar, register-window watches have
// the columns beside the registers and a dialog stands in the middle.
TEST(TerminalSizeE2E, TheScreenTakesTheWholeWidth) {
  LongLineFile file;
  for (int columns : {80, 120}) {
    SCOPED_TRACE(columns);
    TmuxSession tmux(std::string(QUARX_BINARY) + " COM0=0", 25, columns);
    if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(tmux.WaitFor("F1=help"));
    Enter(tmux, "Watch 100 4 u r");
    ASSERT_TRUE(tmux.WaitFor("1) 01"));
    Enter(tmux, "View " + file.path());
    ASSERT_TRUE(tmux.WaitFor(" line 1 of 1 "));
    std::vector<std::string> screen = tmux.Screen();
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_EQ(Width(screen[3]), static_cast<std::size_t>(columns));  // the status rule
    EXPECT_EQ(screen[3].substr(screen[3].size() - kRule.size()), kRule);
    EXPECT_EQ(Width(screen[13]), static_cast<std::size_t>(columns - 1));  // the viewer's
    EXPECT_EQ(screen[14], file.line().substr(0, columns - 1) + "\u25B2");  // and the bar's arrow
    if (columns == 80)
      EXPECT_EQ(Trimmed(screen[1]).substr(75), "1) 01");
    else
      EXPECT_EQ(Trimmed(screen[1]).substr(75), "1) 0100 = 0. 0. 0. 0.");

    tmux.SendKeys({"M-m"});  // the Memory menu
    ASSERT_TRUE(tmux.WaitFor("Add Watch..."));
    tmux.SendKeys({"a"});
    ASSERT_TRUE(tmux.WaitFor(" Add Watch "));
    for (const std::string& row : tmux.Screen()) {
      if (row.find(" Add Watch ") == std::string::npos) continue;
      const std::size_t left = ColumnOf(row, "\u2554"), right = ColumnOf(row, "\u2557");
      EXPECT_EQ(left, columns - 1 - right) << row;  // as much room on either side
    }
    // The box closes: the Esc has been taken as a key of its own, so the Q
    // of the Quit after it cannot be read as Alt-Q.
    tmux.SendKeys({"Escape"});
    EXPECT_TRUE(tmux.WaitGone(" Add Watch "));
    ASSERT_TRUE(tmux.WaitFor(" line 1 of 1 "));
    Enter(tmux, "Quit");
    EXPECT_EQ(tmux.Wait(), 0);
  }
}

// Made too small, the terminal shows a notice and what is typed waits;
// made large enough (and wider) again, the screen is laid out for the new
// width and only then runs the waiting line.
TEST(TerminalSizeE2E, TooSmallANoticeThenTheScreenLaidOutAgain) {
  TmuxSession tmux(std::string(QUARX_BINARY) + " COM0=0");
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitFor("The terminal has 60 columns and 20 rows;"));
  EXPECT_FALSE(tmux.Shows("F1=help"));
  Enter(tmux, "Echo held back");
  // A second size, still too small: the typed keys came before it.
  tmux.Resize(70, 22);
  ASSERT_TRUE(tmux.WaitFor("The terminal has 70 columns and 22 rows;"));
  EXPECT_FALSE(tmux.Shows("held back"));

  tmux.Resize(120, 25);
  ASSERT_TRUE(tmux.WaitFor("held back"));
  std::vector<std::string> screen = tmux.Screen();
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(Width(screen[3]), 120u);
  EXPECT_EQ(screen[24].find("F1=help F2=dump"), 0u);
  EXPECT_EQ(Trimmed(screen[23]), ">");
  EXPECT_FALSE(tmux.Shows("The terminal has"));
  Enter(tmux, "Quit");
  EXPECT_EQ(tmux.Wait(), 0);
}

}  // namespace
}  // namespace quarx::e2e
