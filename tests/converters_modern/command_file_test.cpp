// What reaches the command file, and how the programs start and fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "command_file.h"
#include "command_text.h"

namespace qxmodern {
namespace {

// Writes `commands` and returns the command text and the warnings.
std::pair<std::string, std::string> Written(void (*fill)(CommandFile&)) {
  std::FILE* warnings = std::tmpfile();
  std::FILE* text = std::tmpfile();
  CommandFile commands(Reporter{warnings, "test"});
  fill(commands);
  qxconv::CommandWriter writer(text, Reporter{warnings, "test"});
  commands.Write(writer);
  auto contents = [](std::FILE* file) {
    std::string all;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) all += static_cast<char>(c);
    std::fclose(file);
    return all;
  };
  return {contents(text), contents(warnings)};
}

TEST(CommandFile, WritesWhatTheDebuggerPlaysToTheEnd) {
  auto [text, warnings] = Written([](CommandFile& out) {
    out.AddSymbol("start", 0x100);
    out.AddSymbol("A000", 0xA000);          // fine: the value is what counts
    out.AddSymbol("1bad", 5);               // leading digit
    out.AddSymbol("a-b", 5);                // character DEF refuses
    out.AddSymbol(std::string(81, 'x'), 5);  // would end the debugger
    out.AddSymbol("far", 0x18000);          // no 16-bit address
    out.AddSymbol("start", 0x100);          // same again: nothing to say
    out.AddSymbol("twice", 1);
    out.AddSymbol("twice", 2);              // the last one stays, as in the debugger
    out.AddLine("main.c", 12, 0x10E);
    out.AddLine("util.c", 5, 0x13B);
    out.AddLine("main.c", 13, 0x114);
    out.AddLine("main.c", 13, 0x125);       // a second piece of one line
    out.AddLine("main.c", 12, 0x10E);       // the same record again
    out.AddLine("main.c", 8, 0x10E);        // another line at a taken address
    out.AddLine("my file.c", 1, 0x200);     // FILE cannot name it
    out.AddLine("main.c", 0, 0x300);
    out.AddLine("main.c", 70000, 0x301);
    out.AddLine("main.c", 20, 0x10000);
  });
  EXPECT_EQ(text,
            "DEF start 0100\n"
            "DEF A000 0A000\n"
            "DEF twice 02\n"
            "FILE main.c\n"
            "LINE 12 10E\n"
            "LINE 13 114\n"
            "LINE 13 125\n"
            "FILE util.c\n"
            "LINE 5 13B\n");
  for (const char* expected : {"1bad", "a-b", "xxxxxxxx", "far", "twice defined twice",
                               "line 8 of main.c left out: 010E already starts line 12",
                               "my file.c", "line 0", "line 70000", "line 20"}) {
    EXPECT_NE(warnings.find(expected), std::string::npos) << expected << "\n" << warnings;
  }
  EXPECT_EQ(warnings.find("symbol start"), std::string::npos);
}

TEST(CommandFile, NoMoreFilesThanTheDebuggerHolds) {
  auto [text, warnings] = Written([](CommandFile& out) {
    for (unsigned i = 0; i <= kMostSourceFiles; ++i) out.AddLine("f" + std::to_string(i), 1, i);
  });
  qxtest::Commands commands = qxtest::ParseCommands(text);
  EXPECT_EQ(commands.files.size(), kMostSourceFiles);
  EXPECT_TRUE(commands.errors.empty());
  EXPECT_NE(warnings.find("lines of f30 left out"), std::string::npos) << warnings;
}

// --- the programs -----------------------------------------------------------

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Programs, UsageAndFileErrors) {
  const std::string sym = TempPath("qxmodern.sym");
  WriteText(sym, "start\t\tEQU 00100H\n");
  const std::string empty = TempPath("qxmodern-empty.sym");
  WriteText(empty, "");
  struct Case {
    std::string arguments;
    int status;
    std::string message;  // on standard error
  };
  const Case cases[] = {
      {"", 1, "QXPASMO symfile... {-o cmdfile}"},
      {"-o", 1, "QXPASMO symfile... {-o cmdfile}"},
      {sym + " -o", 1, "QXPASMO symfile... {-o cmdfile}"},
      {sym + " -x", 1, "QXPASMO symfile... {-o cmdfile}"},
      {"/nonexistent/prog.sym", 1, "Cannot open input file /nonexistent/prog.sym"},
      {sym + " -o /nonexistent/out.cmd", 1, "Cannot open output command file /nonexistent/out.cmd"},
      {empty, 1, "no symbols or lines found in " + empty},
      {sym, 0, "QXPASMO: pasmo symbol file processor"},
  };
  for (const auto& c : cases) {
    qxtest::RunResult run = qxtest::Run(std::string(QXPASMO) + " " + c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
  }
  // Without -o the commands go to standard output, with it into the file;
  // the banner never mixes into the commands.
  qxtest::RunResult to_stdout = qxtest::Run(std::string(QXPASMO) + " " + sym);
  EXPECT_EQ(to_stdout.out, "DEF start 0100\n");
  const std::string cmd = TempPath("qxmodern.cmd");
  qxtest::RunResult to_file = qxtest::Run(std::string(QXPASMO) + " -o " + cmd + " " + sym);
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(qxtest::ReadFile(cmd), "DEF start 0100\n");
}

TEST(Programs, LongLinesCountOnce) {
  // A comment far longer than the classic converters' 149-character pieces
  // must not count as two source lines.
  const std::string listing = TempPath("qxmodern-long.lst");
  WriteText(listing, "# File a.asm\n0000\t\t\t; " + std::string(400, '-') +
                         "\n0000 00\t\t\tnop\n# End of file a.asm\n0001\n");
  qxtest::RunResult run = qxtest::Run(std::string(QXZ80ASM) + " " + listing);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "FILE a.asm\nLINE 2 0\n");
}

TEST(Programs, SdccNamesTheFilesItCannotTake) {
  const std::string text = TempPath("qxmodern.txt");
  WriteText(text, "DEF _main 0x100\n");
  qxtest::RunResult run = qxtest::Run(std::string(QXSDCC) + " " + text);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("not a .noi, .map, .rst or .cdb file"), std::string::npos) << run.err;
  // An assembler listing whose source cannot be found.
  const std::string listing = TempPath("qxmodern-lost.rst");
  WriteText(listing, "      000100 00               [ 4]    1 \tnop\n");
  run = qxtest::Run(std::string(QXSDCC) + " " + listing);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no .rel beside it names its source"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace qxmodern
