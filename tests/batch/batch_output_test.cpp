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

// A text as the engine writes it, after a move of the column when one is
// given (the target's carriage return comes so).
struct Piece {
  std::string text;
  int column = -1;
  bool plain = false;  // written as it is: no byte of it is a mark
  bool endsCommand = false;
};

std::string Lines(const std::vector<Piece>& pieces) {
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  {
    BatchOutput output(out, stderr);
    for (const Piece& p : pieces) {
      if (p.column >= 0) output.GotoColumn(p.column);
      if (p.plain)
        output.WritePlain(p.text);
      else
        output.Write(p.text);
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
       {{"\nInserted breakpoint #1"}, {"\nRemoved"}},
       "Inserted breakpoint #1\nRemoved\n"},
      {"a command's last row is written when it ends",
       {{"\nValue is 0114 hex", -1, false, true}, {"\nnext"}},
       "Value is 0114 hex\nnext\n"},
      {"progress overwrites itself",
       {{"\n"}, {"\rWriting data to address 8000"}, {"\rWriting data to address 8080"}, {"\nDone"}},
       "Writing data to address 8080\nDone\n"},
      {"a move back to column 0 is a carriage return", {{"\n12345"}, {"ab", 0}}, "ab345\n"},
      {"a line end starts the next row at its start", {{"\nabc"}, {"\nxyz", 7}}, "abc\nxyz\n"},
      {"an empty row between texts stays", {{"\nfirst\n"}, {"\nthird"}}, "first\n\nthird\n"},
      {"colour marks take no room", {{"\n\xFEhigh\xFFlow\xFDsel"}}, "highlowsel\n"},
      {"plain text keeps those bytes as characters", {{"\n"}, {"\xFE", -1, true}}, "\u25A0\n"},
      {"control characters are dropped", {{"\n\x1B[31mred\x07\x01", -1, true}}, "[31mred\n"},
      {"tabs and backspaces move the column",
       {{"\na\tb\bc"}, {"\n1234567890\r\tx"}},
       "a       c\n12345678x0\n"},
      {"box characters come out as Unicode", {{"\n\xC4\xB3"}}, "\u2500\u2502\n"},
      {"trailing blanks go", {{"\nword   "}}, "word\n"},
      {"nothing written, nothing out", {{"\n"}, {"", -1, false, true}}, ""},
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
