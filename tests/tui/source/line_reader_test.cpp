// The viewer's line reader over files of any shape.
#include "engine/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace quarx {
namespace {

// A temporary file holding the bytes, closed at the end of the test.
class TempFile {
 public:
  // The bytes are flushed because the reader uses this same stream, and C allows a read after a
  // write only once the stream is flushed or repositioned. The position is left at the end of the
  // bytes.
  explicit TempFile(const std::string& bytes) : file_(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::fflush(file_);
  }
  // Closing a file made by tmpfile also deletes it, so nothing is left on disk.
  ~TempFile() { std::fclose(file_); }
  std::FILE* get() { return file_; }

 private:
  // Owned here and only lent by get(). The tests declare the TempFile before the LineReader, so
  // the reader is destroyed first.
  std::FILE* file_;
};

// The lines the reader should give: split at LF, CR dropped, TAB to the
// next multiple of 8, at most 299 characters; a final LF starts no line.
std::vector<std::string> Expected(const std::string& bytes) {
  // Starting with one empty line makes an empty file give one empty line, not none.
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    std::string& line = lines.back();
    if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\r') {
    } else if (c == '\t') {
      // At 5 characters the next stop is (0 + 1) * 8 = 8, and at 8 it is 16, so a TAB adds at
      // least one blank until the limit cuts it: after 298 characters it adds just one.
      const std::size_t next = (line.size() / 8 + 1) * 8;
      while (line.size() < next && line.size() < 299) line += ' ';
    } else if (line.size() < 299) {
      // Characters past the limit are dropped, but the line goes on to its LF and the rest does
      // not become a new line.
      line += c;
    }
  }
  // More than one line means an LF was seen, so bytes is not empty when back() is called. "a\n\n"
  // splits into "a", "" and "", and loses only the last.
  if (lines.size() > 1 && bytes.back() == '\n') lines.pop_back();
  return lines;
}

// The end of the file comes back as "<end>", which tells it apart from an empty line. The explicit
// length keeps NUL bytes inside the text.
std::string Line(LineReader& r, std::uint32_t n) {
  const int length = r.ReadTextLine(n);
  return length < 0 ? "<end>" : std::string(r.Text(), length);
}

TEST(LineReader, TextLines) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"abc", {"abc"}},
      {"x\n", {"x"}},  // a final line end starts no empty line
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\n", {"a", ""}},
      {"\n", {""}},
      {"12345\tx\n\ty", {"12345   x", "        y"}},
      {std::string("a\0b\xFD\b", 5), {std::string("a\0b\xFD\b", 5)}},
      {std::string(400, 'q') + "\nnext", {std::string(299, 'q'), "next"}},
      {std::string(298, 'w') + "\tz", {std::string(298, 'w') + " "}},
  };
  for (const auto& c : cases) {
    TempFile f(c.bytes);
    LineReader r;
    r.Reset(f.get());
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Line(r, i + 1), c.lines[i]);
    // Line numbers start at 1, so 0 is refused just like the number after the last line.
    EXPECT_EQ(r.ReadTextLine(static_cast<std::uint32_t>(c.lines.size() + 1)), -1);
    EXPECT_EQ(r.ReadTextLine(0), -1);
  }
}

// The fixed seed gives the same file in each run. Reading forward, backward and then at random
// makes the reader find lines on both sides of its last place.
TEST(LineReader, AnyOrderAcrossTheReadWindow) {
  std::mt19937 random(7);
  std::string bytes;
  for (int i = 0; i < 600; ++i) {
    bytes += std::string(random() % 45, static_cast<char>('a' + i % 26));
    if (i == 300) bytes += std::string(5000, 'L');  // a line longer than the window
    if (i % 7 == 0) bytes += '\r';
    bytes += '\n';
  }
  const std::vector<std::string> expected = Expected(bytes);
  TempFile f(bytes);
  LineReader r;
  r.Reset(f.get());
  const auto n = static_cast<std::uint32_t>(expected.size());
  for (std::uint32_t i = 1; i <= n; ++i) ASSERT_EQ(Line(r, i), expected[i - 1]) << i;
  // The unsigned counter stops when it reaches 0, before it could wrap.
  for (std::uint32_t i = n; i >= 1; --i) ASSERT_EQ(Line(r, i), expected[i - 1]) << i;
  for (int k = 0; k < 2000; ++k) {
    const std::uint32_t i = 1 + random() % n;
    ASSERT_EQ(Line(r, i), expected[i - 1]) << i;
  }
  EXPECT_EQ(r.ReadTextLine(n + 1), -1);
}

TEST(LineReader, BinaryFilesReadLikeAnyOther) {
  std::mt19937 random(11);
  std::string bytes(20000, '\0');
  // About one byte in four is LF, CR or TAB, so line ends and tab stops come often among arbitrary
  // bytes.
  for (char& c : bytes) c = static_cast<char>(random() % 4 == 0 ? "\n\r\t"[random() % 3] : random());
  const std::vector<std::string> expected = Expected(bytes);
  TempFile f(bytes);
  LineReader r;
  r.Reset(f.get());
  const auto n = static_cast<std::uint32_t>(expected.size());
  for (int k = 0; k < 3000; ++k) {
    const std::uint32_t i = 1 + random() % n;
    ASSERT_EQ(Line(r, i), expected[i - 1]) << i;
  }
  EXPECT_EQ(r.ReadTextLine(n + 1), -1);
}

// The count is the number of lines the reader gives, however long they
// are: a line of 1,200 characters is one line.
TEST(LineReader, CountsTheLinesItReads) {
  std::mt19937 random(5);
  std::string binary(20000, '\0');
  // Here LF is as rare as any other byte, about one in 256, so some lines pass the 299-character
  // limit and must still count once.
  for (char& c : binary) c = static_cast<char>(random());
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += std::string(1200, 'w') + "\n";
  const struct {
    std::string bytes;
    std::uint32_t lines;
  } cases[] = {
      {"", 1},
      {"a\n", 1},
      {"a\nb", 2},
      {"a\n\n", 2},
      {std::string(400, 'x') + "\n", 1},
      {std::string(299, 'x') + "\n", 1},
      {std::string(2500, 'x'), 1},
      {wide, 1000},
      {binary, static_cast<std::uint32_t>(Expected(binary).size())},
  };
  for (const auto& c : cases) {
    TempFile f(c.bytes);
    LineReader r;
    r.Reset(f.get());
    // Counting comes before any read. The two reads after it check that the count is itself the
    // last readable line number.
    const std::uint32_t count = r.CountLines();
    EXPECT_EQ(count, c.lines) << c.bytes.size();
    EXPECT_GE(r.ReadTextLine(count), 0) << c.bytes.size();
    EXPECT_EQ(r.ReadTextLine(count + 1), -1) << c.bytes.size();
  }
}

// Hex rows hold 16 bytes each, so 21 bytes make two rows, the second starting at offset 10h with 5
// bytes.
TEST(LineReader, HexLinesAndTheTextReaderAfterThem) {
  std::string bytes = "line one\nline two\n";
  bytes += std::string("\x01\x7F\x80", 3);  // 21 bytes
  TempFile f(bytes);
  LineReader r;
  r.Reset(f.get());
  EXPECT_EQ(Line(r, 2), "line two");
  EXPECT_EQ(r.CountHexLines(), 2u);

  ASSERT_GT(r.ReadHexLine(1), 0);
  EXPECT_EQ(std::string(r.Text()),
            "00000000  6C 69 6E 65 20 6F 6E 65 0A 6C 69 6E 65 20 74 77  \xB3line one line tw\xB3");
  ASSERT_GT(r.ReadHexLine(2), 0);
  // The 11 absent bytes take 3 columns each, 33 blanks, and one more completes the gap before the
  // bar. In the text column LF, 01 and 80 show as blanks while 7F is kept, and the closing bar
  // follows the fifth character without padding.
  EXPECT_EQ(std::string(r.Text()), "00000010  6F 0A 01 7F 80 " + std::string(34, ' ') +
                                       "\xB3o  \x7F \xB3");
  EXPECT_EQ(r.ReadHexLine(3), -1);

  // The hex reads moved the file; the text reader still knows its place.
  EXPECT_EQ(Line(r, 3), std::string("\x01\x7F\x80", 3));
  EXPECT_EQ(Line(r, 1), "line one");
}

}  // namespace
}  // namespace quarx
