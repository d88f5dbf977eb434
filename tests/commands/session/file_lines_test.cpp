// The line reader of Load, Play and the configuration file.
#include "base/file_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quarx {
namespace {

struct Line {
  std::string text;
  bool overlong;
  bool operator==(const Line&) const = default;
};

std::vector<Line> ReadAll(const std::string& text, std::size_t limit) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  FileLines reader(file, limit);
  std::vector<Line> lines;
  std::string line;
  while (reader.Next(line)) {
    lines.push_back({line, reader.Overlong()});
    EXPECT_EQ(reader.LineNumber(), static_cast<int>(lines.size()));
  }
  std::fclose(file);
  return lines;
}

TEST(FileLines, LinesAreTakenWholeAndOnlyRealLineEndsRemoved) {
  const std::string l9(9, 'A'), l10(10, 'B'), l11(11, 'C');
  struct Case {
    std::string text;
    std::vector<Line> lines;
  } cases[] = {
      {"", {}},
      {"abc", {{"abc", false}}},  // a last line without a line end is whole
      {"ab\ncd", {{"ab", false}, {"cd", false}}},
      {"ab\r\ncd\r\n", {{"ab", false}, {"cd", false}}},
      {"ab\r", {{"ab", false}}},  // a CR that ends the file
      {"\n\n", {{"", false}, {"", false}}},
      {"a\rb\n", {{"a\rb", false}}},  // a lone CR is not a line end
      {l9 + "\r\nx\n", {{l9, false}, {"x", false}}},  // the CR LF does not count
      {l10 + "\r\n", {{l10, false}}},
      // Longer lines keep their first characters and are never split.
      {l11 + "\nnext\n", {{l11.substr(0, 10), true}, {"next", false}}},
      {l10 + "\rz\n", {{l10, true}}},
      {std::string(100000, 'D'), {{std::string(10, 'D'), true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.text, 10), c.lines) << c.text;
}

}  // namespace
}  // namespace quarx
