// The lines a batch run writes from the data window's text: one per row the
// window would show, as it would read once the row is done.
#include "batch/batch_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quarx::testing {
namespace {

// A text as the window is given it, with the window's cursor before it.
struct Piece {
  std::string text;
  int row = 0;
  int column = 0;
  bool markers = true;  // written by wprintf
  bool endsCommand = false;
};

constexpr int kRows = 10;

std::string Lines(const std::vector<Piece>& pieces) {
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  {
    BatchOutput output(out, stderr);
    for (const Piece& p : pieces) {
      output.Write(p.text, p.markers, {p.row, p.column, kRows});
      if (p.endsCommand) output.EndOfCommand();
    }
    output.EndOfCommand();
  }
  std::fclose(out);
  std::string lines(text, length);
  std::free(text);
  return lines;
}

TEST(BatchOutput, RowsBecomeLines) {
  const struct {
    const char* what;
    std::vector<Piece> pieces;
    std::string lines;
  } cases[] = {
      {"messages start their own row",
       {{"\nInserted breakpoint #1"}, {"\nRemoved", 1, 22}},
       "Inserted breakpoint #1\nRemoved\n"},
      {"a command's last row is written when it ends",
       {{"\nValue is 0114 hex", 0, 0, true, true}, {"\nnext", 1, 17}},
       "Value is 0114 hex\nnext\n"},
      {"progress overwrites itself",
       {{"\n"},
        {"\rWriting data to address 8000", 1},
        {"\rWriting data to address 8080", 1, 29},
        {"\nDone", 1, 29}},
       "Writing data to address 8080\nDone\n"},
      {"a cursor set back to column 0 is a carriage return",
       {{"\n12345"}, {"ab", 1, 0, false}, {"\n", 1, 2, false}},
       "ab345\n"},
      {"a cursor on another row ends the row",
       {{"first row", 0, 0, false}, {"second row", 1, 0, false}, {"sixth", 5, 0, false}},
       "first row\nsecond row\nsixth\n"},
      {"a line end starts the next row at its start", {{"\nabc"}, {"\nxyz", 4, 7}}, "abc\nxyz\n"},
      {"a blank row drawn stays",
       {{"first", 0, 0, false}, {"", 1, 0, false}, {"third", 2, 0, false}},
       "first\n\nthird\n"},
      {"the last row scrolls",
       {{"\nA", kRows - 1}, {"\nB", kRows - 1, 1}, {"\nC", kRows - 1, 1}},
       "A\nB\nC\n"},
      {"an empty row between texts stays", {{"\nfirst\n"}, {"\nthird", 2}}, "first\n\nthird\n"},
      {"colour markers take no room", {{"\n\xFEhigh\xFFlow\xFDsel"}}, "highlowsel\n"},
      {"plain text keeps those bytes as characters", {{"\n"}, {"\xFE", 1, 0, false}}, "\u25A0\n"},
      {"control characters are dropped", {{"\n\x1B[31mred\x07\x01", 0, 0, false}}, "[31mred\n"},
      {"tabs and backspaces move the column",
       {{"\na\tb\bc"}, {"\n1234567890\r\tx", 1, 9}},
       "a       c\n12345678x0\n"},
      {"box characters come out as Unicode", {{"\n\xC4\xB3"}}, "\u2500\u2502\n"},
      {"trailing blanks go", {{"\nword   "}}, "word\n"},
      {"nothing written, nothing out", {{"\n"}, {"", 1, 0, true, true}}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.pieces), c.lines) << c.what;
}

TEST(BatchOutput, ErrorsNameTheirFileAndLine) {
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* errors = open_memstream(&text, &length);
  {
    BatchOutput output(stdout, errors);
    output.Error("test.qxc", 12, "No such symbol");
    output.Error("cannot open x.qxc: No such file or directory");
  }
  std::fclose(errors);
  EXPECT_EQ(std::string(text, length),
            "test.qxc:12: No such symbol\nquarx: cannot open x.qxc: No such file or directory\n");
  std::free(text);
}

}  // namespace
}  // namespace quarx::testing
