// Help in the real debugger binary in a real terminal: the help file
// installed beside the program shows in the data window, scrolls with
// PgDn and PgUp, and Find finds a word in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../e2e/tmux_session.h"

namespace quarx::e2e {
namespace {

constexpr int kDataTop = 14;  // first data window row of a 25-line screen

// The text of a row left of the scroll bar, without trailing blanks.
std::string Trimmed(std::string text) {
  text = text.substr(0, 79);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A word of the help text that first appears on a line below the first
// screenful, and that line (0-based).
std::pair<std::string, int> DistinctWord(const std::vector<std::string>& lines) {
  std::string before;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (i >= 12) {
      std::string word;
      for (char c : lines[i] + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
          word += c;
          continue;
        }
        if (word.size() >= 6 && Lower(before).find(Lower(word)) == std::string::npos &&
            Lower(lines[i]).find(Lower(word)) == Lower(lines[i]).rfind(Lower(word)))
          return {word, i};
        word.clear();
      }
    }
    before += lines[i] + "\n";
  }
  return {"", -1};
}

TEST(HelpE2E, HelpShowsScrollsAndSearchesTheHelpFile) {
  const std::filesystem::path help =
      std::filesystem::path(QUARX_BINARY).parent_path() / "QUARX.HLP";
  std::ifstream file(help);
  ASSERT_TRUE(file) << help;
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 30u);
  const auto [word, wordLine] = DistinctWord(lines);
  ASSERT_GE(wordLine, 0);

  TmuxSession tmux(std::string(QUARX_BINARY) + " COM0=0");
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  tmux.Type("Help");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(Trimmed(lines[0])));
  EXPECT_EQ(Trimmed(tmux.Screen()[kDataTop]), Trimmed(lines[0]));

  tmux.SendKeys({"PageDown"});
  ASSERT_TRUE(tmux.WaitFor("line 10 of"));
  EXPECT_EQ(Trimmed(tmux.Screen()[kDataTop]), Trimmed(lines[9]));
  tmux.SendKeys({"PageUp"});
  ASSERT_TRUE(tmux.WaitFor("line 1 of"));
  EXPECT_EQ(Trimmed(tmux.Screen()[kDataTop]), Trimmed(lines[0]));

  tmux.Type("F " + Lower(word));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("line " + std::to_string(wordLine + 1) + " of")) << word;
  EXPECT_EQ(Trimmed(tmux.Screen()[kDataTop]), Trimmed(lines[wordLine]));

  tmux.Type("Quit");
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.Wait(), 0);
}

// The help covers the data window only while it is shown: a command's
// output or NoView closes it, the window's earlier text comes back with
// the output below it, and the title over the window goes with the help.
TEST(HelpE2E, OutputOrNoViewGivesTheDataWindowBack) {
  std::ifstream file(std::filesystem::path(QUARX_BINARY).parent_path() / "QUARX.HLP");
  std::string first;
  ASSERT_TRUE(std::getline(file, first));
  first = Trimmed(first);

  TmuxSession tmux(std::string(QUARX_BINARY) + " COM0=0");
  if (!tmux.Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitFor("F1=help"));
  auto enter = [&](const std::string& line) {
    tmux.Type(line);
    tmux.SendKeys({"Enter"});
  };
  auto dataRows = [&] {
    std::vector<std::string> rows;
    const std::vector<std::string> screen = tmux.Screen();
    for (int r = kDataTop; r < kDataTop + 9 && r < static_cast<int>(screen.size()); ++r)
      rows.push_back(Trimmed(screen[r]));
    return rows;
  };
  const int titleRow = kDataTop - 1;

  enter("Echo before help");
  ASSERT_TRUE(tmux.WaitFor("before help"));
  for (const char* closing : {"Dump 110 8", "NoView"}) {
    SCOPED_TRACE(closing);
    enter("Help");
    ASSERT_TRUE(tmux.WaitFor("QUARX.HLP line 1 of"));
    ASSERT_EQ(dataRows()[0], first);
    enter(closing);
    ASSERT_TRUE(tmux.WaitFor("0110  00 00 00 00 00 00 00 00"));
    ASSERT_TRUE(tmux.WaitFor("before help"));
    const std::vector<std::string> rows = dataRows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), first), 0) << rows[0];
    EXPECT_EQ(tmux.Screen()[titleRow].find("File"), std::string::npos) << tmux.Screen()[titleRow];
  }
  enter("Quit");
  EXPECT_EQ(tmux.Wait(), 0);
}

}  // namespace
}  // namespace quarx::e2e
