// Each converter runs on the files the real tools wrote for the test
// programs; its command file is played into a debugger, and the debugger's
// own tables are compared with what the tools report: every symbol has the
// value the tool gives it, and the line table holds exactly the lines with
// code, each at the first byte the tool emitted for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../core/test_debugger.h"
#include "../support/played_commands.h"
#include "expr/symbol_table.h"
#include "source/source_files.h"
#include "tool_oracles.h"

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
             {"_main", "_add_all", "_twice", "_total", "_table", "s__CODE", "s__DATA"}, {}};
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

}  // namespace
}  // namespace quarx
