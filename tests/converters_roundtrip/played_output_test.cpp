// Each converter runs on the files the real tools wrote for the test
// programs; its command file is played into a debugger, and the debugger's
// own tables are compared with what the tools report: every symbol has the
// value the tool gives it, and the line table holds exactly the lines with
// code, each at the first byte the tool emitted for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/test_debugger.h"
#include "../support/played_commands.h"
#include "engine/symbol_table.h"
#include "engine/source_files.h"
#include "target/link.h"
#include "tool_oracles.h"
#include "engine/disassembler.h"

namespace quarx {
namespace {

using qxtest::LineAt;
using qxtest::LineStarts;

struct Expected {
  std::map<std::string, unsigned> symbols;
  // When set, the debugger must hold exactly `symbols`; otherwise the tool
  // reports more than the converter takes over (lengths, debug names), and
  // every symbol the debugger holds must be one of them, with these names
  // among them.
  bool all;
  std::vector<std::string> required;
  std::set<LineAt> lines;
};

void AddLines(std::set<LineAt>& lines, const std::string& file, const LineStarts& starts) {
  for (auto [line, address] : starts) lines.insert({file, line, address});
}

Expected Sdcc() {
  Expected e{qxtest::SdccMapSymbols(), false,
             {"_main", "_add_all", "_twice", "_total", "_table", "calls"}, {}};
  // The linker's area symbols are left out; util.c's static goes by its C name.
  std::erase_if(e.symbols, [](const auto& symbol) { return symbol.first.starts_with("s__"); });
  e.symbols["calls"] = e.symbols.at("Futil$calls$0_0$0");
  LineStarts crt0;
  for (auto [line, address] : qxtest::CdbAssemblerLines("crt0")) crt0.emplace(line, address);
  AddLines(e.lines, "crt0.s", crt0);
  AddLines(e.lines, "main.c", qxtest::CLineStarts("main"));
  AddLines(e.lines, "util.c", qxtest::CLineStarts("util"));
  return e;
}

Expected Gnu() {
  Expected e{qxtest::GnuMapSymbols(), true, {}, {}};
  for (const char* module : {"main", "fill"}) {
    for (const auto& [name, address] : qxtest::GnuListingLabels(module)) {
      e.symbols.emplace(name, address);
    }
    AddLines(e.lines, std::string(module) + ".s", qxtest::RelocatedListing(module));
  }
  return e;
}

Expected Z80asm() {
  std::vector<LineAt> lines = qxtest::Z80CodeLines();
  return {qxtest::ReadTrace().labels, true, {}, {lines.begin(), lines.end()}};
}

Expected Pasmo() { return {qxtest::ReadTrace().labels, true, {}, {}}; }

struct Case {
  const char* converter;
  std::string inputs;
  std::function<Expected()> expected;
  std::size_t least_symbols, least_lines;  // so that an empty oracle cannot pass
};

class PlayedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quarx-played-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

TEST_F(PlayedOutputTest, DebuggerTablesHoldWhatTheToolsReport) {
  using qxtest::kGnu, qxtest::kSdcc, qxtest::kZ80;
  const Case cases[] = {
      {QXSDCC,
       kSdcc + "prog.noi " + kSdcc + "crt0.rst " + kSdcc + "main.rst " + kSdcc + "util.rst",
       Sdcc, 15, 20},
      {QXGNU, kGnu + "prog.nm " + kGnu + "prog.dis", Gnu, 10, 12},
      {QXZ80ASM, kZ80 + "prog.lbl " + kZ80 + "prog.lst", Z80asm, 5, 10},
      {QXPASMO, kZ80 + "prog.sym", Pasmo, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.converter);
    std::string commands = Path("prog.cmd");
    qxtest::RunResult run =
        qxtest::Run(std::string(c.converter) + " " + c.inputs + " -o " + commands);
    ASSERT_EQ(run.status, 0) << run.err;

    testing::TestDebugger t;
    testing::PlayCommandFile(t, commands);
    Expected e = c.expected();
    ASSERT_GE(e.symbols.size(), c.least_symbols);
    ASSERT_GE(e.lines.size(), c.least_lines);

    // The symbol table, read back record by record.
    const Symbols& symbols = t.d().symbols();
    std::map<std::string, unsigned> held;
    for (int i = 0; i < symbols.Count(); ++i) {
      const SymbolRecord& record = symbols.Record(i);
      EXPECT_EQ(record.address.page, 0) << record.name;
      held[record.name] = record.address.offset;
    }
    if (e.all) {
      EXPECT_EQ(held, e.symbols);
    } else {
      for (const auto& [name, value] : held) {
        auto reported = e.symbols.find(name);
        ASSERT_NE(reported, e.symbols.end()) << name << " is not the tool's";
        EXPECT_EQ(value, reported->second) << name;
      }
      for (const auto& name : e.required) EXPECT_TRUE(held.count(name)) << name;
    }

    // The line table, and the debugger's lookup by address agreeing with it.
    SourceFiles& files = t.d().sources();
    std::set<LineAt> lines;
    for (int i = 0; i < files.LineCount(); ++i) {
      const LineRecord& record = files.Line(i);
      lines.insert({files.FileName(record.file), record.line, record.address.offset});
      int found = -1;
      EXPECT_EQ(files.FindLineByAddress(record.address, &found), 0);
      EXPECT_EQ(found, i);
    }
    EXPECT_EQ(lines, e.lines);
  }
}

// The lines of a command file longer than a typed line.
std::vector<std::string> LongLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(qxtest::ReadFile(path));
  for (std::string line; std::getline(in, line);)
    if (line.size() > 80) lines.push_back(line);
  return lines;
}

// Names longer than a typed line: a 78-character label through z80asm and
// qxz80asm makes a DEF line, and a program assembled by binutils from an
// absolute source path makes FILE lines through qxgnu, both past 80
// characters.  Played, each is taken whole and the file plays to its end.
TEST_F(PlayedOutputTest, LongNamesInConvertedFilesPlayWhole) {
  const std::string label = "l" + std::string(77, 'x');
  const std::string source = Path("long.asm");
  {
    std::ofstream(source) << "\torg 0x100\n" << label << ":\tld a,1\n\tjp " << label << "\n";
  }
  qxtest::RunResult run = qxtest::Run("z80asm --list=" + Path("long.lst") + " --label=" +
                                      Path("long.lbl") + " -o " + Path("long.bin") + " " + source);
  ASSERT_EQ(run.status, 0) << run.err;
  run = qxtest::Run(std::string(QXZ80ASM) + " " + Path("long.lbl") + " " + Path("long.lst") +
                    " -o " + Path("z80.cmd"));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_FALSE(LongLines(Path("z80.cmd")).empty());
  {
    testing::TestDebugger t;
    testing::PlayCommandFile(t, Path("z80.cmd"));
    const SymbolLookup found = t.d().symbols().FindSymbolByName(label);
    ASSERT_TRUE(found.found);
    EXPECT_EQ(t.d().symbols().Record(found.index).address.offset, 0x100);
  }

  // The same program text in a directory whose absolute path is long.
  const std::string deep = Path(std::string(60, 'd'));
  std::filesystem::create_directories(deep);
  const std::string main = deep + "/main.s";
  std::filesystem::copy_file(qxtest::kSources + "/gnu/main.s", main);
  std::filesystem::copy_file(qxtest::kSources + "/gnu/fill.s", deep + "/fill.s");
  const std::string out = Path("prog.out");
  for (const std::string& command :
       {"z80-unknown-coff-as -g -o " + Path("main.o") + " " + main,
        "z80-unknown-coff-as -g -o " + Path("fill.o") + " " + deep + "/fill.s",
        "z80-unknown-coff-ld -Ttext=0x100 -Tdata=0x8000 -o " + out + " " + Path("main.o") + " " +
            Path("fill.o"),
        "z80-unknown-coff-nm " + out + " > " + Path("prog.nm"),
        "z80-unknown-coff-objdump -d -l " + out + " > " + Path("prog.dis"),
        std::string(QXGNU) + " " + Path("prog.nm") + " " + Path("prog.dis") + " -o " +
            Path("gnu.cmd")}) {
    run = qxtest::Run(command);
    ASSERT_EQ(run.status, 0) << command << ": " << run.err;
  }
  const std::vector<std::string> long_lines = LongLines(Path("gnu.cmd"));
  ASSERT_FALSE(long_lines.empty());
  EXPECT_EQ(long_lines[0].rfind("FILE " + main, 0), 0u) << long_lines[0];
  testing::TestDebugger t;
  testing::PlayCommandFile(t, Path("gnu.cmd"));
  SourceFiles& files = t.d().sources();
  ASSERT_GE(files.FileCount(), 1);
  EXPECT_EQ(std::string(files.FileName(0)), main);
  EXPECT_GT(files.LineCount(), 0);
}

// The SDCC program with statics: the debugger names their addresses by the
// statics' C names, and 0000 by the start-up's own label, not by an area.
TEST_F(PlayedOutputTest, SdccStaticsNameTheirAddressesInTheDebugger) {
  const std::string dir = QX_STATICS;
  const std::string commands = Path("statics.cmd");
  qxtest::RunResult run = qxtest::Run(std::string(QXSDCC) + " " + dir + "prog.noi " + dir +
                                      "main.rst -o " + commands);
  ASSERT_EQ(run.status, 0) << run.err;
  testing::TestDebugger t;
  ASSERT_EQ(t.d().link().LinkOpen(0, 0), kLinkSimulation);  // the built-in 64 KB target
  ASSERT_EQ(t.Run(("Load " + dir + "prog.ihx").c_str()), err::kOk);
  testing::PlayCommandFile(t, commands);

  const Symbols& symbols = t.d().symbols();
  auto name_at = [&](unsigned address) -> std::string {
    SymbolLookup found = symbols.FindSymbolByValue({0, static_cast<std::uint16_t>(address)},
                                                   LookupExact);
    return found.found ? symbols.Record(found.index).name : "";
  };
  EXPECT_EQ(name_at(0), "reset");
  // main's calls of fib(), as the listing has them.
  std::vector<unsigned> calls;
  for (const std::string& line : qxtest::ReadLines(dir + "main.rst")) {
    if (line.find("\tcall\t_fib") != std::string::npos) calls.push_back(qxtest::Hex(line.substr(6, 6)));
  }
  ASSERT_EQ(calls.size(), 3u);
  for (unsigned at : calls) {
    SCOPED_TRACE(at);
    ASSERT_EQ(t.d().dis().DisassembleInstruction({0, static_cast<std::uint16_t>(at)}, FollowNone),
              err::kOk);
    EXPECT_STREQ(t.d().dis().Mnemonic(), "CALL");
    EXPECT_STREQ(t.d().dis().OperandText(), "fib");
  }
  // The qualified names work in expressions like any other.
  for (const char* name : {"main.count", "other.count", "fib.depth", "bump"}) {
    EXPECT_TRUE(symbols.FindSymbolByName(name).found) << name;
    EXPECT_EQ(t.Run((std::string("Dump ") + name + " 1").c_str()), err::kOk) << name;
  }
}

}  // namespace
}  // namespace quarx
