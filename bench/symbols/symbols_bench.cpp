// Loading a converter's command file and disassembling against it: N
// symbols defined through DEF text, then 1,000,000 addresses turned back
// into symbolic text.  The same work runs on plain scans of a sorted
// vector (the straightforward table) as the baseline; compare the two
// columns of one run.
//
//   symbols_bench --benchmark_filter=/100000
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tui/debugger.h"
#include "engine/nexpr.h"
#include "commands/symbol_commands.h"
#include "engine/symbol_table.h"
#include "linear_symbol_table.h"
#include "tui/memory_console.h"

namespace quarx {
namespace {

constexpr int kLookups = 1000000;

struct Definition {
  std::string text;  // "NAME VALUE", the argument of DEF or DEFB
  std::uint8_t kind;
};

// Converter-like definitions: distinct names, addresses spread over the
// whole space, every sixteenth one a base symbol.
std::vector<Definition> Definitions(int count) {
  std::mt19937 random(7);
  std::vector<Definition> definitions;
  for (int i = 0; i < count; ++i) {
    char text[40];
    std::snprintf(text, sizeof text, "SYM_%d %X", i, static_cast<unsigned>(random() % 0x10000));
    definitions.push_back({text, static_cast<std::uint8_t>(i % 16 == 0)});
  }
  return definitions;
}

std::vector<TargetAddress> Probes() {
  std::mt19937 random(11);
  std::vector<TargetAddress> probes(kLookups);
  for (TargetAddress& a : probes) a.offset = static_cast<std::uint16_t>(random());
  return probes;
}

void IndexedTable(benchmark::State& state) {
  auto definitions = Definitions(static_cast<int>(state.range(0)));
  auto probes = Probes();
  Debugger d(std::make_unique<MemoryConsole>());
  Symbols& symbols = d.symbols();
  char line[kMaxSymbolicText];
  std::size_t written = 0;
  for (auto _ : state) {
    symbols.ClearSymbols();
    for (const Definition& def : definitions)
      if (DefineSymbol(d, def.kind, def.text.c_str()) != err::kOk) state.SkipWithError("DEF");
    for (TargetAddress address : probes) {
      symbols.SymbolOutput = line;
      symbols.AppendSymbolicAddress(true, address);
      written += symbols.SymbolOutput - line;
    }
  }
  benchmark::DoNotOptimize(written);
  state.counters["symbols"] = static_cast<double>(symbols.Count());
}

void LinearTable(benchmark::State& state) {
  auto definitions = Definitions(static_cast<int>(state.range(0)));
  auto probes = Probes();
  std::size_t written = 0;
  std::size_t count = 0;
  for (auto _ : state) {
    LinearSymbolTable table(0, 0);
    for (const Definition& def : definitions) {
      const char* text = def.text.c_str();
      const char* blank = std::strchr(text, ' ');
      std::uint16_t value;
      ParseNumber(blank + 1, 16, value);
      table.Add(std::string(text, blank), {0, value}, def.kind);
    }
    for (TargetAddress address : probes) written += table.Symbolic(address).size();
    count = table.records.size();
  }
  benchmark::DoNotOptimize(written);
  state.counters["symbols"] = static_cast<double>(count);
}

BENCHMARK(IndexedTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LinearTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace quarx

BENCHMARK_MAIN();
