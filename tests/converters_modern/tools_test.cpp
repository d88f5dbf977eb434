// The converters run on files the real tools made at build time, and their
// output is checked against what the tools themselves report: every symbol
// has the value the tool gives it, and every line starts at the first byte
// the tool emitted for that line, as worked out here from the tools' own
// debug records, listings and traces.
#include <gtest/gtest.h>

#include <regex>

#include "command_text.h"

namespace qxtest {
namespace {

const std::string kMade = QX_MADE;
const std::string kSdcc = kMade + "/sdcc/";
const std::string kGnu = kMade + "/gnu/";
const std::string kZ80 = kMade + "/z80/";

// Runs a converter and reads what it wrote; the debugger must be able to play
// all of it.
Commands Convert(const std::string& program, const std::string& arguments) {
  RunResult run = Run(program + " " + arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  Commands commands = ParseCommands(run.out);
  EXPECT_TRUE(commands.errors.empty()) << commands.errors.front();
  return commands;
}

std::uint32_t Hex(const std::string& text) { return std::stoul(text, nullptr, 16); }

// --- SDCC -------------------------------------------------------------------

// Address of every assembler line with code, from the debug file's
// "L:A$module$line:address" records.
std::map<unsigned, unsigned> CdbAssemblerLines(const std::string& module) {
  std::map<unsigned, unsigned> lines;
  std::regex record("L:A\\$" + module + "\\$([0-9]+):([0-9A-F]+)");
  std::smatch match;
  for (const auto& line : ReadLines(kSdcc + "prog.cdb")) {
    if (std::regex_match(line, match, record)) lines[std::stoul(match[1])] = Hex(match[2]);
  }
  return lines;
}

// Where each C line's code starts, from the compiler's assembler output (its
// ";main.c:12:" comments) and the addresses the debug file gives its lines.
std::set<std::pair<unsigned, unsigned>> CLineStarts(const std::string& module) {
  std::map<unsigned, unsigned> code = CdbAssemblerLines(module);
  std::vector<std::string> assembly = ReadLines(kSdcc + module + ".asm");
  std::regex comment(";" + module + "\\.c:([0-9]+):.*");
  std::set<std::pair<unsigned, unsigned>> starts;
  std::smatch match;
  for (unsigned i = 0; i < assembly.size(); ++i) {
    if (!std::regex_match(assembly[i], match, comment)) continue;
    unsigned c_line = std::stoul(match[1]);
    for (unsigned j = i + 1; j < assembly.size(); ++j) {
      if (std::regex_match(assembly[j], comment)) break;  // a line without code
      if (auto at = code.find(j + 1); at != code.end()) {
        starts.emplace(c_line, at->second);
        break;
      }
    }
  }
  return starts;
}

TEST(SdccTool, SymbolsHaveTheLinkersValues) {
  Commands commands =
      Convert(QXSDCC, kSdcc + "prog.noi " + kSdcc + "main.rst " + kSdcc + "util.rst");
  std::map<std::string, unsigned> map_values;
  std::regex map_line(R"(\s+([0-9A-F]{8})\s+(\S+).*)");
  std::smatch match;
  for (const auto& line : ReadLines(kSdcc + "prog.map")) {
    if (std::regex_match(line, match, map_line)) map_values[match[2]] = Hex(match[1]);
  }
  for (const char* name : {"_main", "_add_all", "_twice", "_total", "_table", "s__CODE"}) {
    ASSERT_TRUE(commands.symbols.count(name)) << name;
  }
  for (const auto& [name, value] : commands.symbols) {
    ASSERT_TRUE(map_values.count(name)) << name;
    EXPECT_EQ(value, map_values[name]) << name;
  }
  // The compiler's debug names and the area lengths are no addresses.
  for (const char* name : {"G$main$0$0", "A$main$61", "l__CODE"}) {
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

// --- GNU binutils -----------------------------------------------------------

// Start of each object's part of a section, from the link map.
std::map<std::pair<std::string, std::string>, unsigned> MapParts() {
  std::map<std::pair<std::string, std::string>, unsigned> parts;
  std::regex part(R"( (\.\w+)\s+0x([0-9a-f]+)\s+0x[0-9a-f]+ .*?(\w+)\.o)");
  std::smatch match;
  for (const auto& line : ReadLines(kGnu + "prog.map")) {
    if (std::regex_match(line, match, part)) parts[{match[3], match[1]}] = Hex(match[2]);
  }
  return parts;
}

// The assembler listing's lines with code, moved to where the link put them.
std::set<std::pair<unsigned, unsigned>> RelocatedListing(const std::string& module) {
  auto parts = MapParts();
  std::regex code(R"(\s*([0-9]+) ([0-9a-f]{4}) [0-9A-F]{2}.*)");
  std::regex plain(R"(\s*([0-9]+)\s+\t(.*))");
  std::string section = ".text";
  std::set<std::pair<unsigned, unsigned>> lines;
  std::smatch match;
  for (const auto& line : ReadLines(kGnu + module + ".lst")) {
    if (std::regex_match(line, match, code)) {
      if (section == ".text") {
        lines.emplace(std::stoul(match[1]), parts.at({module, section}) + Hex(match[2]));
      }
    } else if (std::regex_match(line, match, plain)) {
      std::string text = match[2];
      for (const char* name : {".text", ".data"}) {
        if (text.find(name) != std::string::npos) section = name;
      }
    }
  }
  return lines;
}

TEST(GnuTool, SymbolsAndLinesMatchTheLinkedProgram) {
  Commands commands = Convert(QXGNU, kGnu + "prog.nm " + kGnu + "prog.dis");
  // Globals as the link map places them.
  std::regex global(R"(\s+0x([0-9a-f]+)\s+(\w+))");
  std::smatch match;
  int checked = 0;
  for (const auto& line : ReadLines(kGnu + "prog.map")) {
    if (std::regex_match(line, match, global)) {
      EXPECT_EQ(commands.symbols.at(match[2]), Hex(match[1])) << match[2];
      ++checked;
    }
  }
  EXPECT_GE(checked, 5);
  // A local label: its listing offset moved by the link.
  EXPECT_EQ(commands.symbols.at("again"), MapParts().at({"main", ".text"}) + 3);
  EXPECT_FALSE(commands.symbols.count(".text"));
  EXPECT_EQ(commands.files, (std::vector<std::string>{"main.s", "fill.s"}));
  ASSERT_GE(RelocatedListing("main").size(), 5u);
  ASSERT_GE(RelocatedListing("fill").size(), 4u);
  EXPECT_EQ(commands.LinesOf("main.s"), RelocatedListing("main"));
  EXPECT_EQ(commands.LinesOf("fill.s"), RelocatedListing("fill"));
}

// --- z80asm and pasmo -------------------------------------------------------

// pasmo's trace of the same program: each label's address, and the address
// of each statement that produced bytes, in order.
struct PasmoTrace {
  std::map<std::string, unsigned> labels;
  std::vector<unsigned> code;
};

PasmoTrace ReadTrace() {
  PasmoTrace trace;
  std::regex label(R"(([0-9A-F]{4}):\t\tlabel (\w+))");
  std::regex code(R"(([0-9A-F]{4}):[0-9A-F]+\t.*)");
  std::smatch match;
  for (const auto& line : ReadLines(kZ80 + "prog.trace")) {
    if (std::regex_match(line, match, label)) trace.labels[match[2]] = Hex(match[1]);
    if (std::regex_match(line, match, code)) trace.code.push_back(Hex(match[1]));
  }
  return trace;
}

// The source lines that produce bytes, in assembly order, following includes.
void CodeLines(const std::string& file, std::vector<std::pair<std::string, unsigned>>& lines) {
  std::regex include(R"re(\s*include\s+"([^"]+)".*)re");
  std::regex no_code(R"((\w+:)?\s*((org|equ)\b.*)?(;.*)?)", std::regex::icase);
  std::vector<std::string> source = ReadLines(std::string(QX_SOURCES) + "/z80/" + file);
  std::smatch match;
  for (unsigned i = 0; i < source.size(); ++i) {
    if (std::regex_match(source[i], match, include)) {
      CodeLines(match[1], lines);
    } else if (!std::regex_match(source[i], no_code)) {
      lines.emplace_back(file, i + 1);
    }
  }
}

TEST(Z80asmTool, LabelsAndCountedLinesMatchAnotherAssembler) {
  Commands commands = Convert(QXZ80ASM, kZ80 + "prog.lbl " + kZ80 + "prog.lst");
  PasmoTrace trace = ReadTrace();
  EXPECT_EQ(commands.symbols, trace.labels);
  std::vector<std::pair<std::string, unsigned>> code;
  CodeLines("main.asm", code);
  ASSERT_GE(code.size(), 10u);
  ASSERT_EQ(code.size(), trace.code.size());
  std::vector<LineAt> expected;
  for (std::size_t i = 0; i < code.size(); ++i) {
    expected.push_back({code[i].first, code[i].second, trace.code[i]});
  }
  std::vector<LineAt> lines = commands.lines;
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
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
