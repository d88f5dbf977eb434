// Fuzzes expression evaluation and DEF/DEFB text on one long-lived
// debugger, so definitions pile up and later inputs meet them.  The first
// byte picks the kind of symbol and the case rule; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tui/debugger.h"
#include "engine/nexpr.h"
#include "commands/symbol_commands.h"
#include "engine/symbol_table.h"
#include "target/link.h"
#include "tui/memory_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarx;
  static Debugger* d = [] {
    // DEF without a name opens the symbols dialog: Esc leaves it.
    auto console = std::make_unique<MemoryConsole>();
    console->SetFallback("\x1b", 1 << 30);
    auto* debugger = new Debugger(std::move(console));
    debugger->link().MappedLow = 0x8000;
    debugger->link().MappedHigh = 0xBFFF;
    debugger->symbols().AutoGenerateFlag = 1;
    return debugger;
  }();
  if (size == 0) return 0;
  Symbols& symbols = d->symbols();
  symbols.CaseSensitive = data[0] & 1;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* cursor = text.c_str();
  TargetAddress address{};
  if (EvalExpression(*d, cursor, address) == err::kOk) {
    symbols.AutoSymbol(address);
    char line[kMaxSymbolicText];
    symbols.SymbolOutput = line;
    symbols.AppendSymbolicAddress((data[0] & 4) != 0, address);
  }
  DefineSymbol(*d, (data[0] >> 1) & 1, text.c_str());
  if (symbols.Count() > 50000) symbols.ClearSymbols();
  return 0;
}
