// The converters run on files the real tools made at build time, and their
// output is checked against what the tools themselves report: every symbol
// has the value the tool gives it, and every line starts at the first byte
// the tool emitted for that line, as worked out here from the tools' own
// debug records, listings and traces.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tool_oracles.h"

namespace qxtest {
namespace {

// Runs a converter and reads what it wrote; the debugger must be able to play
// all of it.
Commands Convert(const std::string& program, const std::string& arguments) {
  RunResult run = Run(program + " " + arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  Commands commands = ParseCommands(run.out);
  EXPECT_TRUE(commands.errors.empty()) << commands.errors.front();
  return commands;
}

// --- SDCC -------------------------------------------------------------------

TEST(SdccTool, SymbolsHaveTheLinkersValues) {
  Commands commands =
      Convert(QXSDCC, kSdcc + "prog.noi " + kSdcc + "main.rst " + kSdcc + "util.rst");
  std::map<std::string, unsigned> map_values = SdccMapSymbols();
  // util.c's static counter, by its C name.
  map_values["calls"] = map_values.at("Futil$calls$0_0$0");
  for (const char* name : {"_main", "_add_all", "_twice", "_total", "_table", "calls"}) {
    ASSERT_TRUE(commands.symbols.count(name)) << name;
  }
  for (const auto& [name, value] : commands.symbols) {
    ASSERT_TRUE(map_values.count(name)) << name;
    EXPECT_EQ(value, map_values[name]) << name;
  }
  // The compiler's debug names and the linker's area symbols are no addresses.
  for (const char* name : {"G$main$0$0", "A$main$61", "Futil$calls$0_0$0", "l__CODE", "s__CODE",
                           "s__HEADER", ".__.ABS."}) {
    EXPECT_FALSE(commands.symbols.count(name)) << name;
  }
  // The .map gives the same symbols as the .noi.
  Commands from_map = Convert(QXSDCC, kSdcc + "prog.map");
  EXPECT_EQ(from_map.symbols, commands.symbols);
}

TEST(SdccTool, LinesStartWhereTheToolPutTheirFirstByte) {
  Commands commands = Convert(QXSDCC, kSdcc + "prog.noi " + kSdcc + "crt0.rst " + kSdcc +
                                          "main.rst " + kSdcc + "util.rst");
  EXPECT_EQ(commands.files, (std::vector<std::string>{"crt0.s", "main.c", "util.c"}));
  // The assembler module: exactly the lines the debug records give.
  std::set<std::pair<unsigned, unsigned>> expected;
  for (auto [line, address] : CdbAssemblerLines("crt0")) expected.emplace(line, address);
  ASSERT_GE(expected.size(), 5u);
  EXPECT_EQ(commands.LinesOf("crt0.s"), expected);
  // The C modules, including both pieces of main.c's for loop (line 13).
  for (const char* module : {"main", "util"}) {
    ASSERT_GE(CLineStarts(module).size(), 5u) << module;
    EXPECT_EQ(commands.LinesOf(std::string(module) + ".c"), CLineStarts(module)) << module;
  }
  EXPECT_EQ(std::count_if(commands.lines.begin(), commands.lines.end(),
                          [](const LineAt& at) { return at.file == "main.c" && at.line == 13; }),
            2);
}

TEST(SdccTool, DebugFileServesModulesWithoutListing) {
  // Only util's listing: main.c's lines come from the debug file, which keeps
  // one address per line, the last line at each address.
  Commands commands =
      Convert(QXSDCC, kSdcc + "prog.cdb " + kSdcc + "util.rst " + kSdcc + "prog.noi");
  std::set<std::pair<unsigned, unsigned>> records;
  std::regex record(R"(L:C\$main\.c\$([0-9]+)\$[^:]*:([0-9A-F]+))");
  std::smatch match;
  for (const auto& line : ReadLines(kSdcc + "prog.cdb")) {
    if (std::regex_match(line, match, record)) records.emplace(std::stoul(match[1]), Hex(match[2]));
  }
  std::set<std::pair<unsigned, unsigned>> lines = commands.LinesOf("main.c");
  ASSERT_FALSE(lines.empty());
  std::set<unsigned> addresses;
  for (auto [line, address] : records) addresses.insert(address);
  for (auto at : lines) EXPECT_TRUE(records.count(at)) << at.first;
  EXPECT_EQ(lines.size(), addresses.size());  // every address of a C line is a line start
  EXPECT_EQ(commands.LinesOf("util.c"), CLineStarts("util"));
}

// Every symbol of a link map with its value.
std::map<std::string, unsigned> MapSymbols(const std::string& map) {
  std::map<std::string, unsigned> values;
  std::regex symbol(R"(\s+([0-9A-F]{8})\s+(\S+).*)");
  std::smatch match;
  for (const auto& line : ReadLines(map)) {
    if (std::regex_match(line, match, symbol)) values[match[2]] = Hex(match[1]);
  }
  return values;
}

TEST(SdccTool, StaticsGoByTheirCNamesAndAreaSymbolsAreLeftOut) {
  const std::string dir = QX_STATICS;
  std::map<std::string, unsigned> map = MapSymbols(dir + "prog.map");
  ASSERT_TRUE(map.count("s__HEADER") && map.count("s__CODE"));
  // The globals, the start-up's own label at 0000, and the statics: fib and
  // bump are the only ones of their names, count is main's and other's, and
  // depth lives inside fib().
  const std::map<std::string, unsigned> expected = {
      {"_main", map.at("_main")},
      {"_other", map.at("_other")},
      {"_result", map.at("_result")},
      {"reset", 0},
      {"fib", map.at("Fmain$fib$0$0")},
      {"bump", map.at("Fother$bump$0$0")},
      {"main.count", map.at("Fmain$count$0_0$0")},
      {"other.count", map.at("Fother$count$0_0$0")},
      {"fib.depth", map.at("Lmain.fib$depth$1_0$3")},
  };
  for (const char* symbols : {"prog.noi", "prog.map"}) {
    SCOPED_TRACE(symbols);
    Commands commands = Convert(QXSDCC, dir + symbols + " " + dir + "main.rst");
    EXPECT_EQ(commands.symbols, expected);
  }
  // A global of a static's name makes the static go by its module too.
  const std::filesystem::path noi =
      std::filesystem::temp_directory_path() / ("qxsdcc-" + std::to_string(getpid()) + ".noi");
  std::ofstream(noi) << "DEF fib 0x1234\nDEF Fmain$fib$0$0 0x109\n";
  Commands clash = Convert(QXSDCC, noi.string());
  std::filesystem::remove(noi);
  EXPECT_EQ(clash.symbols, (std::map<std::string, unsigned>{{"fib", 0x1234}, {"main.fib", 0x109}}));
}

// --- GNU binutils -----------------------------------------------------------

TEST(GnuTool, SymbolsAndLinesMatchTheLinkedProgram) {
  Commands commands = Convert(QXGNU, kGnu + "prog.nm " + kGnu + "prog.dis");
  // Globals as the link map places them.
  std::map<std::string, unsigned> globals = GnuMapSymbols();
  for (const auto& [name, value] : globals) EXPECT_EQ(commands.symbols.at(name), value) << name;
  EXPECT_GE(globals.size(), 5u);
  // A local label: its listing offset moved by the link.
  EXPECT_EQ(commands.symbols.at("again"), MapParts().at({"main", ".text"}) + 3);
  EXPECT_FALSE(commands.symbols.count(".text"));
  EXPECT_EQ(commands.files, (std::vector<std::string>{"main.s", "fill.s"}));
  ASSERT_GE(RelocatedListing("main").size(), 5u);
  ASSERT_GE(RelocatedListing("fill").size(), 4u);
  EXPECT_EQ(commands.LinesOf("main.s"), RelocatedListing("main"));
  EXPECT_EQ(commands.LinesOf("fill.s"), RelocatedListing("fill"));
}

// The program assembled from sources named by their absolute paths, three
// levels of long directory names deep: objdump gives those paths, which
// would make FILE lines longer than the debugger's command line.
class GnuDeepSources : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qxgnu-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    deep_ = top_ / std::string(90, 'a') / std::string(90, 'b') / std::string(90, 'c');
    std::filesystem::create_directories(deep_);
    for (const char* source : {"main.s", "fill.s"}) {
      std::filesystem::copy_file(kSources + "/gnu/" + source, deep_ / source);
    }
    const std::string d = "'" + deep_.string() + "/";
    RunResult built = qxtest::Run("cd " + d + "' && z80-unknown-coff-as -g -o main.o " + d + "main.s' &&"
                          " z80-unknown-coff-as -g -o fill.o " + d + "fill.s' &&"
                          " z80-unknown-coff-ld -Ttext=0x100 -Tdata=0x8000 -o prog.out main.o fill.o"
                          " && z80-unknown-coff-objdump -d -l prog.out > prog.dis");
    ASSERT_EQ(built.status, 0) << built.err;
    ASSERT_NE(ReadFile((deep_ / "prog.dis").string()).find(deep_.string() + "/main.s:"),
              std::string::npos);
  }
  void TearDown() override { std::filesystem::remove_all(top_); }

  // qxgnu run in `cwd` on the disassembly.
  RunResult Convert(const std::filesystem::path& cwd) {
    return qxtest::Run("cd '" + cwd.string() + "' && " + QXGNU + " '" + (deep_ / "prog.dis").string() +
               "' -o '" + (top_ / "prog.cmd").string() + "'");
  }

  std::filesystem::path top_, deep_;
};

TEST_F(GnuDeepSources, FileLinesNameTheSourcesRelativeToTheCurrentDirectory) {
  RunResult run = Convert(deep_);
  ASSERT_EQ(run.status, 0) << run.err;
  Commands commands = ParseCommands(ReadFile((top_ / "prog.cmd").string()));
  EXPECT_TRUE(commands.errors.empty()) << commands.errors.front();
  EXPECT_EQ(commands.files, (std::vector<std::string>{"main.s", "fill.s"}));
  EXPECT_EQ(commands.LinesOf("main.s"), RelocatedListing("main"));
  EXPECT_EQ(commands.LinesOf("fill.s"), RelocatedListing("fill"));
  EXPECT_NE(run.err.find("named main.s, relative to this directory"), std::string::npos) << run.err;
}

TEST_F(GnuDeepSources, SourcesTooDeepEvenFromHereLeaveTheirLinesOut) {
  RunResult run = Convert(top_);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = ReadFile((top_ / "prog.cmd").string());
  Commands commands = ParseCommands(text);
  EXPECT_TRUE(commands.errors.empty()) << commands.errors.front();
  EXPECT_TRUE(commands.files.empty());
  EXPECT_TRUE(commands.lines.empty());
  EXPECT_EQ(text.find("FILE"), std::string::npos);
  EXPECT_NE(run.err.find("/main.s left out: its FILE line would be longer than 255 characters"),
            std::string::npos)
      << run.err;
}

// --- z80asm and pasmo -------------------------------------------------------

TEST(Z80asmTool, LabelsAndCountedLinesMatchAnotherAssembler) {
  Commands commands = Convert(QXZ80ASM, kZ80 + "prog.lbl " + kZ80 + "prog.lst");
  PasmoTrace trace = ReadTrace();
  EXPECT_EQ(commands.symbols, trace.labels);
  std::vector<LineAt> expected = Z80CodeLines();
  ASSERT_GE(expected.size(), 10u);
  std::vector<LineAt> lines = commands.lines;
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, expected);
}

TEST(PasmoTool, SymbolsMatchItsTrace) {
  Commands commands = Convert(QXPASMO, kZ80 + "prog.sym");
  ASSERT_GE(commands.symbols.size(), 5u);
  EXPECT_EQ(commands.symbols, ReadTrace().labels);
  EXPECT_TRUE(commands.files.empty());
}

}  // namespace
}  // namespace qxtest
