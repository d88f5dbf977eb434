// The converter frame on its own: line pieces, TAB expansion, line ends,
// columns past the end, base names, symbol names and symbol-table entries.
#include "frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_writer.h"
#include "symbol_entries.h"

namespace {

using qxconv::LineReader;

// All lines a reader yields for `input`.
std::vector<std::string> ReadAll(const std::string& input, LineReader::Tabs tabs) {
  // The explicit size lets NUL bytes in the input reach the reader. The cast is sound because mode
  // "r" never writes to the buffer.
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  std::vector<std::string> lines;
  if (input.empty()) {  // fmemopen refuses a zero-sized buffer
    in = std::tmpfile();
  }
  LineReader reader(in, tabs);
  // A negative length ends the loop; a length of 0 would still count as a piece.
  for (int length; (length = reader.Next()) >= 0;) {
    // The length must agree with the text up to its first NUL, so a NUL inside a piece shortens
    // both.
    EXPECT_EQ(static_cast<std::size_t>(length), std::string(reader.Line()).size());
    lines.emplace_back(reader.Line());
  }
  std::fclose(in);
  return lines;
}

struct ReadCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;
};

// A piece holds at most 149 characters, its newline included, counted after CR LF has become one
// LF: 148 and CR LF fill one piece, while 149 leave the newline to a piece of its own. Tab stops
// are 8 columns apart, so a tab at column 5 gives 3 blanks, and tabs at columns 7 and 8 give 1 + 8
// = 9. After a NUL the rest of the piece is dropped, as "cd" and its newline are.
TEST(LineReader, SplitsExpandsAndEndsLines) {
  const std::string x149(149, 'x');
  const std::string x148(148, 'x');
  const ReadCase cases[] = {
      {"nothing", "", {}},
      {"empty line and newline", "\n\nlast", {"\n", "\n", "last"}},
      {"tab at column 0", "\tX\n", {"        X\n"}},
      {"tab at column 5", "abcde\tX\n", {"abcde   X\n"}},
      {"tab at column 7 and 8", "abcdefg\t\tX", {"abcdefg         X"}},
      {"crlf", "one\r\ntwo\r\n", {"one\n", "two\n"}},
      {"lone cr ends a line", "a\rb\r", {"a\n", "b\n"}},
      {"cr cr and cr at the end", "a\r\rb\r\n\r", {"a\n", "\n", "b\n", "\n"}},
      {"148 and crlf fit one piece", x148 + "\r\nz\n", {x148 + "\n", "z\n"}},
      {"149 and newline", x149 + "\n", {x149, "\n"}},
      {"149 and crlf read as lf", x149 + "\r\n", {x149, "\n"}},
      {"long line in pieces", x149 + x149 + "yz\n", {x149, x149, "yz\n"}},
      {"nul ends the text of its piece", std::string("ab\0cd\nef\n", 9), {"ab", "ef\n"}},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(ReadAll(c.input, LineReader::Tabs::kExpand), c.lines) << c.name;
  }
}

// The widest expansion of one piece: 149 tabs of 8 columns make 1192 blanks, which kExpandedChars
// has to equal.
TEST(LineReader, FullLineOfTabsFitsExpanded) {
  std::vector<std::string> lines = ReadAll(std::string(149, '\t'), LineReader::Tabs::kExpand);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(qxconv::kExpandedChars, ' '));
}

TEST(LineReader, RawLinesKeepTabsButNotCr) {
  EXPECT_EQ(ReadAll("a\tb\r\n", LineReader::Tabs::kKeep), std::vector<std::string>{"a\tb\n"});
}

// The long first line puts text at column 42, so the checks on the short second line would catch
// characters left over from it.
TEST(LineReader, ColumnsPastTheEndHoldNothing) {
  std::string input = std::string(60, 'L') + "\nshort\n";
  std::FILE* in = fmemopen(input.data(), input.size(), "r");
  LineReader reader(in, LineReader::Tabs::kExpand);
  ASSERT_EQ(reader.Next(), 61);
  // 60 - 42 = 18 letters remain, and From keeps the newline, whereas TextFrom below drops it.
  EXPECT_STREQ(reader.From(42), std::string(18, 'L').append("\n").c_str());
  ASSERT_EQ(reader.Next(), 6);
  EXPECT_STREQ(reader.From(42), "");
  EXPECT_STREQ(reader.From(6), "");
  EXPECT_STREQ(reader.From(5), "\n");
  EXPECT_EQ(reader.At(4), 't');
  EXPECT_EQ(reader.At(5), '\0');  // the newline is the end, not a character there
  EXPECT_EQ(reader.At(13), '\0');
  EXPECT_EQ(reader.TextFrom(2), "ort");
  EXPECT_EQ(reader.TextFrom(28), "");
  EXPECT_EQ(reader.Next(), -1);
  EXPECT_STREQ(reader.Line(), "");
  // Reaching the end of the input does not count as a read failure.
  EXPECT_FALSE(reader.Failed());
  std::fclose(in);
}

// Upper-casing and cutting touch the last path component alone: the full stop in "dir.v2" stays,
// and "Main" without one is kept whole. The stem is the same name without its directory.
TEST(BaseName, CutsTheFileNameAtItsLastFullStop) {
  const struct {
    const char* path;
    const char* base;
    const char* stem;
  } cases[] = {
      {"prog.lst", "PROG", "PROG"},
      {"a.b.lst", "A.B", "A.B"},
      {"prog", "PROG", "PROG"},
      {"TEST.LST", "TEST", "TEST"},
      {"dir.v2/prog.lst", "dir.v2/PROG", "PROG"},
      {"Src/sub.d/Main", "Src/sub.d/MAIN", "MAIN"},
      {"/abs/x.y.z", "/abs/X.Y", "X.Y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qxconv::BaseName(c.path), c.base) << c.path;
    EXPECT_EQ(qxconv::BaseStem(c.path), c.stem) << c.path;
  }
}

TEST(IsSymbolName, AcceptsWhatTheDebuggerDefines) {
  for (const char* good : {"START", "_x.y$", "?tmp", ".L1", "a", "TWO."}) {
    EXPECT_TRUE(qxconv::IsSymbolName(good)) << good;
  }
  for (const char* bad : {"", "1ABC", "0200", "A-B", "dir/PROG_CODE", ";", "a b", "\xE9t\xE9"}) {
    EXPECT_FALSE(qxconv::IsSymbolName(bad)) << bad;
  }
  // 80 characters is the longest name accepted.
  EXPECT_TRUE(qxconv::IsSymbolName(std::string(80, 'N')));
  EXPECT_FALSE(qxconv::IsSymbolName(std::string(81, 'N')));
}

std::string Entries(const char* line, char filler) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  qxconv::CommandWriter writer(out, qxconv::Reporter{stderr, "test"});
  qxconv::WriteSymbolEntries(line, filler, writer);
  // Closing the stream brings text and size up to date, so it has to come before they are read;
  // the buffer then belongs to the caller, who frees it.
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

// Values come out in lower case as a 0 before the digits without their leading zeros: 0A20 gives
// 0a20 and 0010 gives 010.
TEST(SymbolEntries, WritesEachEntryInOrder) {
  EXPECT_EQ(Entries("ALPHA-----0100  BETA------0A20\n", '-'), "DEF ALPHA 0100\nDEF BETA 0a20\n");
  EXPECT_EQ(Entries("\f LOOP = 0123   COUNT = 0010\n", '='), "DEF LOOP 0123\nDEF COUNT 010\n");
  // A name the debugger refuses is left out; the entries after it still count.
  EXPECT_EQ(Entries("12 0AD  NEXT-0001\n", '-'), "DEF NEXT 01\n");
  // Filler with no value after it defines nothing.
  EXPECT_EQ(Entries("NAME----\n", '-'), "");
  EXPECT_EQ(Entries("", '-'), "");
}

}  // namespace
