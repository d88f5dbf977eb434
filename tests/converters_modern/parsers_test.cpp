// The line parsers, on lines shaped like the tools' own, including the ones
// a converter must pass over.
#include <gtest/gtest.h>

#include <cstdio>

#include "gnu_files.h"
#include "pasmo_files.h"
#include "sdcc_files.h"
#include "z80asm_files.h"

namespace qxmodern {
namespace {

// One row of a parser's table. A null `name` means the parser must return nothing for `line`, and
// `value` is then not looked at, so the zeros in those rows are filler.
struct SymbolCase {
  const char* line;
  const char* name;  // nullptr: no symbol
  std::uint32_t value;
};

// Four parsers share one signature, so each table is passed with the function it tests. The ASSERT
// below returns from this helper alone: a missing symbol skips the rest of its table, and the
// caller still goes on to the next one.
void CheckSymbols(const std::vector<SymbolCase>& cases,
                  std::optional<NamedValue> (*parse)(std::string_view)) {
  for (const auto& c : cases) {
    auto symbol = parse(c.line);
    if (c.name == nullptr) {
      EXPECT_FALSE(symbol) << c.line;
      continue;
    }
    ASSERT_TRUE(symbol) << c.line;
    EXPECT_EQ(symbol->name, c.name) << c.line;
    EXPECT_EQ(symbol->value, c.value) << c.line;
  }
}

TEST(SymbolLines, EachToolsForm) {
  // The keyword and a readable hexadecimal value are both needed: 0xZZ must give no symbol rather
  // than the value 0. s__DATA does come back from the parser, although names of its kind count as
  // tool symbols below, so leaving them out is a separate step.
  CheckSymbols({{"DEF _main 0x10E", "_main", 0x10E},
                {"DEF s__DATA 0x8000", "s__DATA", 0x8000},
                {"LOAD prog.ihx", nullptr, 0},
                {"DEF _x 0xZZ", nullptr, 0},
                {"DEF", nullptr, 0}},
               ParseNoiLine);
  // The value comes first here, in hexadecimal of either case, so 0000800b is 0x800B. An undefined
  // symbol has blanks in place of its value, and a name starting with a dot is passed over even
  // when its value reads well.
  CheckSymbols({{"00000103 t again", "again", 0x103},
                {"0000800b D __Hbss", "__Hbss", 0x800B},
                {"         U fill", nullptr, 0},
                {"00000100 t .text", nullptr, 0},
                {"00000000 ? .stab", nullptr, 0},
                {"", nullptr, 0}},
               ParseNmLine);
  // The $ is what marks the value as hexadecimal. Without it 0103 is refused, not read in some
  // other radix.
  CheckSymbols({{"again:\tequ $0103", "again", 0x103},
                {"fill_loop:\tequ $0117", "fill_loop", 0x117},
                {"again:\tequ 0103", nullptr, 0},
                {"junk", nullptr, 0}},
               ParseZ80asmLabel);
  // The radix mark is a trailing H, and 0FFFFH carries an extra leading zero that must not change
  // the value 0xFFFF. One tab or two may stand before EQU.
  CheckSymbols({{"again\t\tEQU 00103H", "again", 0x103},
                {"fill_loop\tEQU 0FFFFH", "fill_loop", 0xFFFF},
                {"again\t\tEQU 00103", nullptr, 0},
                {"again\t\tDEFB 1H", nullptr, 0}},
               ParsePasmoSymbol);
}

TEST(SdccSymbols, CompilerNamesAndAreaSymbolsAreNoSymbols) {
  for (const char* name : {"A$main$61", "C$main.c$12$1_0$4", "G$main$0$0", "XG$main$0$0",
                           "XFmain$fib$0$0", "l__CODE", "s__CODE", "s__HEADER", ".__.ABS."}) {
    EXPECT_TRUE(IsToolSymbol(name)) << name;
  }
  // Near misses that must stay symbols: a $ inside a name is not enough, s_x has a single
  // underscore, and in _s__x the prefix is not at the start.
  for (const char* name : {"_main", "reset", "Counter", "_a$b", "s_x", "_s__x"}) {
    EXPECT_FALSE(IsToolSymbol(name)) << name;
  }
}

TEST(SdccSymbols, StaticsAreNamedByModuleAndCName) {
  // For a local, the part before the first $ holds module and function, and the function moves
  // into the name: Lmain.fib$depth$1_0$3 gives module main and name fib.depth. An empty name or a
  // missing field after it yields nothing.
  const struct {
    const char* record;
    const char* module;  // nullptr: no static
    const char* name;
  } cases[] = {
      {"Futil$calls$0_0$0", "util", "calls"},
      {"Fmain$fib$0$0", "main", "fib"},
      {"Lmain.fib$depth$1_0$3", "main", "fib.depth"},
      {"XFmain$fib$0$0", nullptr, nullptr},  // the function's end
      {"G$main$0$0", nullptr, nullptr},
      {"F$x$0$0", nullptr, nullptr},
      {"Fmain$$0$0", nullptr, nullptr},
      {"Fmain$fib", nullptr, nullptr},
      {"Lmain$depth$1_0$3", nullptr, nullptr},  // a local needs its function
      {"Lmain.$depth$1_0$3", nullptr, nullptr},
      {"F", nullptr, nullptr},
      {"Fred", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto parsed = ParseStaticName(c.record);
    ASSERT_EQ(parsed.has_value(), c.module != nullptr) << c.record;
    // Rows that rightly gave nothing stop here, since reading through an empty optional is
    // undefined.
    if (!parsed) continue;
    EXPECT_EQ(parsed->module, c.module) << c.record;
    EXPECT_EQ(parsed->name, c.name) << c.record;
  }
}

TEST(SdccMap, ReadsOnlyTheSymbolTablesInTheirRadix) {
  // One reader takes all the lines because what a line means depends on those before it. The radix
  // line sets how values are read, the Value heading opens a table and the empty line closes it,
  // so `outside` is dropped though it looks like a symbol. After the Octal line, 00000010 is 8.
  SdccMapReader map;
  const char* lines[] = {
      "Hexadecimal  [32-Bits]",
      "_CODE                               00000100    00000071 =         113. bytes (REL,CON)",
      "      Value  Global                              Global Defined In Module",
      "      -----  --------------------------------   ------------------------",
      "     00000109  _twice                             crt0",
      "     00008002  _total                             main",
      "",
      "     00000001  outside                            main",
      "Octal  [32-Bits]",
      "      Value  Global",
      "     00000010  _eight",
  };
  // A vector keeps order and repeats, so a symbol reported twice would also fail the comparison.
  std::vector<std::pair<std::string, std::uint32_t>> found;
  for (const char* line : lines) {
    if (auto symbol = map.Line(line)) found.emplace_back(symbol->name, symbol->value);
  }
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::uint32_t>>{
                       {"_twice", 0x109}, {"_total", 0x8002}, {"_eight", 8}}));
}

TEST(SdccCdb, CLineRecords) {
  // The two numbers differ in radix: the line, 13, is decimal, while the address after the colon
  // is hexadecimal, 0x125.
  auto record = ParseCdbLine("L:C$main.c$13$2_0$5:125");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->file, "main.c");
  EXPECT_EQ(record->line, 13u);
  EXPECT_EQ(record->address, 0x125u);
  // Each of these lacks one thing: a C line record, a numeric line, an address, the L record type
  // or a file name.
  for (const char* other : {"L:A$main$61:10E", "L:G$main$0$0:10E", "L:C$main.c$x$1:10",
                            "L:C$main.c$13$2_0$5", "M:main", "L:C$$5$1:10"}) {
    EXPECT_FALSE(ParseCdbLine(other)) << other;
  }
}

TEST(SdccListing, FixedColumns) {
  struct Case {
    const char* line;
    bool parsed;
    bool has_address;
    std::uint32_t address;
    unsigned bytes;
    std::uint32_t number;
    const char* text;
  };
  const Case cases[] = {
      {"      000100 31 00 FF         [10]   24         ld      sp, #0xff00", true, true, 0x100,
       3, 24, "        ld      sp, #0xff00"},
      {"      000135 ED 53 02 80      [20]   96 \tld\t(_total), de", true, true, 0x135, 4, 96,
       "\tld\t(_total), de"},
      {"      000000 01 02 03 04 05 06 07     2 x:\t.db 1,2,3,4,5,6,7,8,9,10", true, true, 0, 7,
       2, "x:\t.db 1,2,3,4,5,6,7,8,9,10"},
      {"      00000A CDr00r00         [17]    3 \tcall x", true, true, 0xA, 3, 3, "\tcall x"},
      {"      000109                         30 _twice:", true, true, 0x109, 0, 30, "_twice:"},
      {"                                      1 ; Start-up", true, false, 0, 0, 1, "; Start-up"},
      {"                           000000    51 \tC$main.c$8$0_0$4\t= .", true, false, 0, 0, 51,
       "\tC$main.c$8$0_0$4\t= ."},
      {"             08 09 0A", false, false, 0, 0, 0, ""},  // bytes carried over
      {"ASxxxx Assembler V02.00 + NoICE + SDCC mods, page 1.", false, false, 0, 0, 0, ""},
      {"Hexadecimal [24-Bits]", false, false, 0, 0, 0, ""},
      {"", false, false, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    auto line = ParseRstLine(c.line);
    ASSERT_EQ(line.has_value(), c.parsed) << c.line;
    if (!line) continue;
    EXPECT_EQ(line->has_address, c.has_address) << c.line;
    EXPECT_EQ(line->address, c.address) << c.line;
    EXPECT_EQ(line->bytes, c.bytes) << c.line;
    EXPECT_EQ(line->number, c.number) << c.line;
    EXPECT_EQ(line->text, c.text) << c.line;
  }
}

TEST(SdccListing, CommentsNamingCLinesAndIncludes) {
  auto comment = ParseCLineComment(";src/main.c:13: for (i = 0; i < 4; i++)");
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->first, "src/main.c");
  EXPECT_EQ(comment->second, 13u);
  // A file name may itself hold a colon: the first one here is followed by b.c, not by a number,
  // so the name runs on to the colon before 7.
  auto colon = ParseCLineComment(";a:b.c:7: x = 1;");
  ASSERT_TRUE(colon);
  EXPECT_EQ(colon->first, "a:b.c");
  for (const char* other : {";\t---------------------------------", "; Function main",
                            "\tld a, #1", ";main.c:x: y", ";:5: y"}) {
    EXPECT_FALSE(ParseCLineComment(other)) << other;
  }
  // A label before the directive, upper case and single quotes are all accepted, but .incbin must
  // not pass for an include.
  EXPECT_EQ(ParseInclude("\t.include \"inc.s\""), "inc.s");
  EXPECT_EQ(ParseInclude("here:\t.INCLUDE 'b.s'"), "b.s");
  EXPECT_FALSE(ParseInclude("\t.incbin \"x\""));
  EXPECT_FALSE(ParseInclude("\tld a, #1"));
}

TEST(ObjdumpLines, EachInstructionAfterASourcePosition) {
  const char* lines[] = {
      "",
      "prog.out:     file format coff-z80",
      "Disassembly of section .text:",
      "00000100 <__Ltext>:",
      "main.s:6",
      " 100:\t31 00 ff    \tld sp,0xff00",
      " 103:\t21 03 80    \tld hl,0x8003",  // same line continues: no record
      "/src/fill.s:9 (discriminator 1)",
      " 11b:\tc9          \tret",
  };
  // Position and address stand on different lines, so the reader must remember the position until
  // an instruction follows. main.s:6 is used up by the instruction at 100, which leaves 103
  // without a record. The discriminator note is no part of the line number 9.
  ObjdumpLineReader reader;
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> found;
  for (const char* line : lines) {
    if (auto source = reader.Line(line)) found.emplace_back(source->file, source->line, source->address);
  }
  EXPECT_EQ(found, (std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>{
                       {"main.s", 6, 0x100}, {"/src/fill.s", 9, 0x11B}}));
  EXPECT_TRUE(IsObjdumpHeader(lines[1]));
  EXPECT_FALSE(IsObjdumpHeader("00000103 t again"));
}

// The listing of "a.asm" including "b.inc" (which includes the empty
// "e.inc"), with a false conditional, a macro and its use, then "x.asm".
TEST(Z80asmListing, CountsLinesPerFileThroughIncludesAndMacros) {
  const char* lines[] = {
      "# File a.asm",
      "0000 00\t\t\ta:\tnop ",                      // a.asm 1
      "0001\t\t\t\tinclude \"b.inc\" ",              // a.asm 2
      "0001 3e 01\t\t\tld a,1 ",                     // b.inc 1
      "0003\t\t\t\tinclude \"e.inc\" ",              // b.inc 2
      "# End of file e.inc",
      "0003 00\t\t\tb:\tnop ",                       // b.inc 3
      "# End of file b.inc",
      "0004 00\t\t\t\tnop ",                         // a.asm 3
      "0005 01 02 03 04 05 06 07 08 09 0a\tc:\tdb 1,2,3,4,5,6,7,8,9,10 ",  // a.asm 4
      "000f\t\t\t  if 0 ",                           // 5
      "000f\t\t\t\tnop ",                            // 6
      "000f\t\t\t  endif ",                          // 7
      "000f\t\t\tm:\tmacro ",                        // 8
      "000f\t\t\t\tnop ",                            // 9
      "000f\t\t\t\tendm ",                           // 10
      "000f\t\t\t\tm ",                              // 11: uses m
      "000f 00\t\t\t\tnop ",                         // expansion
      "0010 00\t\t\t\tnop ",                         // expansion
      "0011\t\t\t\tendm ",                           // expansion
      "# End of macro m",
      "0011 00\t\t\t\tnop ; m in a comment",        // a.asm 12
      "# End of file a.asm",
      "# File x.asm",
      "0012 00\t\t\tx:\tnop ",                       // x.asm 1
      "# End of file x.asm",
      "0013",
  };
  // Warnings go to a temporary file so that the test can check at the end that there were none.
  std::FILE* quiet = std::tmpfile();
  Z80asmListing listing(Reporter{quiet, "test"});
  std::vector<SourceLine> found;
  for (const char* line : lines) listing.Line(line, found);
  std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> got;
  for (const auto& s : found) got.emplace_back(s.file, s.line, s.address);
  EXPECT_EQ(got, (std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>{
                     {"a.asm", 1, 0x0},
                     {"b.inc", 1, 0x1},
                     {"b.inc", 3, 0x3},
                     {"a.asm", 3, 0x4},
                     {"a.asm", 4, 0x5},
                     {"a.asm", 11, 0xF},
                     {"a.asm", 12, 0x11},
                     {"x.asm", 1, 0x12}}));
  // The stream was open for writing, so it must be repositioned before it is read. End of file on
  // the first read then shows that it is empty.
  std::rewind(quiet);
  EXPECT_EQ(std::fgetc(quiet), EOF);  // nothing to warn about
  std::fclose(quiet);
}

}  // namespace
}  // namespace qxmodern
